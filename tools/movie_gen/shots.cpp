#include "shots.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "referee/spotting.h"

namespace {

constexpr double kRowPitch = 1.734375, kBallPitch = 2.0005;
constexpr Vec3 kCornerFootLeft{-23.09375, 0, 45.3125}, kCornerFootRight{23.09375, 0, 45.3125};

// Seeded by the file name, so that two trick movies of one kind differ.
class Variation {
 public:
  explicit Variation(const std::string& name) {
    for (unsigned char c : name) state_ = (state_ ^ c) * 16777619u;
  }
  // Uniform in [-1, 1).
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xFFFFFF) / double(0x800000) - 1.0;
  }

 private:
  uint32_t state_ = 2166136261u;
};

// A stroke that sends the cue ball along (dx, dz), English and elevation as the cue takes them.
CueState Stroke(double dx, double dz, double speed, double side = 0.0, double draw = 0.0, double elevation = 0.0) {
  Vec3 d{dx, 0.0, dz};
  VecNormalize(d);
  CueState cue;
  cue.aimDir = Vec3{-d.x, 0.0, -d.z};
  cue.englishSide = side;
  cue.englishVertical = draw;
  cue.elevation = elevation;
  cue.shotSpeed = speed;
  return cue;
}

// The stroke that sends the cue ball to the ghost ball: the object ball then heads for the target.
CueState AimAt(const FilmBall& cue, const FilmBall& object, Vec3 target, double speed, double side = 0.0,
               double draw = 0.0) {
  Vec3 line{target.x - object.x, 0.0, target.z - object.z};
  VecNormalize(line);
  const double ghostX = object.x - 2.0 * line.x, ghostZ = object.z - 2.0 * line.z;
  return Stroke(ghostX - cue.x, ghostZ - cue.z, speed, side, draw);
}

// Seen from beside the table, a little above, the whole length in view.
FilmShot Beside(std::vector<FilmBall> balls, CueState stroke) {
  return {std::move(balls), stroke, Vec3{-34.0, -92.0, 0.0}, Vec3{0.0, 0.0, 0.0}, 0.95};
}

// A triangle of rows with its apex on the foot spot; the numbers row by row, left to right.
std::vector<FilmBall> Triangle(std::initializer_list<int> numbers) {
  std::vector<FilmBall> balls;
  int row = 0, k = 0;
  for (int n : numbers) {
    balls.push_back({n, (k - row * 0.5) * kBallPitch, kRefFootSpotZ + kRowPitch * row});
    if (++k > row) {
      ++row;
      k = 0;
    }
  }
  return balls;
}

FilmShot Break(std::vector<FilmBall> rack, Variation& v) {
  rack.insert(rack.begin(), FilmBall{0, 4.0 * v.Next(), kRefKitchenStartZ});
  const FilmBall& cue = rack.front();
  // Behind the head cushion, looking down the table at the rack.
  return {rack, Stroke(-cue.x, kRefFootSpotZ - cue.z, 420.0, 0.0, -0.2), Vec3{0.0, -60.0, -100.0},
          Vec3{0.0, 0.0, 0.0}, 1.1};
}

FilmShot StraightBreak(Variation& v) {
  return Break(Triangle({1, 9, 2, 10, 3, 11, 4, 8, 12, 5, 13, 6, 14, 7, 15}), v);
}
FilmShot EightBallBreak(Variation& v) {
  return Break(Triangle({1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15}), v);
}
FilmShot NineBallBreak(Variation& v) {
  std::vector<FilmBall> rack = Triangle({1, 2, 3, 4, 9, 5});
  for (const FilmBall& b : Triangle({8, 7, 6})) rack.push_back({b.ball, b.x, b.z + 4 * kRowPitch - 2 * (b.z - kRefFootSpotZ)});
  return Break(rack, v);
}

// The object ball off the side cushion across into the corner.
FilmShot Bank(Variation& v) {
  const FilmBall cue{0, -6.0 + 3 * v.Next(), -20.0}, object{1, 14.0 + 2 * v.Next(), 18.0};
  const Vec3 mirror{2 * 21.21875 - kCornerFootLeft.x, 0, kCornerFootLeft.z};  // the pocket seen in the cushion
  return Beside({cue, object, {2, -12.0, -30.0}}, AimAt(cue, object, mirror, 260.0));
}

// The cue ball off a cushion first, onto a ball it cannot see straight.
FilmShot Kick(Variation& v) {
  const FilmBall cue{0, -10.0, -36.0 + 2 * v.Next()}, blocker{2, -8.0, -20.0}, object{1, -6.0 + 2 * v.Next(), -4.0};
  const double railX = 21.21875, t = (railX - cue.x) / (2 * railX - cue.x - object.x);
  return Beside({cue, blocker, object}, Stroke(railX - cue.x, t * (object.z - cue.z), 240.0));
}

FilmShot Jump(Variation& v) {
  const FilmBall cue{0, 0.0, -20.0}, blocker{2, 0.3 * v.Next(), -13.0}, object{1, 0.5, 6.0};
  return Beside({cue, blocker, object}, Stroke(object.x - cue.x, object.z - cue.z, 380.0, 0.0, -0.1, 0.55));
}

// A steep cue with side: the cue ball curves around the ball in its way.
FilmShot Masse(Variation& v) {
  const FilmBall cue{0, -2.0, -22.0}, blocker{2, -1.5, -12.0}, object{1, 1.0 + v.Next(), 6.0};
  return Beside({cue, blocker, object}, Stroke(0.35, 1.0, 300.0, -0.6, 0.2, 1.1));
}

