// The game manager on a small scene (a radio with two bubbles, the manager, data assets built
// here): the intro by profile, the late start, the timed shift and its end, the gale end, the
// union chatter, the expert chain of shifts, productivity, the ship sub-state, score events
// and the run summary. Frames are 1/32 s, exact in binary, so the clock's sums are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/event_bus.h"
#include "core/fsm.h"
#include "core/game_events.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "flow/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/content/asset_store.h"
#include "platform/content/localization.h"
#include "platform/content/resources.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/loop/trace.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "ui/floating_score_label.h"
#include "ui/radio_messages.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

using State = GameManagerState;
using Texts = std::vector<std::string>;

// The same frame length in both precisions: the double drives the clock and turns frame counts
// into seconds, the float is compared with the status's float fields. Change them together, and
// keep a power of two, or the exact comparisons such as `before - 1.0f` stop holding.
constexpr double kDt = 1.0 / 32;
constexpr float kFrame = 1.0f / 32;

// What the manager's world looked like when an event was raised.
struct EventRecord {
  // Taken from Time::frameCount() at the raise, so it can be subtracted from the frames of states,
  // radio lines and samples.
  uint64_t frame;
  std::string name;
  float progress;
  float remaining;
  // Also false when the scene has no radio, since the observer tests the pointer first.
  bool radioBusy;
  int timetableIndex;
  TimetableSO* timetable;
  WeatherSO* weather;
};

// Filled by the state machine trace for whichever actor reports, so readers have to filter by
// `actor`.
struct StateRecord {
  uint64_t frame;
  std::string actor;
  std::string state;
};

struct RadioRecord {
  uint64_t frame;
  std::string text;
};

// The manager's world after a frame.
struct Sample {
  // The clock's count once the frame has run. SampleAt matches it with the frame of a radio line
  // to see the world at that moment.
  uint64_t frame;
  float progress;
  float remaining;
  float productivity;
  float speed;
  bool radioBusy;
};

// The draws of a game without tutorials in the order the manager makes them: timetable,
// weather, campaign, late start, gale end (only in a gale), union chatter. The radio in this
// scene has no speaker, so it draws nothing in between.
struct Draws {
  int timetable = 0;
  int weather = 0;
  bool campaign = false;
  bool late = false;
  bool abort = false;
  int chatter = 0;
};

// Replays the draws from a seed without building a game. It reseeds the shared Random and leaves
// it several draws further on, so seed again before the game that should see these values; Prepare
// does so.
Draws PlainDraws(uint32_t seed, int timetables, int weathers, bool gale) {
  Random::Seed(seed);
  Draws d;
  d.timetable = Random::Range(0, timetables);
  d.weather = Random::Range(0, weathers);
  d.campaign = Random::value() < 0.25f;
  d.late = Random::value() < 0.1f;
  // The short circuit matters: without a gale no number is drawn here, and the chatter takes the
  // very next one. Drawing first and testing `gale` afterwards would shift the chatter digit.
  d.abort = gale && Random::value() < 0.1f;
  d.chatter = Random::Range(0, 8);
  return d;
}

// Expected texts go through the same lookup as the game's, so the tests pin which keys are spoken
// and in which order, not their wording.
Texts Localised(std::initializer_list<const char*> keys) {
  Texts out;
  for (const char* k : keys) out.push_back(Localization::Text(k));
  return out;
}

// The radio's time for one text: grow 1 s, hold 0.45 sqrt(length) s, shrink 0.5 s.
double RadioSeconds(const std::string& text) {
  // A message of length 16 takes 1.5 + 0.45 * 4 = 3.3 s. The tests that use this allow a few
  // frames either way, since a wait ends on a whole frame.
  return 1.5 + 0.45 * std::sqrt(static_cast<double>(RadioMessages::MessageLength(text)));
}

class GameManagerTest : public test::RuntimeTest {
 protected:
  // The defaults most tests build on: a 120 s shift, two timetables, calm weather alone, and both
  // tutorials off so that the game draws its numbers in the order of PlainDraws. Tests change
  // these before Build.
  GameManagerTest() {
    status.gameTime = 120;
    status.gameScore = &score;
    status.productivityDecreaseRate = 0.02f;
    profile.tutorialOn = false;
    profile.expertTutorialOn = false;
    storm.windSpeed = WeatherSO::windSpeeds::gale;
    timetables = {&morning, &evening};
    weathers = {&calm};
    // Runs for each copy the manager's pool makes. The text sits on a child object, so the label
    // component on the root is handed a pointer to it.
    labelTemplate = Template("ScoreLabel", [](Transform* parent) -> SceneObject& {
      SceneObject& root = NewObject("ScoreLabel", parent);
      TextLabel& text = NewObject("text", &root.transform()).AddComponent<TextLabel>();
      root.AddComponent<InGameScoreParticle>().text = &text;
      return root;
    });
    Watch();
  }
  // The assets are members of this class and are destroyed before the base class that holds the
  // runtime, so the scene has to go here, while they still exist. The observers capture `this` and
  // must be removed before the fixture dies.
  ~GameManagerTest() override {
    rt.ResetScene();  // the manager reads the assets below while it is disabled
    Unwatch();
  }

  // The runtime's data folder, trace and observers, which record into this fixture.
  void Watch() {
    // The manager saves the profile: into a folder of this test, never the player's own.
    Device::SetPersistentDataPath(dataDir);
    Trace::Open(tracePath);
    // The status is read at the moment of the raise, so a record shows what a listener would have
    // seen, not how the frame ended. It reads the fixture's own `status`, even if the manager was
    // built on another asset.
    EventBus::SetRaiseObserver([this](const GameEvent& e) {
      events.push_back({Time::frameCount(), e.Name(), status.normalizedGameTime(), status.remainingGameTime(),
                        radio && radio->showingMessage, status.timetableIndex, status.timetable, status.weather});
    });
    FSMTrace::SetObserver([this](const char* actor, const char* state) {
      states.push_back({Time::frameCount(), actor, state});
    });
  }
  void Unwatch() {
    EventBus::SetRaiseObserver({});
    FSMTrace::SetObserver({});
    Trace::Close();
  }

