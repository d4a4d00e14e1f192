// The radio on a tiny scene (speaker, two bubbles with a text label each): queue order, one
// effect per message, the waiting rule, bubble choice by UTF-16 length, the grow / hold /
// shrink path of the bubble, and the trace line of each text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "effects/fxso.h"
#include "effects/visual_fx.h"
#include "platform/loop/trace.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "support/runtime_fixture.h"
#include "ui/radio_messages.h"

namespace qs {
namespace {

constexpr double kDt = 0.05;

// Counts every raise of the radio's effect (each raise plays its visual once).
struct CountingFX : VisualFX {
  static inline int plays = 0;
  void Play() override {
    ++plays;
    VisualFX::Play();
  }
};

// A sender that waits on the radio inside its own routine and notes when it may go on.
struct Sender : Component {
  std::vector<std::string> released;
  Routine Say(RadioMessages* radio, std::string text) {
    co_await radio->MessageFromRadio(text);
    released.push_back(text);
  }
};

// What the radio shows after a frame.
struct Shot {
  std::string bubble;  // "small", "big", "" (none) or "both"
  std::string text;
  float scale = -1;
  glm::vec3 speaker{0.0f};
  bool showing = false;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class RadioTest : public test::RuntimeTest {
 protected:
  RadioTest() {
    CountingFX::plays = 0;
    SceneObject& o = NewObject("Radio");
    o.transform().SetPosition({-30, 200, 0});
    radio = &o.AddComponent<RadioMessages>();
    radio->speaker = speaker = &NewObject("Speaker").transform();
    radio->radiobubbleSmall = small = MakeBubble("BubbleSmall");
    radio->radiobubbleBig = big = MakeBubble("BubbleBig");
    crackle.visualFX = {Template("crackle", [](Transform* parent) -> SceneObject& {
      SceneObject& c = NewObject("crackle", parent);
      c.AddComponent<CountingFX>().displayTime = 0.1f;
      return c;
    })};
    crackle.poolSize = 1;
    radio->radioMessage = &crackle;
    sender = &NewObject("Sender").AddComponent<Sender>();
    RunFrames(1, kDt);
  }

  // Both bubbles start active: the radio decides what shows.
  Transform* MakeBubble(const char* name) {
    SceneObject& bubble = NewObject(name);
    SceneObject& frame = NewObject("Frame", &bubble.transform());
    rt.scene().CreateObject<UiRect>("Text", &frame.transform()).AddComponent<TextLabel>();
    return &bubble.transform();
  }
  static TextLabel* Label(Transform* bubble) { return bubble->sceneObject().GetComponentInChildren<TextLabel>(true); }

  void Send(const std::string& text) { sender->StartRoutine(radio->MessageFromRadio(text)); }

  Shot Snap() const {
    Shot s;
    const bool a = small->sceneObject().activeSelf();
    const bool b = big->sceneObject().activeSelf();
    s.bubble = a && b ? "both" : a ? "small" : b ? "big" : "";
    if (a != b) {
      Transform* shown = a ? small : big;
      s.text = Label(shown)->text;
      s.scale = shown->localScale().x;
    }
    s.speaker = speaker->localScale();
    s.showing = radio->showingMessage;
    return s;
  }
  // Frames until the radio is idle (the last shot is the first idle one).
  std::vector<Shot> RunUntilIdle(int limit = 2000) {
    std::vector<Shot> shots;
    for (int i = 0; i < limit && radio->showingMessage; ++i) {
      RunFrames(1, kDt);
      shots.push_back(Snap());
    }
    return shots;
  }
  // The grow, hold and shrink of one message sent now: the bubble's scale per frame, the
  // send frame first.
  std::vector<Shot> ShowOne(const std::string& text) {
    Send(text);
    std::vector<Shot> shots = {Snap()};
    for (Shot& s : RunUntilIdle()) shots.push_back(s);
    return shots;
  }

  RadioMessages* radio = nullptr;
  Transform* speaker = nullptr;
  Transform* small = nullptr;
  Transform* big = nullptr;
  Sender* sender = nullptr;
  FXSO crackle;
};

TEST_F(RadioTest, ThreeMessagesSentInOneFrameShowInOrderEachWithItsOwnEffect) {
  const std::string tracePath = ::testing::TempDir() + "radio_trace.jsonl";
  ASSERT_TRUE(Trace::Open(tracePath));
  const uint64_t sendFrame = rt.clock().frameCount;
  Send("StartShift");
  Send("Mind the balance");
  Send("TimeIsUp");

  EXPECT_EQ(CountingFX::plays, 1);  // only the first is on air yet
  Shot first = Snap();
  EXPECT_EQ(first.bubble, "small");
  EXPECT_EQ(first.text, "StartShift");
  EXPECT_EQ(first.scale, 0.0f);
  // The effect is raised where the radio stands.
  SceneObject* fx = rt.scene().FindObject("crackle");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform().position(), glm::vec3(-30, 200, 0));

