// The computer players: their profiles and the roster that numbers them, and the display swap that shows the
// real table while the computer thinks on trial positions. The program fills the roster with its built-in players.
#pragma once

#include "physics/balls.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct CORange {
  double lo = 0.0, hi = 0.0;
};

struct COProfile {
  uint32_t playerId = 0;  // its record in the player database (kind 1), written by CORosterRatings
  std::string name;       // also its key in the player database
  uint32_t skillCode = 0x1;
  // Ranges of the execution errors: aim (radians), side English, vertical English when the plan draws (positive)
  // or follows, cue elevation (radians; only ever raised).
  CORange aim, english, draw, follow, butt;
  double velocity = 0.0;  // speed error, a fraction of the planned speed
  // Difficulty weights.
  double elevationWeight = 0.0;
  double shortWeight = 0.0, mediumWeight = 0.0, longWeight = 0.0;
  double englishWeight = 0.0, drawWeight = 0.0, followWeight = 0.0;
  double reverseEnglish = 0.0, highVelocity = 0.0;
  double combo = 0.0, bank = 0.0, kick = 0.0;
  // Shot-shape weights of the scoring hooks.
  double breakClusters = 0.0, downLine = 0.0, pathLength = 0.0, railHits = 0.0, cutAngle = 0.0;
  // Mental make-up: State in [0, 1) is drawn anew at each match against this player.
  double state = 0.0, choke = 0.0, distraction = 0.0, safety = 0.0, crunchCash = 0.0;
  double lastWeight = 0.0;
};

// The skill codes of the six classes, highest first; each contains every bit of the classes below it.
inline constexpr uint32_t kCOSkillChampion = 0xFFFD;
inline constexpr uint32_t kCOSkillA = 0x7FFD;
inline constexpr uint32_t kCOSkillB = 0x3BE9;
inline constexpr uint32_t kCOSkillC = 0x12A9;
inline constexpr uint32_t kCOSkillD = 0x2A1;
inline constexpr uint32_t kCOSkillSuck = 0x1;

// Computer player n (1-based, as the match state numbers them) is profiles[n - 1].
struct CORosterState {
  COProfile* profiles = nullptr;
  uint32_t count = 0;
  COProfile* current = nullptr;  // the profile thinking or playing; kept between matches
};
extern CORosterState CORoster;

// The thinking flag and where the real table lies, shared by the turn flow and the display swap.
struct COThinkingState {
  std::atomic<uint32_t> thinking = 0;  // 1 while a search runs on trial positions
  size_t realTableDepth = 0;           // the save stack's record of the live TableBalls as the search began
};
extern COThinkingState COThinking;

// The default rating of a skill code: its class's when it is one of the six codes exactly, else 1350.
int32_t CODefaultRating(uint32_t skillCode);
// Whether a code holds every bit of a class's code.
bool COHasClass(uint32_t skillCode, uint32_t classCode);

// Every profile's player record, added as a computer player with its default rating in all nine game blocks when
// its name has none; existing records keep their ratings.
void CORosterRatings();
// Current profile := the match's computer player, with a fresh State; false, and no profile, when the number
// names no profile.
bool COSelectPlayer();
// While thinking: TableBalls shows the real table until CORestoreThinkState (1); else 0 and nothing changes.
int COShowRealState();
void CORestoreThinkState();