  // A fresh game and records, for the next case of a table.
  void Reset() {
    rt.ResetScene();  // the manager reads the assets below while it is disabled
    Unwatch();
    // The assets keep their values across this call: status, score, profile and the two lists are
    // not touched. A case therefore sets each field it depends on again, after Reset and before
    // Build.
    FreshRuntime();
    // These pointed into the scene just torn down. `radio` has to be null before Watch, because
    // the event observer and Step follow it whenever it is set.
    radio = nullptr;
    gm = nullptr;
    music = nullptr;
    events.clear();
    states.clear();
    samples.clear();
    Watch();
  }

  // The scene: the radio and the manager, woken together as a scene build does.
  GameManager& Build(bool skipGameCore = false, bool withMusic = false, GameStatusSO* statusAsset = nullptr) {
    // Objects added within this scope wake when it closes, so the manager finds the lists, radio,
    // status and profile already filled in although they are assigned after AddComponent.
    BuildScope build(rt.scene());
    SceneObject& r = NewObject("Radio");
    radio = &r.AddComponent<RadioMessages>();
    radio->radiobubbleSmall = MakeBubble("BubbleSmall");
    radio->radiobubbleBig = MakeBubble("BubbleBig");
    SceneObject& o = NewObject("GameManager");
    o.transform().SetPosition({40, -30, 0});
    // The manager is not handed this source; sharing its object is the one link made here. It is
    // added first, so it is there when the manager wakes.
    if (withMusic) music = &o.AddComponent<AudioSource>();
    gm = &o.AddComponent<GameManager>();
    gm->timetables = timetables;
    gm->weathers = weathers;
    gm->radio = radio;
    // With an asset of its own a test must read that asset directly: the samples and event records
    // go on reading the fixture's `status`.
    gm->gameStatus = statusAsset ? statusAsset : &status;
    gm->playerProfile = &profile;
    gm->skipGameCore = skipGameCore;
    gm->scoreTemplate = labelTemplate;
    return *gm;
  }
  // A view manager and a plain view for the end of the game.
  StateView& AddScoreView() {
    // Call this after Build, since it stores the view in `gm`. The view is placed under the object
    // with the view manager.
    SceneObject& menus = NewObject("Menus");
    menus.AddComponent<StateViewManager>();
    StateView& view = NewObject("ScoreView", &menus.transform()).AddComponent<StateView>();
    gm->scoreView = &view;
    return view;
  }
  // Returns the bubble's root, with its label on a child UiRect. The radio is given this transform
  // and no direct pointer to the label.
  Transform* MakeBubble(const char* name) {
    SceneObject& bubble = NewObject(name);
    rt.scene().CreateObject<UiRect>("Text", &bubble.transform()).AddComponent<TextLabel>();
    return &bubble.transform();
  }

  // Runs one frame and records the world after it. Frames run in another way leave no sample, and
  // SampleAt would return null for them.
  void Step() {
    rt.RunFrame(kDt);
    samples.push_back({rt.clock().frameCount, status.normalizedGameTime(), status.remainingGameTime(),
                       status.productivityLevel, status.gameSpeed, radio && radio->showingMessage});
  }
  // Tests the condition before each frame and once more after the last, so it returns at once if
  // the condition already holds, and a condition met on the final frame counts. A limit of 60 s is
  // 60 * 32 = 1920 frames.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // The condition is never met, so the whole time runs: one second is 32 frames and 32 samples.
  void RunSeconds(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  // The limit of 400 s leaves room for the intro messages, a 120 s shift and the closing message;
  // a game that hangs makes this return false.
  bool RunUntilGameOver(double seconds = 400) {
    return RunUntil([] { return GameManager::IsGameOver(); }, seconds);
  }
  // Searches the whole record, so an event raised earlier in the game ends the wait at once. When
  // it does wait, the frame that raised the event has run to its end, and values read afterwards
  // include the rest of that frame's work.
  bool RunUntilEvent(const std::string& name, double seconds = 60) {
    return RunUntil([&] { return Event(name) != nullptr; }, seconds);
  }

  // The nth event of that name, counted from zero, or null if there are fewer. The pointer leads
  // into `events`, so it is no longer valid once another event is recorded or Reset clears the
  // list.
  const EventRecord* Event(const std::string& name, size_t nth = 0) const {
    for (const auto& e : events) {
      // `nth` counts down on matching names alone, because the name is tested first. With nth = 1
      // the first match is passed over and the second is returned.
      if (e.name == name && nth-- == 0) return &e;
    }
    return nullptr;
  }
  size_t EventCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.name == name; }));
  }
  // The game manager's states (the score view and its manager are actors too).
  Texts StateNames(const std::string& actor = "GameManager") const {
    // Repeated entries stay in the list, in order, so a test sees a state that was entered twice,
    // as when a ship leaves and docks.
    Texts out;
    for (const auto& s : states) {
      if (s.actor == actor) out.push_back(s.state);
    }
    return out;
  }
  // The frame the actor first entered the state; later entries are ignored. Zero means that it did
  // not enter it.
  uint64_t StateFrame(const std::string& state, const std::string& actor = "GameManager") const {
    for (const auto& s : states) {
      if (s.actor == actor && s.state == state) return s.frame;
    }
    return 0;
  }
  // Reads the trace from the start on every call, one JSON object a line, and skips lines without
  // a radio entry. It may be called during the game and returns what has been written so far.
  std::vector<RadioRecord> Radio() const {
    std::vector<RadioRecord> out;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j.contains("radio")) out.push_back({j["frame"].get<uint64_t>(), j["radio"].get<std::string>()});
    }
    return out;
  }
  Texts RadioTexts() const {
    Texts out;
    for (const auto& r : Radio()) out.push_back(r.text);
    return out;
  }
  // Null for a frame that Step did not record, so callers check before reading. The pointer is
  // good until the next Step adds a sample.
  const Sample* SampleAt(uint64_t frame) const {
    for (const auto& s : samples) {
      if (s.frame == frame) return &s;
    }
    return nullptr;
  }
  // The frame counts are unsigned, so `to` must not lie before `from`. From frame 10 to frame 42
  // is 32 frames, one second.
  double Seconds(uint64_t from, uint64_t to) const { return static_cast<double>(to - from) * kDt; }

  // The first seed whose plain draws satisfy `want`.
  uint32_t FindSeed(const std::function<bool(const Draws&)>& want, bool gale = false) const {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
      if (want(PlainDraws(seed, static_cast<int>(timetables.size()), static_cast<int>(weathers.size()), gale))) {
        return seed;
      }
    }
    // Marks the test as failed but does not stop it; the caller goes on with seed 0.
    ADD_FAILURE() << "no seed found";
    return 0;
  }
  // Call it last before Build: the second seeding puts the generator back to the start of the
  // sequence, and anything drawn in between would shift the game's numbers. The returned draws are
  // what the game is expected to make.
  Draws Prepare(uint32_t seed, bool gale = false) {
    Draws d = PlainDraws(seed, static_cast<int>(timetables.size()), static_cast<int>(weathers.size()), gale);
    Random::Seed(seed);
    return d;
  }

  test::TempFolder folder{"qs_game_manager_"};  // its own: ctest runs the cases side by side
  // Members are initialised in the order of their declaration, so this path and the data folder
  // have to stay below `folder`.
  const std::string tracePath = folder.In("trace.jsonl");
  const std::string dataDir = folder.str();
  GameStatusSO status;
  GameScoreSO score;
  PlayerProfileSO profile;
  // The default list leaves out `night`, and the default weathers leave out `storm`; tests that
  // want them set the lists themselves.
  TimetableSO morning, evening, night;
  WeatherSO calm, storm;
  std::vector<TimetableSO*> timetables;
  std::vector<WeatherSO*> weathers;
  Template labelTemplate;
  // Owned by the scene, not by the fixture. They are set by Build, or by a test that builds its
  // own scene, and are of no use after ResetScene.
  RadioMessages* radio = nullptr;
  GameManager* gm = nullptr;
  AudioSource* music = nullptr;

  std::vector<EventRecord> events;
  std::vector<StateRecord> states;
  std::vector<Sample> samples;
};