  std::vector<Shot> shots = RunUntilIdle();
  Trace::Close();
  ASSERT_FALSE(shots.empty());
  EXPECT_FALSE(shots.back().showing);
  EXPECT_EQ(shots.back().bubble, "");
  std::vector<std::string> order = {first.text};
  for (size_t i = 0; i + 1 < shots.size(); ++i) {
    EXPECT_TRUE(shots[i].showing) << "frame " << i;
    ASSERT_EQ(shots[i].bubble, "small") << "frame " << i;  // one bubble at a time, never a gap
    if (shots[i].text != order.back()) order.push_back(shots[i].text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"StartShift", "Mind the balance", "TimeIsUp"}));
  // The third had shrunk away on the frame the radio went idle.
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[shots.size() - 2].text, "TimeIsUp");
  EXPECT_LT(shots[shots.size() - 2].scale, 1.0f);
  EXPECT_EQ(CountingFX::plays, 3);

  std::ifstream in(tracePath);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  std::remove(tracePath.c_str());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["radio"], "StartShift");
  EXPECT_EQ(lines[1]["radio"], "Mind the balance");
  EXPECT_EQ(lines[2]["radio"], "TimeIsUp");
  EXPECT_EQ(lines[0]["frame"], sendFrame);
  EXPECT_LT(lines[0]["frame"], lines[1]["frame"]);
  EXPECT_LT(lines[1]["frame"], lines[2]["frame"]);
  EXPECT_TRUE(lines[2].contains("t"));
}

TEST_F(RadioTest, ASenderWaitingOnAnIdleRadioIsHeldThroughMessagesQueuedByOthers) {
  Sender& other = NewObject("Other").AddComponent<Sender>();
  sender->StartRoutine(sender->Say(radio, "StartShift"));
  RunFrames(10, kDt);

  // The radio is busy: this sender goes on at once, its text is shown later.
  other.StartRoutine(other.Say(radio, "union3"));
  EXPECT_EQ(other.released, (std::vector<std::string>{"union3"}));
  EXPECT_TRUE(sender->released.empty());

  bool secondShown = false;
  for (int i = 0; i < 2000 && radio->showingMessage; ++i) {
    RunFrames(1, kDt);
    secondShown = secondShown || Snap().text == "union3";
    if (radio->showingMessage) {
      ASSERT_TRUE(sender->released.empty()) << "released while the radio still shows, frame " << i;
    }
  }
  EXPECT_TRUE(secondShown);
  EXPECT_FALSE(radio->showingMessage);
  // Released on the very frame the queue ran dry.
  EXPECT_EQ(sender->released, (std::vector<std::string>{"StartShift"}));
}

TEST_F(RadioTest, BubbleIsChosenByTheTextsUtf16Length) {
  struct Case {
    const char* what;
    std::string text;
    const char* bubble;
  };
  const std::vector<Case> cases = {
      {"25 units", std::string(25, 'a'), "small"},
      {"26 units", std::string(26, 'a'), "big"},
      {"13 two-byte letters: 13 units", Repeat("\xC3\xA9", 13), "small"},
      {"13 emoji: 26 units", Repeat("\xF0\x9F\x98\x80", 13), "big"},
      {"12 emoji and a letter: 25 units", Repeat("\xF0\x9F\x98\x80", 12) + "a", "small"},
      {"empty", "", "small"},
  };
  for (const Case& c : cases) {
    Send(c.text);
    const Shot s = Snap();
    EXPECT_EQ(s.bubble, c.bubble) << c.what;
    EXPECT_EQ(s.text, c.text) << c.what;
    RunUntilIdle();
  }
}

