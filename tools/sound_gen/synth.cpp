/*
 * Synthesises short sounds by adding decaying sine waves and filtered noise to a sample buffer,
 * then packs it as a 16-bit mono WAVE. Silence fixes the buffer's length; the adders mix into it
 * and drop whatever would run past its end. The filters rewrite the whole buffer, so they shape
 * only what was added before them. Finish sets the level and fades the tail, so it belongs after
 * all of these and before EncodeWave.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
  double b0, b1, b2, a1, a2;
};

// Works in place from a zero history; x1 must take the input before v is overwritten, because the
// next samples need the unfiltered value.
void Run(Signal& s, const Biquad& f) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : s) {
    const double y = f.b0 * v + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
}

// Coefficients after the usual audio-filter cookbook forms, normalised by a0.
Biquad Design(int kind, double freq, double q) {
  // The cap at 0.45 of the sample rate keeps w below pi, so alpha stays positive for a positive q
  // and the filter stable.
  const double w = 2.0 * kPi * std::min(freq, kRate * 0.45) / kRate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double c = std::cos(w);
  double b0, b1, b2;
  if (kind == 0) {  // lowpass
    b0 = (1 - c) / 2;
    b1 = 1 - c;
    b2 = (1 - c) / 2;
  } else if (kind == 1) {  // highpass
    b0 = (1 + c) / 2;
    b1 = -(1 + c);
    b2 = (1 + c) / 2;
  } else {  // bandpass, 0 dB peak
    b0 = alpha;
    b1 = 0;
    b2 = -alpha;
  }
  const double a0 = 1 + alpha;
  return {b0 / a0, b1 / a0, b2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

size_t Index(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

}  // namespace

// Xorshift step scaled to -1 up to just below 1; a state of zero would stay zero.
double Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

Signal Silence(double seconds) { return Signal(Index(seconds), 0.0); }

// Phase is accumulated per sample so a gliding pitch never jumps: freq 72 with glide 1.2 starts at
// 158.4 Hz and sinks towards 72 as env decays.
void AddMode(Signal& s, double start, double freq, double amp, double decay, double glide) {
  double phase = 0.0;
  for (size_t i = Index(start); i < s.size(); ++i) {
    const double t = static_cast<double>(i - Index(start)) / kRate;
    const double env = std::exp(-t / decay);
    if (env < 1e-5) break;
    s[i] += amp * env * std::sin(phase);
    phase += 2.0 * kPi * freq * (1.0 + glide * env) / kRate;
  }
}

void LowPass(Signal& s, double cutoff, double q) { Run(s, Design(0, cutoff, q)); }
void HighPass(Signal& s, double cutoff, double q) { Run(s, Design(1, cutoff, q)); }
void BandPass(Signal& s, double centre, double q) { Run(s, Design(2, centre, q)); }

void AddNoiseBurst(Signal& s, Noise& noise, double start, double amp, double attack, double decay, double centre,
                   double q) {
  Signal burst(s.size(), 0.0);
  for (size_t i = Index(start); i < s.size(); ++i) {
    const double t = static_cast<double>(i - Index(start)) / kRate;
    const double env = (t < attack ? t / attack : 1.0) * std::exp(-std::max(0.0, t - attack) / decay);
    // The envelope starts at zero during the attack, so without the t > attack test the loop would
    // stop at once.
    if (t > attack && env < 1e-5) break;
    burst[i] = amp * env * noise.Next();
  }
  BandPass(burst, centre, q);
  // The bandpass takes energy away; bring the burst back to about the amplitude asked for.
  const double makeUp = std::sqrt(q * 4.0);
  for (size_t i = 0; i < s.size(); ++i) s[i] += burst[i] * makeUp;
}

void Finish(Signal& s, double peak) {
  double top = 0.0;
  for (double v : s) top = std::max(top, std::fabs(v));
  // An all-zero signal gets scale 0 instead of a division by zero.
  const double scale = top > 0.0 ? peak / top : 0.0;
  const size_t fade = std::min(s.size(), Index(0.004));
  for (size_t i = 0; i < s.size(); ++i) {
    const size_t left = s.size() - i;
    s[i] *= scale * (left < fade ? static_cast<double>(left) / static_cast<double>(fade) : 1.0);
  }
}

std::vector<uint8_t> EncodeWave(const Signal& s) {
  std::vector<uint8_t> out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&out](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
  tag("RIFF");
  u32(4 + 8 + 16 + 8 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(kRate));
  u32(static_cast<uint32_t>(kRate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (double v : s) {
    // A peak of 0.92 becomes 30146; values beyond full scale clip rather than wrap.
    const long sample = std::clamp(std::lround(v * 32767.0), -32768L, 32767L);
    u16(static_cast<uint16_t>(static_cast<int16_t>(sample)));
  }
  return out;
}