// ---------------------------------------------------------------------------------------
// Creation and the first frame

TEST_F(GameManagerTest, CreationPreparesTheShiftAndTheFirstFrameInitialisesTheGame) {
  // Leftovers from an earlier game, all different from a fresh game's values, so that a field the
  // manager does not reset shows up below.
  status.SetRemainingGameTime(7);
  status.completedShips = 3;
  status.gameSpeed = 2.5f;
  score.perfectDrops = 4;
  score.goodDrops = 3;
  score.normalDrops = 2;
  score.hits = 1;
  timetables = {&morning, &evening, &night};
  weathers = {&calm, &storm};
  // Both indices are the last of their lists, and neither is zero: a manager that ignored the draw
  // and took the first entry would fail.
  const uint32_t seed = FindSeed([](const Draws& d) { return d.timetable == 2 && d.weather == 1 && d.campaign; });
  Prepare(seed);
  LogCapture logs;
  Build();

  EXPECT_EQ(status.timetableIndex, 2);
  EXPECT_EQ(status.timetable, &night);
  EXPECT_EQ(status.weather, &storm);
  EXPECT_TRUE(status.isONGCampaign);
  EXPECT_TRUE(logs.Contains("Start at 2", LogLevel::Info));
  EXPECT_EQ(status.remainingGameTime(), 120.0f);
  EXPECT_EQ(status.normalizedGameTime(), 0.0f);
  EXPECT_EQ(status.completedShips, 0);
  EXPECT_EQ(score.perfectDrops + score.goodDrops + score.normalDrops + score.hits, 0);
  EXPECT_TRUE(events.empty());  // nothing is raised before the first frame

  Step();
  // Stops the test here if the count is wrong, since the next line reads the first element.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "GameEvent_GameInitialized");
  EXPECT_EQ(status.gameSpeed, 1.0f);
  // The intro starts one frame after the first, as every state machine does.
  EXPECT_EQ(StateNames(), (Texts{"intro"}));
  EXPECT_TRUE(RadioTexts().empty());
  Step();
  EXPECT_EQ(RadioTexts(), Localised({"StartShift"}));
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states[0].actor, "GameManager");
}

TEST_F(GameManagerTest, EmptyListsAreLoggedAndLeaveTheirFieldsUnset) {
  struct Case {
    bool timetables;
    bool weathers;
  };
  // The fourth combination, both lists filled, is the ordinary game of the other tests.
  for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::string("timetables ") + (c.timetables ? "yes" : "no") + ", weathers " +
                 (c.weathers ? "yes" : "no"));
    Reset();
    // The status outlives Reset and may still point at assets from the case before, which would
    // hide a field that was left unset.
    status.timetable = nullptr;
    status.weather = nullptr;
    timetables = c.timetables ? std::vector<TimetableSO*>{&morning} : std::vector<TimetableSO*>{};
    weathers = c.weathers ? std::vector<WeatherSO*>{&calm} : std::vector<WeatherSO*>{};
    LogCapture logs;
    Build(true);
    EXPECT_EQ(logs.Contains("No timetables configured", LogLevel::Error), !c.timetables);
    EXPECT_EQ(logs.Contains("No weathers configured", LogLevel::Error), !c.weathers);
    EXPECT_EQ(status.timetable, c.timetables ? &morning : nullptr);
    EXPECT_EQ(status.weather, c.weathers ? &calm : nullptr);
  }
}

TEST_F(GameManagerTest, WithoutGameStatusTheManagerLogsAndStaysOut) {
  LogCapture logs;
  {
    // Built by hand, because Build falls back to the fixture's status when it is given none.
    BuildScope build(rt.scene());
    gm = &NewObject("GameManager").AddComponent<GameManager>();
    gm->timetables = timetables;
    gm->weathers = weathers;
    gm->playerProfile = &profile;
    gm->scoreTemplate = labelTemplate;
  }
  RunSeconds(2);
  const GameEvent_Score e(1, 25, glm::vec3(0));
  EventBus::Raise(e);
  // One error in total, although two seconds of frames and a score event have passed: the problem
  // is reported once, not on each frame.
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("GameManager has no gameStatus; the game cannot run", LogLevel::Error));
  EXPECT_EQ(events.size(), 1u);  // only the score event raised above
  EXPECT_TRUE(states.empty());
}