TEST(RadioMessageLength, CountsUtf16CodeUnits) {
  struct Case {
    std::string text;
    size_t units;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"Okay", 4},
      {"\xC3\xA9t\xC3\xA9", 3},  // été
      {"\xE2\x82\xAC", 1},       // euro sign
      {"\xF0\x9F\x9A\xA2", 2},   // ship emoji: a surrogate pair
      {"a\xF0\x9F\x9A\xA2"
       "b",
       4},
      {"\xFF", 1},  // a broken byte counts as one character
  };
  for (const Case& c : cases) EXPECT_EQ(RadioMessages::MessageLength(c.text), c.units) << c.text;
}

TEST_F(RadioTest, BubbleGrowsEasedWhileTheSpeakerWobblesThenShrinks) {
  std::vector<Shot> shots = ShowOne("Okay");
  // Grow: t = frame x dt over 1 s, scale t(2 - t); the speaker's wobble dies with (1 - t).
  size_t growEnd = 0;
  while (growEnd < shots.size() && shots[growEnd].scale != 1.0f) ++growEnd;
  ASSERT_LT(growEnd, shots.size());
  EXPECT_NEAR(growEnd * kDt, 1.0, kDt + 1e-6);
  bool wobbled = false;
  for (size_t k = 0; k < growEnd; ++k) {
    const float t = static_cast<float>(k * kDt);
    EXPECT_NEAR(shots[k].scale, t * (2 - t), 1e-4) << "grow frame " << k;
    const glm::vec3 off = shots[k].speaker - glm::vec3(1);
    EXPECT_LE(std::hypot(off.x, off.y), 0.15f * (1 - t) + 1e-5f) << "grow frame " << k;
    EXPECT_EQ(off.z, 0.0f);
    wobbled = wobbled || off != glm::vec3(0);
  }
  EXPECT_TRUE(wobbled);
  EXPECT_EQ(shots[growEnd].speaker, glm::vec3(1));  // exactly still when the grow ends

  // Hold at 1, then shrink over 0.5 s as (1 - t)^2 down to nothing.
  size_t shrinkStart = growEnd;
  while (shrinkStart + 1 < shots.size() && shots[shrinkStart + 1].scale == 1.0f) ++shrinkStart;
  const size_t last = shots.size() - 1;  // the idle frame
  for (size_t j = 1; shrinkStart + j < last; ++j) {
    const float t = static_cast<float>(j * kDt / 0.5);
    EXPECT_NEAR(shots[shrinkStart + j].scale, (1 - t) * (1 - t), 1e-4) << "shrink frame " << j;
  }
  EXPECT_NEAR((last - shrinkStart) * kDt, 0.5, kDt + 1e-6);
  EXPECT_EQ(small->localScale(), glm::vec3(0));
  EXPECT_EQ(shots[last].bubble, "");
}

TEST_F(RadioTest, HoldLastsTheBaseTimesPointFortyFiveTimesTheRootOfTheLength) {
  struct Case {
    std::string text;
    float base;
    int frames;  // at 0.05 s a frame
  };
  const std::vector<Case> cases = {
      {"", 1.0f, 0},                     // 0 s
      {"Okay", 1.0f, 18},                // 0.9 s
      {std::string(25, 'x'), 1.0f, 45},  // 2.25 s
      {"Okay", 2.0f, 36},                // 1.8 s
  };
  for (const Case& c : cases) {
    radio->MESSAGE_ON_SCREEN_TIME_BASE = c.base;
    std::vector<Shot> shots = ShowOne(c.text);
    std::vector<size_t> atOne;
    for (size_t i = 0; i < shots.size(); ++i) {
      if (shots[i].scale == 1.0f) atOne.push_back(i);
    }
    ASSERT_FALSE(atOne.empty()) << c.text;
    EXPECT_EQ(static_cast<int>(atOne.back() - atOne.front()), c.frames) << "'" << c.text << "' base " << c.base;
    EXPECT_EQ(atOne.back() - atOne.front() + 1, atOne.size()) << c.text;  // one unbroken hold
  }
}

TEST_F(RadioTest, ADeactivatedRadioPicksUpItsQueueWhenActiveAgain) {
  Send("one");
  Send("two");
  RunFrames(5, kDt);
  radio->sceneObject().SetActive(false);
  EXPECT_FALSE(radio->showingMessage);
  Send("three");  // kept while the radio is off
  EXPECT_FALSE(radio->showingMessage);
  radio->sceneObject().SetActive(true);
  RunFrames(1, kDt);

  Send("four");
  std::vector<std::string> order = {Snap().text};
  for (const Shot& s : RunUntilIdle()) {
    if (!s.text.empty() && s.text != order.back()) order.push_back(s.text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"two", "three", "four"}));
}