// Straight in at the corner: the cue ball then comes back (draw, positive) or runs on through (follow).
FilmShot StopDrawOrFollow(Variation& v, double draw) {
  const FilmBall object{1, -12.0 + v.Next(), 22.0};
  Vec3 back = VecSub(Vec3{object.x, 0, object.z}, kCornerFootLeft);
  VecNormalize(back);
  const FilmBall cue{0, object.x + 16.0 * back.x, object.z + 16.0 * back.z};
  return Beside({cue, object, {3, 10.0, 30.0}}, AimAt(cue, object, kCornerFootLeft, 280.0, 0.0, draw));
}

// The cut into the corner with running English, the cue ball going round the table for position.
FilmShot Cut(Variation& v) {
  const FilmBall cue{0, 8.0 + 3 * v.Next(), -10.0}, object{1, -12.0, 30.0};
  return Beside({cue, object, {4, 12.0, 36.0}, {5, -15.0, -25.0}}, AimAt(cue, object, kCornerFootLeft, 300.0, 0.4));
}

// The cue ball sends one ball into another, which drops.
FilmShot Combination(Variation& v) {
  const FilmBall cue{0, -8.0 + 2 * v.Next(), -24.0}, first{1, -4.0, 0.0};
  Vec3 line = VecSub(kCornerFootRight, Vec3{first.x, 0, first.z});
  VecNormalize(line);
  const FilmBall second{2, first.x + 10.0 * line.x, first.z + 10.0 * line.z};
  Vec3 toSecond{second.x, 0, second.z};
  return Beside({cue, first, second, {6, -14.0, 34.0}}, AimAt(cue, first, toSecond, 300.0));
}

// The object ball kissed off a ball frozen beside it.
FilmShot Kiss(Variation& v) {
  const FilmBall cue{0, 6.0 * v.Next(), -18.0}, object{1, 0.0, 10.0}, frozen{2, 2.0, 10.0};
  return Beside({cue, object, frozen, {7, -16.0, 30.0}}, AimAt(cue, object, Vec3{-6.0, 0, 45.3125}, 300.0));
}

// The cue ball glances off one ball into another (a billiard).
FilmShot Billiard(Variation& v) {
  const FilmBall cue{0, -10.0, -22.0}, first{2, -2.0 + v.Next(), -4.0}, second{1, 10.0, 20.0};
  return Beside({cue, first, second}, Stroke(first.x + 1.2 - cue.x, first.z - cue.z, 280.0, 0.3));
}

// A soft roll that leaves the cue ball behind a ball and the object ball on the far cushion.
FilmShot Safety(Variation& v) {
  const FilmBall cue{0, 4.0 + v.Next(), -28.0}, object{1, 2.0, 8.0}, cover{3, -3.0, 30.0};
  return Beside({cue, object, cover, {4, 14.0, -30.0}}, AimAt(cue, object, Vec3{-18.0, 0, 44.0}, 110.0, 0.0, 0.3));
}

// The cue ball alone, rolled up the table at a speed that brings it back to the head cushion.
FilmShot Speed(Variation& v) {
  return Beside({{0, 10.0 * v.Next(), -38.0}}, Stroke(0.02, 1.0, 230.0));
}

// Three or four balls the cue ball runs through in a row.
FilmShot Scramble(Variation& v) {
  std::vector<FilmBall> balls{{0, -4.0, -30.0}};
  for (int i = 1; i <= 4; ++i) balls.push_back({i, 6.0 * v.Next(), -12.0 + 10.0 * i + 2 * v.Next()});
  return Beside(balls, Stroke(balls[1].x - balls[0].x, balls[1].z - balls[0].z, 360.0, 0.2, -0.3));
}

bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

}  // namespace

FilmShot MovieShotFor(const std::string& fileName) {
  Variation v(fileName);
  struct Kind {
    const char* part;
    std::function<FilmShot(Variation&)> shot;
  };
  const Kind kinds[] = {
      {"9break", NineBallBreak},
      {"8balbrk", EightBallBreak},
      {"break", StraightBreak},
      {"jump", Jump},
      {"masse", Masse},
      {"kik", Kick},
      {"kick", Kick},
      {"tworail", Kick},
      {"safety", Safety},
      {"kiss", Kiss},
      {"bllard", Billiard},
      {"speed", Speed},
      {"vertlin", [](Variation& w) { return StopDrawOrFollow(w, 0.6); }},  // draw
      {"horiz", Cut},                                                      // side
      {"placex", Cut},
      {"setup", Combination},
      {"9balstr", Cut},
      {"tablech", Bank},
      {"sstrat", Safety},
      {"strait", StraightBreak},
  };
  for (const Kind& k : kinds)
    if (Has(fileName, k.part)) return k.shot(v);
  // Trick shots and the rest: one of the trick kinds, by the name.
  const std::function<FilmShot(Variation&)> tricks[] = {
      Bank, Combination, Kiss, Masse, Jump, Scramble, Cut, Billiard, Kick,
      [](Variation& w) { return StopDrawOrFollow(w, 0.7); },
  };
  const double pick = (v.Next() + 1.0) / 2.0;
  return tricks[static_cast<size_t>(pick * std::size(tricks)) % std::size(tricks)](v);
}