TEST_F(GameManagerTest, AnExpertShiftChangeWithoutTimetablesKeepsPlaying) {
  status.expertMode = true;
  status.gameTime = 5;
  // With no drain, productivity cannot end the expert game, so the clock alone drives what
  // happens.
  status.productivityDecreaseRate = 0;
  timetables = {};
  Random::Seed(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  LogCapture logs;
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  // The shift's time runs out after 5 s and the next shift starts, with nothing to walk.
  RunSeconds(6);
  EXPECT_EQ(gm->currentState(), State::ingameExpertMode);
  // Six seconds hold one change, at about 5 s; the next would come at about 10 s. A clock that was
  // not refilled would change shift again and again.
  EXPECT_EQ(EventCount("GameEvent_ExpertModeShiftChange"), 1u);
  EXPECT_EQ(status.timetable, nullptr);
  EXPECT_LT(status.normalizedGameTime(), 1.0f);
  EXPECT_TRUE(logs.Contains("No timetables configured", LogLevel::Error));
}

TEST_F(GameManagerTest, AShiftLengthThatIsNotPositiveIsLoggedAndTheDefaultIsPlayed) {
  struct Case {
    const char* name;
    float gameTime;
  };
  const Case cases[] = {{"zero", 0.0f},
                        {"negative", -30.0f},
                        {"not a number", std::nanf("")},
                        {"infinite", std::numeric_limits<float>::infinity()}};
  // One seed serves all the cases because the list sizes do not change between them; Prepare
  // starts it afresh for each.
  const uint32_t seed = FindSeed([](const Draws& d) { return !d.campaign && !d.late; });
  for (const Case& c : cases) {
    for (bool expert : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (expert ? ", expert game" : ", normal game"));
      Reset();
      // The asset is registered under its name so that the error can be checked for the asset's
      // file path. Ownership passes to Resources, and the returned pointer is used from here on.
      GameStatusSO* asset = Resources::Register("GameStatus", std::make_unique<GameStatusSO>());
      asset->gameTime = c.gameTime;
      asset->gameScore = &score;
      asset->expertMode = expert;
      asset->productivityDecreaseRate = 0;  // the expert game never ends by itself
      Prepare(seed);
      LogCapture logs;
      Build(false, false, asset);
      ASSERT_EQ(logs.Count(LogLevel::Error), 1);
      EXPECT_TRUE(logs.Contains(AssetStore::FilePath("GameStatus"), LogLevel::Error));
      EXPECT_TRUE(logs.Contains("gameTime", LogLevel::Error));
      EXPECT_EQ(asset->gameTime, GameStatusSO::DEFAULT_GAME_TIME);

      ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
      const uint64_t start = Event("GameEvent_GameStart")->frame;
      RunSeconds(60);
      // Half of the default 120 s. The value is read from the asset, since the event records and
      // samples describe the fixture's status. The tolerance of 0.01 is 1.2 s.
      EXPECT_NEAR(asset->normalizedGameTime(), 0.5f, 0.01f);
      if (expert) {
        // The shift changes once its default length has passed, not at every frame or never.
        ASSERT_TRUE(RunUntilEvent("GameEvent_ExpertModeShiftChange", 70));
        EXPECT_NEAR(Seconds(start, Event("GameEvent_ExpertModeShiftChange")->frame), 120.0, 2 * kDt);
        EXPECT_EQ(EventCount("GameEvent_ExpertModeShiftChange"), 1u);
      } else {
        ASSERT_TRUE(RunUntilEvent("GameEvent_GameOver", 70));
        EXPECT_NEAR(Seconds(start, Event("GameEvent_GameOver")->frame), 120.0, 2 * kDt);
      }
    }
  }
}

TEST_F(GameManagerTest, SkipGameCoreInitialisesButNeverStartsTheMachine) {
  Build(true);
  RunSeconds(10);
  EXPECT_EQ(EventCount("GameEvent_GameInitialized"), 1u);
  // GameInitialized is the whole record: no start, no end and no change of shift.
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(states.empty());
  EXPECT_TRUE(RadioTexts().empty());
  EXPECT_EQ(status.remainingGameTime(), 120.0f);  // no clock runs
}

TEST_F(GameManagerTest, MusicVolumeFollowsTheProfile) {
  for (bool mute : {true, false}) {
    SCOPED_TRACE(mute ? "muted" : "not muted");
    Reset();
    // Set before Build, because the volume is checked right after it, with no frame run.
    profile.muteMusic = mute;
    Build(true, true);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->volume, mute ? 0.0f : 1.0f);
  }
}

// ---------------------------------------------------------------------------------------
// The intro