// The radio goes off (its object deactivated, or only the component disabled) in the middle
// of a message and comes back.
enum class Off { Deactivated, Disabled };

class RadioOffTest : public RadioTest, public ::testing::WithParamInterface<Off> {
 protected:
  void SetOn(bool on) {
    if (GetParam() == Off::Deactivated) {
      radio->sceneObject().SetActive(on);
    } else {
      radio->SetEnabled(on);
    }
  }
};

TEST_P(RadioOffTest, BackOnItShowsWhatWasQueuedWithoutANewSender) {
  Send("one");
  Send("two");
  RunFrames(5, kDt);
  SetOn(false);
  Send("three");
  RunFrames(20, kDt);
  EXPECT_FALSE(radio->showingMessage);
  EXPECT_EQ(Snap().bubble, "");  // nothing on air while off
  const int effects = CountingFX::plays;

  SetOn(true);
  EXPECT_TRUE(radio->showingMessage);
  std::vector<std::string> order = {Snap().text};
  for (const Shot& s : RunUntilIdle()) {
    if (!s.text.empty() && s.text != order.back()) order.push_back(s.text);
  }
  // The interrupted "one" is dropped; the rest is shown in order, each with its effect.
  EXPECT_EQ(order, (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(CountingFX::plays, effects + 2);
  EXPECT_FALSE(radio->showingMessage);
}

TEST_P(RadioOffTest, AnInterruptedBubbleDoesNotStayAtAPartialSize) {
  Send("Okay");
  RunFrames(5, kDt);
  ASSERT_EQ(Snap().bubble, "small");
  ASSERT_GT(Snap().scale, 0.0f);
  ASSERT_LT(Snap().scale, 1.0f);
  SetOn(false);
  RunFrames(3, kDt);
  SetOn(true);
  RunFrames(3, kDt);
  const Shot idle = Snap();
  EXPECT_EQ(idle.bubble, "");
  EXPECT_EQ(idle.speaker, glm::vec3(1));
  EXPECT_FALSE(idle.showing);

  // The next message grows from nothing again, to its full size.
  std::vector<Shot> shots = ShowOne("Okay again");
  EXPECT_EQ(shots.front().scale, 0.0f);
  EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const Shot& s) { return s.scale == 1.0f; }));
  EXPECT_EQ(shots.back().bubble, "");
}

INSTANTIATE_TEST_SUITE_P(Radio, RadioOffTest, ::testing::Values(Off::Deactivated, Off::Disabled),
                         [](const ::testing::TestParamInfo<Off>& info) {
                           return info.param == Off::Deactivated ? "Deactivated" : "Disabled";
                         });

TEST_F(RadioTest, MissingEffectAndSpeakerStillShowTheText) {
  radio->radioMessage = nullptr;
  radio->speaker = nullptr;
  std::vector<Shot> shots = ShowOne("CargoHit2");
  EXPECT_EQ(shots.front().text, "CargoHit2");
  EXPECT_FALSE(radio->showingMessage);
  EXPECT_EQ(CountingFX::plays, 0);
}

// The text is never shown at a speck's size: it is hidden while its bubble is under 0.8 of
// its size (growing and shrinking), fades in over the rest of the grow, and is whole while held.
TEST_F(RadioTest, TheTextShowsOnlyOnceItsBubbleIsNearlyFullSize) {
  Send("Keep the weight even.");
  bool held = false;
  for (int i = 0; i < 400 && radio->showingMessage; ++i) {
    RunFrames(1, kDt);
    if (!small->sceneObject().activeSelf()) continue;
    const float scale = small->localScale().x;
    const float alpha = Label(small)->color.a;
    if (scale < 0.8f) {
      ASSERT_EQ(alpha, 0.0f) << "scale " << scale;
    } else {
      ASSERT_NEAR(alpha, (scale - 0.8f) / 0.2f, 1e-4f) << "scale " << scale;
    }
    held = held || (scale == 1.0f && alpha == 1.0f);
  }
  EXPECT_TRUE(held);
}

}  // namespace
}  // namespace qs
