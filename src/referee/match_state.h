// The match: game type, play mode, the match record that a take-back restores, and its snapshot.
#pragma once

#include "physics/balls.h"
#include "physics/vec.h"
#include "play/camera_moves.h"
#include "play/cue_pose.h"
#include "play/play_control.h"

#include <array>
#include <cstdint>

enum RefGameType : uint16_t {
  kRefPractice = 0,
  kRefStraightPool = 1,
  kRefEightBall = 2,
  kRefNineBall = 3,
  kRefRotation = 4,
  kRefTenBall = 5,
  kRefSixBall = 6,
  kRefThreeBall = 7,
  kRefOnePocket = 8,
  kRefBankPool = 9,
  kRefFourBallDemo = 10,
  kRefSharkSkins = 11,
};
inline constexpr int kRefGameTypeCount = 12;

enum RefPlayMode : uint16_t {
  kRefNoReferee = 0,
  kRefTwoPlayers = 1,
  kRefVsComputer = 2,  // player 1 is the computer; also the attract demonstration
  kRefRemote = 3,      // player 1 is the remote side
  kRefPracticeAlone = 4,
  kRefSharkSkinsPlay = 5,
};

enum RefEightBallRules : uint32_t { kRefRulesBca = 0, kRefRulesBar = 1, kRefRulesPub = 2, kRefRulesApa = 3 };

// RefRuleFlags. Several bits mean different things by game type.
inline constexpr uint8_t kRefFlagBreak = 0x01;
inline constexpr uint8_t kRefFlagBallInHand = 0x02;
inline constexpr uint8_t kRefFlagBehindHeadString = 0x04;
inline constexpr uint8_t kRefFlagPushOutAllowed = 0x08;  // straight pool and 8-ball: called safety
inline constexpr uint8_t kRefFlagPushOut = 0x10;
inline constexpr uint8_t kRefFlagPushOutPlayed = 0x20;
inline constexpr uint8_t kRefFlagIllegalBreak = 0x40;
inline constexpr uint8_t kRefFlagFreeShot = 0x80;
inline constexpr uint8_t kRefFlagsBreakInKitchen = 0x07;
// The same bits in straight pool and 8-ball.
inline constexpr uint8_t kRefFlagCalledSafety = 0x08;
inline constexpr uint8_t kRefFlagEightOnBreak = 0x10;     // 8-ball: re-rack or spot the 8
inline constexpr uint8_t kRefFlagOffTableOnBreak = 0x20;  // 8-ball: a ball left the table on the break  // break with ball in hand behind the head string
// Shark Skins keeps its stage in the high bits.
inline constexpr uint8_t kRefStageFirstShot = 0x10;
inline constexpr uint8_t kRefStageThreeBall = 0x20;
inline constexpr uint8_t kRefStageSixBall = 0x40;
inline constexpr uint8_t kRefStageNineBall = 0x80;
inline constexpr uint8_t kRefStageBits = 0xe0;

enum RefMessage : uint8_t {
  kRefMsgNone = 0,
  kRefMsgGameOver = 1,  // with reason 0 a draw
  kRefMsgScratch = 2,
  kRefMsgFoul = 3,
  kRefMsgMiscall = 4,
  kRefMsgTurnPassed = 5,
  kRefMsgMatchQuit = 6,
  kRefMsgPushOut = 7,
  kRefMsgPushOutPassed = 8,
  kRefMsgIllegalNotFoul = 9,
};

// Reasons 1..6 are built from a player number: wins p + 1, loses p + 3, resigns p + 5.
enum RefReason : uint8_t {
  kRefReasonNone = 0,
  kRefReasonWins = 1,
  kRefReasonLoses = 3,
  kRefReasonResigns = 5,
  kRefReasonLowBallNotFirst = 7,
  kRefReasonNoRail = 8,
  kRefReasonThreeRailsNotHit = 9,
  kRefReasonOwnBallNotFirst = 10,
  kRefReasonEightNotFirst = 11,
  kRefReasonNoBallHit = 12,
  kRefReasonScratch = 13,
  kRefReasonOffTable = 14,
  kRefReasonFourBallsNoRail = 15,
  kRefReasonNotOutOfKitchen = 16,
  kRefReasonNotBankedCleanly = 17,
  kRefReasonNotBankShot = 18,
  kRefReasonRailFirst = 19,
  kRefReasonHeadNotHit = 20,
  kRefReasonTwoBallsNoRail = 21,
  kRefReasonEightFirst = 22,
};

inline constexpr uint8_t kRefNone = 255;  // no called ball or pocket

struct RefGameState {
  PlayAimBlock aim;
  int8_t player = 0;   // shooter
  int8_t breaker = 0;  // who broke the current rack
  std::array<int16_t, 2> scores{};
  std::array<int16_t, 2> games{};
  std::array<int16_t, 2> fouls{};  // consecutive
  int16_t pointsTarget = 50;
  int16_t race = 5;
  uint8_t message = 0;
  uint8_t reason = 0;
  uint8_t flags = 0;
  int8_t group = 0;  // 8-ball: 0 open, p + 1 when player p has the solids
  uint16_t pocketedMask = 0;  // high-first
  uint16_t reRackBall = 0;
  Vec3 savedCueBall;
  Vec3 savedReRackBall;
  CamMatchViews view;
  PlayTurnFields play;
  uint8_t calledBall = kRefNone;
  uint8_t calledPocket = kRefNone;
  std::array<uint8_t, 2> owedBalls{};
  uint16_t respotMask = 0;            // low-first
  std::array<uint16_t, 2> madeMask{};  // low-first
  std::array<uint8_t, 2> chosenPocket{kRefNone, kRefNone};  // One Pocket: 255 until chosen after the rack
  // Straight pool: the next break is a re-break (after a bad break or a third foul), so the scores stand. Kept
  // in the record so that a take-back or replay of such a break sees it as it was.
  uint8_t reBreak = 0;
};

// What the last game set-up chose, kept to compare with the next one.
struct RefMatchSettings {
  int16_t pointsTarget = 50;
  RefGameType gameType = kRefNineBall;
  RefEightBallRules eightBallRules = kRefRulesBca;
  RefPlayMode playMode = kRefPracticeAlone;
  int16_t race = 5;
};

struct RefereeMatch {
  RefGameState game;
  RefGameType gameType = kRefNineBall;
  RefPlayMode playMode = kRefPracticeAlone;
  RefEightBallRules eightBallRules = kRefRulesBca;
  uint8_t bothComputers = 0;  // the attract demonstration
  std::array<uint16_t, 2> computerPlayers{};
  bool tournamentActive = false;  // nothing in the game starts a tournament; the start-up and the demo clear it
  RefMatchSettings previousSettings;
  // The balls as a straight-pool or bank-pool shot left them, for a later miscall.
  std::array<TableBall, 16> miscallBalls{};
  // The state at the start of the last shot.
  RefGameState snapshot;
  std::array<TableBall, 16> snapshotBalls{};
};
extern RefereeMatch RefMatch;

void RefInitDefaults();
// Saves the match record and the balls for a take-back, and the players' statistics for a miscall.
void RefSaveSnapshot();
// Puts the match record and the balls back; the statistics stay as recorded.
void RefRestoreSnapshot();

// The play mode, also for the statistics' gate.
void RefSetPlayMode(RefPlayMode mode);
// The remote side is to shoot: no call, decision or miscall is asked of it.
bool RefRemoteSideToShoot();
// Playing against the computer and it is the computer's turn.
bool RefComputerToShoot();