TEST_F(GameManagerTest, IntroMessagesFollowTheProfile) {
  struct Case {
    const char* name;
    bool tutorialOn;
    bool expertTutorialOn;
    bool expertMode;
    // The seed's draws (none: the tutorial's own trap below).
    std::function<bool(const Draws&)> draws;
    // Texts that are already localised, in the order they must be heard. The whole list is
    // compared, so a message too many fails as surely as one missing.
    Texts keys;
    const char* next;
    // A late start leaves 90 of the 120 s, so the clock already stands at 30 / 120 = 0.25 when
    // play begins.
    float startProgress;
    bool campaign;
    bool invertYAxisOn = true;  // the setting of a new profile
  };
  // ... so a campaign message or a late start that comes by mistake shows.
  auto trap = [](const Draws& d) { return d.campaign && d.late; };
  const std::vector<Case> cases = {
      // The first hint names the direction that lowers with the player's vertical setting.
      {"tutorial", true, true, false, nullptr, Localised({"StartShift", "TutorialVerticalInverted"}), "ingame", 0.0f,
       false},
      {"tutorial, vertical not inverted", true, true, false, nullptr, Localised({"StartShift", "TutorialVertical"}),
       "ingame", 0.0f, false, false},
      {"expert tutorial, expert game", false, true, true, trap,
       Localised({"StartShift", "TutorialExpert1", "TutorialExpert2"}), "ingameExpertMode", 0.0f, true},
      {"expert tutorial, normal game", false, true, false, trap,
       Localised({"StartShift", "TutorialExpert1", "TutorialExpert2"}), "ingame", 0.0f, true},
      {"campaign, late", false, false, false, trap, Localised({"StartShift", "ONGCampaign", "YouAreLate"}), "ingame",
       0.25f, true},
      {"late", false, false, false, [](const Draws& d) { return !d.campaign && d.late; },
       Localised({"StartShift", "YouAreLate"}), "ingame", 0.25f, false},
      {"on time, expert game", false, false, true, [](const Draws& d) { return !d.campaign && !d.late; },
       Localised({"StartShift"}), "ingameExpertMode", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    profile.tutorialOn = c.tutorialOn;
    profile.expertTutorialOn = c.expertTutorialOn;
    profile.invertYAxisOn = c.invertYAxisOn;
    status.expertMode = c.expertMode;
    // An empty std::function counts as false, which sends the tutorial cases to the seed search
    // below.
    if (c.draws) {
      Prepare(FindSeed(c.draws));
    } else {
      // A tutorial game draws timetable and weather only: the next two raw draws, which a
      // wrong campaign or late-start draw would take, are both below 0.1.
      uint32_t seed = 1;
      // The two Range calls repeat the manager's draws for two timetables and one weather, so
      // their limits must follow the list sizes set in the constructor. Values below 0.1 pass both
      // the campaign's limit of 0.25 and the late start's 0.1.
      for (; seed < 100000; ++seed) {
        Random::Seed(seed);
        Random::Range(0, 2);
        Random::Range(0, 1);
        if (Random::value() < 0.1f && Random::value() < 0.1f) break;
      }
      Random::Seed(seed);
    }
    Build();
    ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
    EXPECT_EQ(RadioTexts(), c.keys);
    EXPECT_EQ(StateNames(), (Texts{"intro", c.next}));
    const EventRecord* start = Event("GameEvent_GameStart");
    EXPECT_EQ(start->progress, c.startProgress);
    EXPECT_FALSE(start->radioBusy);  // the intro waited for every message
    // The flag follows the draw even where its message is not spoken: the expert tutorial cases
    // expect true without an ONGCampaign text. In a tutorial game nothing is drawn for it and it
    // stays false.
    EXPECT_EQ(status.isONGCampaign, c.campaign);
    // The expert tutorial is shown once; the tutorial game leaves the flag alone.
    EXPECT_EQ(profile.expertTutorialOn, c.tutorialOn && c.expertTutorialOn);
  }
}

TEST_F(GameManagerTest, TheExpertTutorialIsShownOnceAndTheProfileFileKnowsIt) {
  profile.expertTutorialOn = true;
  // A seed whose games would be late, so a game that skips the tutorial shows it.
  const uint32_t seed = FindSeed([](const Draws& d) { return !d.campaign && d.late; });
  // The tutorial game gets the late seed too, yet must not say YouAreLate; the same seed in the
  // second game must.
  Prepare(seed);
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  EXPECT_EQ(RadioTexts(), Localised({"StartShift", "TutorialExpert1", "TutorialExpert2"}));
  // Saved when the flag changed, long before the game ends.
  PlayerProfileSO onDisk;
  // Load reads from the data folder set in Watch. The isLoaded check that follows keeps a missing
  // file from passing as a profile with default values.
  onDisk.Load();
  ASSERT_TRUE(onDisk.isLoaded());
  EXPECT_FALSE(onDisk.expertTutorialOn);

  // The next game of another run starts from the file: no tutorial, and it may start late.
  Reset();
  // The second game gets what was on disk, not what is in memory, so a flag that was changed but
  // not saved would bring the tutorial back.
  profile = onDisk;
  Prepare(seed);
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  EXPECT_EQ(RadioTexts(), Localised({"StartShift", "YouAreLate"}));
}

TEST_F(GameManagerTest, TheProfileIsSavedWhenTheGameEnds) {
  status.gameTime = 4;
  Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  // Changed during play by someone who does not save (the online flags, say).
  profile.synced = false;
  profile.nickname = "Ana";
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameOver"));
  PlayerProfileSO onDisk;
  onDisk.Load();
  ASSERT_TRUE(onDisk.isLoaded());
  EXPECT_EQ(onDisk.ToFileText(), profile.ToFileText());
}

// ---------------------------------------------------------------------------------------
// The timed shift

TEST_F(GameManagerTest, ANormalShiftRunsItsTimeThenEndsWithTimeIsUp) {
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late start" : "on time");
    Reset();
    Prepare(FindSeed([late](const Draws& d) { return !d.campaign && d.late == late; }));
    Build();
    StateView& scoreView = AddScoreView();
    // Stops on the first frame that finds the game over, which is why the last sample below can
    // stand for that frame.
    ASSERT_TRUE(RunUntilGameOver());

    EXPECT_EQ(StateNames(), (Texts{"intro", "ingame", "outgame"}));
    const EventRecord* start = Event("GameEvent_GameStart");
    const EventRecord* over = Event("GameEvent_GameOver");
    ASSERT_TRUE(start && over);
    // 120 s of play, 90 after a late start.
    EXPECT_NEAR(Seconds(start->frame, StateFrame("outgame")), late ? 90.0 : 120.0, 2 * kDt);
    // A late start ends at full progress too: it moves the beginning of the clock, not its end.
    EXPECT_EQ(over->progress, 1.0f);
    EXPECT_EQ(over->remaining, 0.0f);
    EXPECT_EQ(RadioTexts().back(), Localization::Text("TimeIsUp"));
    // The score view opens once, when "TimeIsUp" has gone, and then the game is over.
    const Texts viewStates = StateNames("ScoreView");
    EXPECT_EQ(std::count(viewStates.begin(), viewStates.end(), "open"), 1);
    const uint64_t overFrame = samples.back().frame;
    const uint64_t openedFrame = StateFrame("open", "ScoreView");
    EXPECT_FALSE(samples.back().radioBusy);
    // Counted from the last radio line, which is TimeIsUp: the view has to wait until that message
    // has been shown in full, less two frames for rounding.
    EXPECT_GE(Seconds(Radio().back().frame, openedFrame), RadioSeconds(Localization::Text("TimeIsUp")) - 2 * kDt);
    EXPECT_LE(openedFrame, overFrame);
    EXPECT_LE(overFrame - openedFrame, 2u) << "the game is over as soon as the score view has the screen";
    EXPECT_EQ(StateViewManager::instance()->currentView(), &scoreView);

    // Nothing more happens in this scene.
    const size_t eventCount = events.size();
    RunSeconds(5);
    EXPECT_EQ(events.size(), eventCount);
    EXPECT_EQ(StateNames().size(), 3u);
    // The list ends with `execute`: the view opened once and was neither closed nor opened again.
    EXPECT_EQ(StateNames("ScoreView"), (Texts{"open", "execute"}));
    EXPECT_EQ(gm->currentState(), State::outgame);
  }
}

TEST_F(GameManagerTest, TheClockStandsStillWhilePaused) {
  Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  RunSeconds(1);
  const float before = status.remainingGameTime();
  // Frames go on running while the scale is zero; what stops is the game's time. The scale is set
  // back to 1 below so that the clock can be seen to carry on from where it stood.
  Time::SetTimeScale(0);
  RunSeconds(3);
  EXPECT_EQ(status.remainingGameTime(), before);
  Time::SetTimeScale(1);
  RunSeconds(1);
  // Exactly one second less: 32 frames of 1/32 s add up without rounding, and the paused frames
  // took nothing.
  EXPECT_EQ(status.remainingGameTime(), before - 1.0f);
}

