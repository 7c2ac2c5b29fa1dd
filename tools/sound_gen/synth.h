// Small synthesis kit for the impact sounds: damped resonances, filtered noise bursts, a seeded noise source.
// Everything is computed in doubles in a fixed order, so the same build writes the same bytes every time.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr double kRate = 22050.0;

// xorshift32: the tool's own noise source, independent of the game's generator so that game and assets never
// disturb each other's sequences.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  // Uniform in [-1, 1).
  double Next();
  // Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * (Next() + 1.0) * 0.5; }

 private:
  uint32_t state_;
};

using Signal = std::vector<double>;

Signal Silence(double seconds);

// A struck resonance: amplitude amp, decaying by e every decay seconds, from start (seconds) on. glide moves the
// frequency from freq * (1 + glide) down to freq with the same time constant, as a thump's pitch drops.
void AddMode(Signal& s, double start, double freq, double amp, double decay, double glide = 0.0);

// One biquad section (bandpass, lowpass or highpass) run over a signal in place.
void LowPass(Signal& s, double cutoff, double q = 0.7071);
void HighPass(Signal& s, double cutoff, double q = 0.7071);
void BandPass(Signal& s, double centre, double q);

// A noise burst shaped by a short linear attack and an exponential decay, passed through a bandpass.
void AddNoiseBurst(Signal& s, Noise& noise, double start, double amp, double attack, double decay, double centre,
                   double q);

// Scales to the peak (fraction of full scale) and fades the last milliseconds so the end does not click.
void Finish(Signal& s, double peak);

// RIFF WAVE, PCM mono 16-bit at kRate.
std::vector<uint8_t> EncodeWave(const Signal& s);
