#include "opponent/computer_turn.h"

#include "app/messages.h"
#include "app/shell.h"
#include "opponent/roster.h"
#include "opponent/save_stack.h"
#include "opponent/turn.h"
#include "physics/balls.h"
#include "referee/match_state.h"

#include <vector>

namespace {
bool realShown = false;  // the real table is on show over the trial positions

COProfile BuiltIn(const char* name, uint32_t skill, double spread) {
  COProfile p;
  p.name = name;
  p.skillCode = skill;
  p.aim = {-spread, spread};
  p.english = p.draw = p.follow = {-8.0 * spread, 8.0 * spread};
  p.butt = {0.0, 2.0 * spread};
  p.velocity = 10.0 * spread;
  p.elevationWeight = 1.0;
  p.shortWeight = p.mediumWeight = p.longWeight = 1.0;
  p.englishWeight = p.drawWeight = p.followWeight = p.reverseEnglish = p.highVelocity = 1.0;
  p.combo = p.bank = p.kick = 1.0;
  p.choke = p.distraction = 20.0 * spread;
  return p;
}

std::vector<COProfile> BuiltInProfiles;

void HideRealTable() {
  if (!realShown) return;
  CORestoreThinkState();
  realShown = false;
}
}  // namespace

void COStrokeToCue(const COShotParams& s) {
  TableBall& cue = TableBalls[0];
  cue.pos = Vec3{s.cueBallX, 0.0, s.cueBallZ};
  cue.state = kBallStopped;
  // The live cue points from the tip to the cue ball's far side: the stroke's direction reversed, its side
  // English mirrored with it.
  PlayAimBlock& aim = RefMatch.game.aim;
  aim.cue.aimDir = Vec3{-s.aimX, 0.0, -s.aimZ};
  aim.cue.englishSide = -s.englishSide;
  aim.cue.englishVertical = s.englishVertical;
  aim.cue.elevation = s.elevation;
  aim.cue.shotSpeed = s.speed;
  aim.aimAxes = {Vec3{-s.aimZ, 0.0, s.aimX}, Vec3{0.0, 1.0, 0.0}, aim.cue.aimDir};
}

bool COTurnBegin() {
  realShown = false;
  COTurn.callShotWait = 0;  // an abandoned turn's display is not this turn's
  COThink(kCOThinkBegin);
  if (!COThinking.thinking) return false;
  realShown = COShowRealState() == 1;
  return true;
}

COTurnStepResult COTurnStep() {
  HideRealTable();
  const int result = COThink(kCOThinkStep);
  if (COThinking.thinking) {
    realShown = COShowRealState() == 1;
    return kCOTurnThinking;
  }
  if (result == 0) return kCOTurnThinking;  // the called shot is on show
  if (result == 1) {
    COStrokeToCue(COSearch.params);
    return kCOTurnStrike;
  }
  // A passed-back push out has posted the change of turn; a shot given back is passed here.
  if (result == 3) AppPostGameMessage(GM_CHANGE_TURN, 0, 0);
  return kCOTurnOver;
}

void COTurnStop() {
  const COTableBallsSave live = TableBalls;
  const bool keepLive = realShown || !COThinking.thinking;
  HideRealTable();
  COThink(kCOThinkFinish);
  COTurn.callShotWait = 0;
  if (keepLive) TableBalls = live;
}

void COInstallBuiltInRoster() {
  if (CORoster.count != 0) return;
  BuiltInProfiles = {BuiltIn("Marlo Quist", kCOSkillSuck, 0.03),   BuiltIn("Dessa Pryne", kCOSkillD, 0.02),
                     BuiltIn("Corvin Hale", kCOSkillC, 0.012),     BuiltIn("Brisa Tolland", kCOSkillB, 0.007),
                     BuiltIn("Aldous Venn", kCOSkillA, 0.004),     BuiltIn("Ysolde Karr", kCOSkillChampion, 0.002)};
  CORoster.profiles = BuiltInProfiles.data();
  CORoster.count = static_cast<uint32_t>(BuiltInProfiles.size());
}