TEST_F(GameManagerTest, AGaleMayEndTheShiftAfterThreeQuartersWithUglyTime) {
  // With one weather in the list the draw can pick nothing but the gale. Both FindSeed and Prepare
  // are then told of it, so that their sequence includes the extra draw for the early end.
  weathers = {&storm};
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "ends early" : "full shift");
    Reset();
    Prepare(FindSeed([abort](const Draws& d) { return !d.campaign && !d.late && d.abort == abort; }, true), true);
    Build();
    ASSERT_TRUE(RunUntilGameOver());
    const Texts radioTexts = RadioTexts();
    const auto ugly = std::find(radioTexts.begin(), radioTexts.end(), Localization::Text("UglyTime"));
    const uint64_t start = Event("GameEvent_GameStart")->frame;
    const uint64_t end = StateFrame("outgame");
    if (!abort) {
      EXPECT_EQ(ugly, radioTexts.end());
      EXPECT_NEAR(Seconds(start, end), 120.0, 2 * kDt);
      continue;
    }
    ASSERT_NE(ugly, radioTexts.end());
    // RadioTexts keeps the order of Radio, so the position found in one is valid in the other.
    const RadioRecord uglyLine = Radio()[static_cast<size_t>(ugly - radioTexts.begin())];
    // The time drops to zero on the frame progress first passes 3/4, and the radio speaks.
    const Sample* at = SampleAt(uglyLine.frame);
    const Sample* before = SampleAt(uglyLine.frame - 1);
    ASSERT_TRUE(at && before);
    EXPECT_EQ(at->remaining, 0.0f);
    EXPECT_EQ(at->progress, 1.0f);
    EXPECT_LE(before->progress, 0.75f);
    // Together with the line above this holds the last ordinary frame within two frames below 3/4.
    // On a 120 s shift that point is at 90 s, and one frame moves progress by about 0.00026.
    EXPECT_GT(before->progress, 0.75f - 2 * kFrame / 120);
    // The shift ends right after the message, not before.
    const double shown = Seconds(uglyLine.frame, end);
    EXPECT_GE(shown, RadioSeconds(uglyLine.text) - kDt);
    EXPECT_LE(shown, RadioSeconds(uglyLine.text) + 3 * kDt);
    for (const Sample& s : samples) {
      // Once cut, the time stays at zero for the rest of the run; it neither starts again nor
      // falls below zero.
      if (s.frame >= uglyLine.frame) {
        EXPECT_EQ(s.remaining, 0.0f) << "frame " << s.frame;
      }
    }
    EXPECT_EQ(radioTexts.back(), Localization::Text("TimeIsUp"));
  }
}

TEST_F(GameManagerTest, UnionChatterComesOnceAfterThirtyPercentAndTheClockGoesOn) {
  // The draws are kept because the digit of the chatter key is checked against them below.
  const Draws d = Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilGameOver());
  std::vector<RadioRecord> chatter;
  Texts unionTexts;
  // All eight texts are collected, as the digit is drawn from 0 to 7. Another union message, or a
  // second one, is then found as well.
  for (int k = 0; k < 8; ++k) unionTexts.push_back(Localization::Text("union" + std::to_string(k)));
  for (const RadioRecord& r : Radio()) {
    if (std::find(unionTexts.begin(), unionTexts.end(), r.text) != unionTexts.end()) chatter.push_back(r);
  }
  ASSERT_EQ(chatter.size(), 1u);
  // The key's digit is the draw after the late-start draw (calm weather draws no gale end).
  EXPECT_EQ(chatter[0].text, Localization::Text("union" + std::to_string(d.chatter)));
  const Sample* at = SampleAt(chatter[0].frame);
  const Sample* before = SampleAt(chatter[0].frame - 1);
  ASSERT_TRUE(at && before);
  // This sample and the one before it lie on either side of 30 percent, which is 36 s into a 120 s
  // shift.
  EXPECT_GT(at->progress, 0.3f);
  EXPECT_LE(before->progress, 0.3f);
  // While it is on the radio the shift runs on, frame by frame.
  int shownFrames = 0;
  // Starts at one because each sample is compared with the one before it. Frames up to the chatter
  // are passed over, and the first frame with a free radio ends the count.
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i].frame <= chatter[0].frame) continue;
    if (!samples[i].radioBusy) break;
    ++shownFrames;
    EXPECT_EQ(samples[i].remaining, samples[i - 1].remaining - kFrame) << "frame " << samples[i].frame;
  }
  // Without this check the loop could leave after no frames at all and prove nothing. The count is
  // turned into seconds by measuring from frame zero.
  EXPECT_GE(Seconds(0, static_cast<uint64_t>(shownFrames)), RadioSeconds(chatter[0].text) - 2 * kDt);
}

// ---------------------------------------------------------------------------------------
// Expert mode

TEST_F(GameManagerTest, ExpertShiftsWalkTheTimetablesAndNeverEndByTime) {
  status.expertMode = true;
  status.gameTime = 10;
  status.productivityDecreaseRate = 0;
  timetables = {&morning, &evening, &night};
  weathers = {&calm, &storm};
  // Starting at index 1 of three makes the walk wrap round early: the changes must give 2, 0, 1
  // and 2.
  const Draws d = Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late && d.timetable == 1; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  // Long enough for the changes at 10, 20, 30 and 40 s, and short of the fifth at 50 s.
  RunSeconds(45);

  EXPECT_EQ(gm->currentState(), State::ingameExpertMode);
  EXPECT_FALSE(GameManager::IsGameOver());
  EXPECT_EQ(EventCount("GameEvent_GameOver"), 0u);
  ASSERT_EQ(EventCount("GameEvent_ExpertModeShiftChange"), 4u);
  const uint64_t startFrame = Event("GameEvent_GameStart")->frame;
  int expected = d.timetable;
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("shift change " + std::to_string(i));
    const EventRecord* change = Event("GameEvent_ExpertModeShiftChange", i);
    expected = (expected + 1) % 3;
    EXPECT_EQ(change->timetableIndex, expected);
    EXPECT_EQ(change->timetable, timetables[static_cast<size_t>(expected)]);
    // The new weather is drawn at random and these draws are not predicted, so the check is that
    // it comes from the list.
    EXPECT_TRUE(change->weather == &calm || change->weather == &storm);
    // Fresh time at once, every 10 s.
    EXPECT_EQ(change->progress, 0.0f);
    EXPECT_EQ(change->remaining, 10.0f);
    EXPECT_NEAR(Seconds(startFrame, change->frame), 10.0 * static_cast<double>(i + 1), 2 * kDt);
  }
  // The speed rises by 0.001 a second from 1.5.
  EXPECT_NEAR(status.gameSpeed, 1.5 + 0.001 * Seconds(startFrame, samples.back().frame), 1e-4);
}

