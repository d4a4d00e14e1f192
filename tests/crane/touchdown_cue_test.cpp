// The landing lamp beside the spreader: what it shows for a step, and that what it showed just
// before a touch-down is what the landing then was (slow enough: a landing; too fast: a hit).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crane/touchdown_cue.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "support/crane_fixture.h"

namespace qs {
namespace {

using Cue = TouchdownCue::Cue;

struct JudgeCase {
  const char* what;
  glm::vec2 step;
  bool onBay;
  Cue cue;
};

void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.what; }

class TouchdownJudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(TouchdownJudgeTest, TheCueForOneStep) {
  const JudgeCase& c = GetParam();
  EXPECT_EQ(TouchdownCue::Judge(c.step, 1.2f, c.onBay), c.cue);
}

INSTANTIATE_TEST_SUITE_P(Steps, TouchdownJudgeTest,
                         ::testing::Values(JudgeCase{"standing still", {0, 0}, true, Cue::Hidden},
                                           JudgeCase{"rising", {0, 2}, true, Cue::Hidden},
                                           JudgeCase{"moving across", {1, 0}, false, Cue::Hidden},
                                           JudgeCase{"coming down slowly", {0, -0.9f}, true, Cue::SlowEnough},
                                           JudgeCase{"at the limit", {0, -1.2f}, true, Cue::SlowEnough},
                                           JudgeCase{"coming down fast", {0, -1.5f}, true, Cue::TooFast},
                                           JudgeCase{"slowly but between bays", {0, -0.5f}, false, Cue::TooFast}));

// Notes the cue after every frame (it runs after the cue, being made after it).
struct CueLog : Component {
  ObjRef<TouchdownCue> cue;
  std::vector<Cue> seen;
  void LateUpdate() override {
    if (cue) seen.push_back(cue->cue);
  }
};

class TouchdownCueTest : public test::CraneTest, public ::testing::WithParamInterface<float> {
 protected:
  void Wire() {
    SceneObject& o = NewObject("Cue");
    cue = &o.AddComponent<TouchdownCue>();
    SpriteRenderer& lamp = NewObject("Lamp", &o.transform()).AddComponent<SpriteRenderer>();
    cue->spreader = spreader;
    cue->lamp = &lamp;
    cue->slowEnough = Sprites::Solid(Color::green);
    cue->tooFast = Sprites::Solid(Color::red);
    log = &NewObject("CueLog").AddComponent<CueLog>();
    log->cue = cue;
  }
  TouchdownCue* cue = nullptr;
  CueLog* log = nullptr;
};

// The same coasting descent as the landing tests, at a touch-down speed under and over the
// limit: the last thing the lamp said before the contact is what the contact was.
TEST_P(TouchdownCueTest, WhatTheLampShowsBeforeTouchDownIsWhatTheLandingIs) {
  Build();
  Wire();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  log->seen.clear();
  events.Clear();
  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerContainerTop(), GetParam()));
  ASSERT_EQ(events.scores.size(), 1u);
  const bool hit = events.scores[0].tries == -1;
  Cue last = Cue::Hidden;
  int tooFast = 0;
  for (Cue c : log->seen) {
    if (c != Cue::Hidden) last = c;
    tooFast += c == Cue::TooFast ? 1 : 0;
  }
  EXPECT_EQ(last, hit ? Cue::TooFast : Cue::SlowEnough);
  EXPECT_GT(tooFast, 0) << "the press itself comes down faster than the limit";
  EXPECT_EQ(log->seen.back(), Cue::Hidden) << "no lamp while the contact plays out";
  EXPECT_FALSE(cue->lamp->enabled());
}

INSTANTIATE_TEST_SUITE_P(Speeds, TouchdownCueTest, ::testing::Values(0.6f, 0.95f, 1.45f, 2.0f));

}  // namespace
}  // namespace qs
