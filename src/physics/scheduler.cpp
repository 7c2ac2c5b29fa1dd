/*
 * Moves the simulation from event to event. PhysFindNextEvent fills PhysEvents from the current
 * keyframe, and a resolve function then advances the balls by its dt into the next keyframe,
 * applies the responses there and moves the ring on. The two must alternate, since the resolve
 * step works on the list just found and drops the cached predictions of the balls it names, which
 * the next search needs renewed.
 */
#include "physics/scheduler.h"

#include <array>
#include <bit>

#include "physics/airborne.h"
#include "physics/balls.h"
#include "physics/ball_collision.h"
#include "physics/motion.h"
#include "physics/predict.h"
#include "physics/rail_response.h"
#include "referee/shot_recorder.h"

PhysEventList PhysEvents;
PhysSchedulerState PhysScheduler;

namespace {

// Drops the pair when the list is full; entries go in by twos, so count stays even.
void Append(uint32_t ball, uint32_t code) {
  PhysEventList& list = PhysEvents;
  if (list.count >= list.entries.size()) return;
  list.entries[list.count++] = ball;
  list.entries[list.count++] = code;
}

void Replace(uint32_t ball, uint32_t code, double t) {
  PhysEvents.dt = t;
  PhysEvents.count = 0;
  Append(ball, code);
}

void Offer(uint32_t ball, uint32_t code, double t) {
  if (t < PhysEvents.dt) {
    Replace(ball, code, t);
  } else if (t == PhysEvents.dt) {
    Append(ball, code);
  }
}

// One pass takes the state changes (code equal to the ball), the other the table events. Cached
// times are absolute, so simTime is subtracted to compare them with dt.
void OfferOwnEvents(bool stateChanges) {
  const BallFrame* frames = PhysKeyframe(PhysSim.currentSlot);
  for (uint32_t b = 0; b < kBallCount; ++b) {
    const uint8_t state = frames[b].state;
    const BallNextEvent& next = PhysSim.nextEvent[b];
    if (state == kBallStopped || state == kBallOffTable || next.time == kPhysNoEvent) continue;
    if ((next.code == b) == stateChanges) Offer(b, next.code, next.time - PhysSim.simTime);
  }
}

void OfferPairEvents() {
  PhysEventList& list = PhysEvents;
  PhysSchedulerState& s = PhysScheduler;
  const BallFrame* frames = PhysKeyframe(PhysSim.currentSlot);
  s.firstPairBall = 255;
  for (uint32_t i = 0; i < kBallCount; ++i) {
    const uint8_t si = frames[i].state;
    if (!BallIsMoving(si) && si != kBallAirborne) continue;
    // Only the pairs that meet, in ball order.
    for (uint32_t bits = PhysSim.pairsMeeting[i]; bits != 0; bits &= bits - 1) {
      const uint32_t j = static_cast<uint32_t>(std::countr_zero(bits));
      const uint8_t sj = frames[j].state;
      // Two balls in motion are taken once, from the lower number; a resting partner is taken from
      // its mover.
      if (j == i || sj == kBallOffTable || (BallIsMoving(sj) || sj == kBallAirborne ? j < i : false)) continue;
      const double t = PhysSim.pairTimes[i][j];
      const double tau = t - PhysSim.simTime;
      // A pair just resolved still touches, and without this test the same contact would be found
      // again at once. The key for i = 2, j = 5 is 5 * 256 + 2 = 1282.
      if (tau < 1e-6 && PhysJustResolvedHas(PhysSim.justResolved, static_cast<uint16_t>(j * 256 + i))) {
        PhysPairSet(static_cast<int>(i), static_cast<int>(j), kPhysNoEvent);
        continue;
      }
      if (tau > list.dt) continue;
      if (tau == list.dt) {
        // On a tie the list grows by still partners of the same mover. firstPairBall is 255 until
        // a pair wins, so a tie with a ball's own event leaves that event in place.
        if (i != s.firstPairBall || s.partnerMoving || list.count >= list.entries.size()) continue;
        if (!BallIsMoving(sj)) {
          Append(i, j);
          continue;
        }
      }
      // Reached by an earlier contact, or by a tie whose partner is moving too; that pair then
      // replaces the still ones and is solved alone.
      s.firstPairBall = i;
      Replace(i, j, tau);
      s.partnerMoving = BallIsMoving(sj);
    }
  }
}

// Other still balls that the same mover would meet within a sixteenth of a second are solved with it.
void GatherCluster() {
  const BallFrame* frames = PhysKeyframe(PhysSim.currentSlot);
  const uint32_t i = PhysScheduler.firstPairBall;
  for (uint32_t bits = PhysSim.pairsMeeting[i]; bits != 0; bits &= bits - 1) {
    const uint32_t j = static_cast<uint32_t>(std::countr_zero(bits));
    const uint8_t sj = frames[j].state;
    if (j == i || !(sj == kBallStopped || sj == kBallSpinning || sj == kBallAirborne)) continue;
    // With the first contact at dt = 0.5, one at 0.55 joins and one at 0.6 does not; d = 0 is in
    // the list already.
    const double d = (PhysSim.pairTimes[i][j] - PhysSim.simTime) - PhysEvents.dt;
    if (d != 0.0 && d <= 0.0625) Append(i, j);
  }
}
}  // namespace