TEST_F(GameManagerTest, GameSpeedRisesToThreeAtMost) {
  status.expertMode = true;
  status.productivityDecreaseRate = 0;
  Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  Step();
  // Two frames of rise: the one that raised GameStart and the one just stepped.
  EXPECT_NEAR(status.gameSpeed, 1.5f + 2 * kFrame * 0.001f, 1e-6);
  // Three seconds at 0.001 a second would reach 3.002, so the limit has to cut it off at exactly
  // 3.
  status.gameSpeed = 2.999f;
  RunSeconds(3);
  EXPECT_EQ(status.gameSpeed, 3.0f);
}

TEST_F(GameManagerTest, ProductivityDrainsWithCompletedShipsAndEndsTheExpertGameAtZero) {
  status.expertMode = true;
  status.productivityDecreaseRate = 0.1f;
  status.productivityLevel = 0.3f;  // left over from an earlier game
  Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  // Full at the start; the first frame's drain already ran.
  EXPECT_FLOAT_EQ(status.productivityLevel, 1.0f - 0.1f * kFrame);
  // Set once play has begun, because creating the manager puts the number of ships back to zero.
  status.completedShips = 4;  // ships sailed out: 0.01 more a second
  ASSERT_TRUE(RunUntilGameOver(60));

  const uint64_t start = Event("GameEvent_GameStart")->frame;
  // A full 1.0 drained at 0.1 + 0.01 = 0.11 a second lasts about 9.09 s, far short of the 120 s
  // shift.
  EXPECT_NEAR(Seconds(start, StateFrame("outgame")), 1.0 / 0.11, 2 * kDt);
  EXPECT_EQ(StateNames(), (Texts{"intro", "ingameExpertMode", "outgame"}));
  EXPECT_LT(Event("GameEvent_GameOver")->progress, 1.0f);  // not ended by time
  EXPECT_EQ(status.productivityLevel, 0.0f);
  for (const Sample& s : samples) {
    EXPECT_GE(s.productivity, 0.0f) << "frame " << s.frame;
    EXPECT_LE(s.productivity, 1.0f) << "frame " << s.frame;
  }
  EXPECT_EQ(RadioTexts().back(), Localization::Text("TimeIsUp"));
}

TEST_F(GameManagerTest, AShipSailingOutPausesTheDrainButNotTheClock) {
  status.expertMode = true;
  status.productivityDecreaseRate = 0.05f;
  Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  RunSeconds(1);

  const GameEvent_ShipIsFull full;
  EventBus::Raise(full);
  // The state changes inside Raise, with no frame in between, so the values read below belong to
  // the moment the ship left.
  EXPECT_EQ(gm->currentState(), State::expertModeShipMoving);
  EXPECT_EQ(states.back().state, "expertModeShipMoving");
  const float productivity = status.productivityLevel;
  const float remaining = status.remainingGameTime();
  const float speed = status.gameSpeed;
  RunSeconds(2);
  EXPECT_EQ(status.productivityLevel, productivity);
  // The clock lost exactly the two seconds that ran, while productivity above did not move at all.
  EXPECT_EQ(status.remainingGameTime(), remaining - 2.0f);
  EXPECT_GT(status.gameSpeed, speed);
  EXPECT_EQ(gm->currentState(), State::expertModeShipMoving);  // a sub-state, not a new routine

  const GameEvent_ShipDocked docked;
  EventBus::Raise(docked);
  EXPECT_EQ(gm->currentState(), State::ingameExpertMode);
  RunSeconds(2);
  // The drain resumes from the value it was held at: two seconds at 0.05 take 0.1. Nothing is
  // taken afterwards for the time the ship was moving.
  EXPECT_NEAR(status.productivityLevel, productivity - 2 * 0.05f, 1e-4);
  EXPECT_EQ(StateNames(), (Texts{"intro", "ingameExpertMode", "expertModeShipMoving", "ingameExpertMode"}));
  EXPECT_EQ(EventCount("GameEvent_GameStart"), 1u);  // the expert routine ran on throughout
}

TEST_F(GameManagerTest, ShipEventsChangeNothingInANormalGame) {
  Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  const GameEvent_ShipIsFull full;
  const GameEvent_ShipDocked docked;
  EventBus::Raise(full);
  EXPECT_EQ(gm->currentState(), State::ingame);
  EventBus::Raise(docked);
  EXPECT_EQ(gm->currentState(), State::ingame);
  EXPECT_EQ(StateNames(), (Texts{"intro", "ingame"}));
}

// ---------------------------------------------------------------------------------------
// Score events