void PhysFindNextEvent() {
  BallPredictAll();
  PhysPairTimesUpdate();
  PhysFindEarliest();
  // Balls in flight are searched afresh every step; their events win ties.
  uint32_t ball = 0, code = 0;
  const double t = PhysAirborneNext(PhysKeyframe(PhysSim.currentSlot), PhysEvents.dt, ball, code);
  if (PhysEvents.dt >= t) Replace(ball, code, t);
}

void PhysFindEarliest() {
  PhysEventList& list = PhysEvents;
  list.dt = kPhysNoEvent;
  list.count = 0;
  PhysScheduler.preClusterCount = -1;
  PhysScheduler.partnerMoving = false;

  OfferOwnEvents(true);
  // Append adds at the end, so restoring this count removes just the pairs that tied later.
  const double dt0 = list.dt;
  const uint32_t count0 = list.count;
  OfferOwnEvents(false);
  // Table events that tie with a state change wait for the next step, at dt = 0.
  if (list.dt == dt0) list.count = count0;

  const double dt1 = list.dt;
  const uint32_t count1 = list.count;
  OfferPairEvents();
  if (list.dt != dt1) {
    PhysScheduler.preClusterCount = static_cast<int32_t>(list.count);
    if (!PhysScheduler.partnerMoving) GatherCluster();
  } else {
    list.count = count1;
  }
  // Once time has really moved on, the resolved pairs may meet again.
  if (list.dt > 1e-6) PhysSim.justResolved.count = 0;
}

void PhysResolveEvents() {
  PhysAdvanceAll(PhysEvents.dt);
  PhysRespondToEvents();
}

void PhysResolveShotEvents() {
  PhysAdvanceAll(PhysEvents.dt);
  // A ball that will come to rest on a rail top has left the table, and the referee must see it so.
  if (PhysAirborneRestsOnRail()) {
    // Goes to the recorder alone; PhysEvents keeps its own entries for the response below.
    const std::array<uint32_t, 2> offTable = {PhysEvents.entries[0], kCodeOffTable};
    RefRecordEventEntries(offTable.data(), static_cast<uint32_t>(offTable.size()), PhysKeyframe(PhysSim.nextSlot));
  } else {
    RefRecordShotEvents();
  }
  PhysRespondToEvents();
}

void PhysRespondToEvents() {
  const PhysEventList& list = PhysEvents;
  if (list.count == 0) return;
  const uint32_t a = list.entries[0], code = list.entries[1];
  if (code < kBallCount) {
    if (code != a) {
      PhysBallContacts();
    } else {
      PhysStateChanges();
    }
  } else if (code < kCodeAirborneFirst) {
    PhysTableResponses();
  } else {
    PhysAirborneResolve();
  }
  // Runs after the responses, which still need the packed airborne codes. Each such code that
  // names a second ball is replaced by that ball's number, so that its predictions are dropped
  // too.
  for (uint32_t e = 0; e < list.count; e += 2) {
    uint32_t& other = PhysEvents.entries[e + 1];
    if (other > kCodeAirborneFirst) {
      const int ball = PhysAirborneDecode(other).ball;
      if (ball >= 0) other = static_cast<uint32_t>(ball);
    }
    PhysInvalidateBall(static_cast<int>(list.entries[e]));
    if (other < kBallCount) PhysInvalidateBall(static_cast<int>(other));
  }
  PhysRingAdvance(list.dt);
}

void PhysInvalidateBall(int ball) {
  PhysPairsForget(ball);
  PhysSim.nextEvent[ball].valid = 0;
}