TEST_F(GameManagerTest, ScoreEventsCountTheGradeChangeProductivityAndFloatALabel) {
  struct Case {
    int tries;
    int score;
    float gameSpeed;
    float productivity;
    // A pointer to the one counter that must rise, or null for a value of `tries` that has no
    // grade.
    int GameScoreSO::*counter;
    float expectedProductivity;
    const char* label;
  };
  // Full changes are +0.15, +0.1, +0.05 and -0.2, in the order of the grades. At speed 8 they are
  // divided by 8 / 4 = 2, so 0.5 becomes 0.575 after a perfect drop and 0.4 after a hit. At speed
  // 3 the change is still full.
  const std::vector<Case> cases = {
      {1, 25, 1.0f, 0.5f, &GameScoreSO::perfectDrops, 0.65f, "+25"},
      {2, 10, 1.0f, 0.5f, &GameScoreSO::goodDrops, 0.6f, "+10"},
      {3, 5, 1.0f, 0.5f, &GameScoreSO::normalDrops, 0.55f, "+5"},
      {6, 5, 3.0f, 0.5f, &GameScoreSO::normalDrops, 0.55f, "+5"},
      {-1, -15, 1.0f, 0.5f, &GameScoreSO::hits, 0.3f, "-15"},
      {0, 0, 1.0f, 0.5f, nullptr, 0.5f, "0"},
      {-2, 0, 1.0f, 0.5f, nullptr, 0.5f, "0"},
      // Above speed 4 the gains and losses shrink by speed / 4.
      {1, 25, 8.0f, 0.5f, &GameScoreSO::perfectDrops, 0.575f, "+25"},
      {-1, -15, 8.0f, 0.5f, &GameScoreSO::hits, 0.4f, "-15"},
      // Productivity stays in [0, 1].
      {1, 25, 1.0f, 0.95f, &GameScoreSO::perfectDrops, 1.0f, "+25"},
      {-1, -15, 1.0f, 0.1f, &GameScoreSO::hits, 0.0f, "-15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tries " + std::to_string(c.tries) + ", speed " + std::to_string(c.gameSpeed) + ", from " +
                 std::to_string(c.productivity));
    Reset();
    // The state machine does not run here, so no drain mixes with the change the event makes.
    Build(true);
    Step();
    // Set after the first frame, by which time the manager has put the speed back to 1; set any
    // earlier, the value would be lost.
    status.gameSpeed = c.gameSpeed;
    status.productivityLevel = c.productivity;
    const glm::vec3 point(12, 140, 0);
    const GameEvent_Score e(c.tries, c.score, point);
    EventBus::Raise(e);

    for (int GameScoreSO::*counter :
         {&GameScoreSO::perfectDrops, &GameScoreSO::goodDrops, &GameScoreSO::normalDrops, &GameScoreSO::hits}) {
      // A null counter equals none of the four, so all of them must be zero. Creating the manager
      // cleared what the previous case had counted.
      EXPECT_EQ(score.*counter, counter == c.counter ? 1 : 0);
    }
    EXPECT_NEAR(status.productivityLevel, c.expectedProductivity, 1e-6);
    // One label, under the manager, showing the points where they were scored.
    std::vector<InGameScoreParticle*> labels = FindObjectsOfType<InGameScoreParticle>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->transform().parent(), &gm->transform());
    ASSERT_TRUE(labels[0]->text);
    EXPECT_EQ(labels[0]->text->text, c.label);
    // No frame has run since the raise, so this is where the label starts: lost points begin
    // offset by SINK_HEIGHT, gained points right at the scoring point.
    const float sink = c.label[0] == '-' ? InGameScoreParticle::SINK_HEIGHT : 0.0f;
    EXPECT_NEAR(labels[0]->transform().position().x, point.x, 1e-4);
    EXPECT_NEAR(labels[0]->transform().position().y, point.y + sink, 1e-4);
  }
}

TEST_F(GameManagerTest, LabelsComeFromAPoolOfFive) {
  Build(true);
  Step();
  // Five raises with no frame between them, so no label can finish and be used again: each needs a
  // copy of its own.
  for (int i = 0; i < 5; ++i) {
    const GameEvent_Score e(1, 25, glm::vec3(0));
    EventBus::Raise(e);
  }
  // With `true` the search includes inactive objects and so counts the whole pool; the next line
  // counts the labels in use. Both are five, so the pool is fully used but has not grown.
  EXPECT_EQ(FindObjectsOfType<InGameScoreParticle>(true).size(), 5u);
  EXPECT_EQ(FindObjectsOfType<InGameScoreParticle>().size(), 5u);
  RunSeconds(2);  // floated and back in the pool
  EXPECT_EQ(FindObjectsOfType<InGameScoreParticle>().size(), 0u);
  const GameEvent_Score again(2, 10, glm::vec3(0));
  EventBus::Raise(again);
  EXPECT_EQ(FindObjectsOfType<InGameScoreParticle>(true).size(), 5u);  // reused, none made
}

TEST_F(GameManagerTest, ADisabledManagerHearsNoScores) {
  Build(true);
  Step();
  gm->SetEnabled(false);
  const GameEvent_Score e(1, 25, glm::vec3(0));
  EventBus::Raise(e);
  EXPECT_EQ(score.perfectDrops, 0);
  gm->SetEnabled(true);
  // The same event again. A count of one afterwards shows that the first raise was dropped, not
  // kept for later.
  EventBus::Raise(e);
  EXPECT_EQ(score.perfectDrops, 1);
}

// ---------------------------------------------------------------------------------------
// The run summary

TEST_F(GameManagerTest, TheSummaryKeepsTheLastGameAfterTheSceneIsGone) {
  status.expertMode = true;
  // Drains fast so the game ends soon: after the three scores productivity is about 0.8, which
  // lasts some 1.6 s.
  status.productivityDecreaseRate = 0.5f;
  Prepare(FindSeed([](const Draws& d) { return !d.campaign && !d.late; }));
  Build();
  ASSERT_TRUE(RunUntilEvent("GameEvent_GameStart"));
  const GameEvent_Score perfect(1, 25, glm::vec3(0));
  const GameEvent_Score good(2, 10, glm::vec3(0));
  const GameEvent_Score hit(-1, -15, glm::vec3(0));
  EventBus::Raise(perfect);
  EventBus::Raise(good);
  EventBus::Raise(hit);
  status.completedShips = 2;
  ASSERT_TRUE(RunUntilGameOver(60));
  // Copied while the game is still there. The summary is filled after ResetScene and must not
  // depend on objects of the scene.
  const float speed = status.gameSpeed;
  rt.ResetScene();

  nlohmann::ordered_json s;
  RunSummary::Fill(s);
  // The total is 25 + 10 - 15 = 20. An ordered_json keeps its keys in sequence and compares them
  // that way, so the order of the fields is checked too.
  EXPECT_EQ(s["score"],
            nlohmann::ordered_json::parse(R"({"normalDrops":0,"goodDrops":1,"perfectDrops":1,"hits":1,"total":20})"));
  ASSERT_TRUE(s.contains("gameStatus"));
  EXPECT_EQ(s["gameStatus"]["expertMode"], true);
  EXPECT_EQ(s["gameStatus"]["completedShips"], 2);
  EXPECT_EQ(s["gameStatus"]["productivityLevel"], 0.0);
  EXPECT_NEAR(s["gameStatus"]["gameSpeed"].get<double>(), speed, 1e-3);
  EXPECT_LT(s["gameStatus"]["normalizedGameTime"].get<double>(), 1.0);
  EXPECT_EQ(s["gameManagerState"], "outgame");
  EXPECT_TRUE(GameManager::IsGameOver());
}

}  // namespace
}  // namespace qs
