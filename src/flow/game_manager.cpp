#include "flow/game_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/landing_grade.h"
#include "core/scoped_listener.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fx_extensions.h"
#include "platform/audio/audio_source.h"
#include "platform/content/asset_store.h"
#include "platform/content/localization.h"
#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/loop/trace.h"
#include "platform/scene/scene_object.h"
#include "ui/floating_score_label.h"
#include "ui/overlay_popup.h"
#include "ui/radio_messages.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"

namespace qs {

namespace {

constexpr float kCampaignChance = 0.25f;
constexpr float kLateStartChance = 0.1f;
constexpr float kLateStartSeconds = 30.0f;
constexpr float kUglyWeatherChance = 0.1f;
constexpr float kUglyWeatherFrom = 0.75f;  // progress after which a gale ends the shift
constexpr float kUnionFrom = 0.3f;         // progress after which the union chatter comes
constexpr int kUnionMessages = 8;          // keys "union0" .. "union7"
constexpr float kExpertStartSpeed = 1.5f;
constexpr float kSpeedGainPerSecond = 0.001f;
constexpr float kMinSpeed = 1.0f;
constexpr float kMaxSpeed = 3.0f;
constexpr float kDrainPerCompletedShip = 0.0025f;
// How long the end of a game waits for the score view to take the screen (real seconds).
constexpr float kScoreViewWait = 5.0f;

// The summary is printed at exit, when the scene (and this component) may be gone, and test
// fixtures build their data assets on the stack: so the summary reads a copy of the values,
// refreshed every frame, rather than the assets themselves.
struct SummarySnapshot {
  bool valid = false;
  int normalDrops = 0;
  int goodDrops = 0;
  int perfectDrops = 0;
  int hits = 0;
  int total = 0;
  float normalizedGameTime = 0;
  bool expertMode = false;
  int completedShips = 0;
  float productivityLevel = 0;
  float gameSpeed = 0;
  std::string state;
};

// Three decimals keep the summary stable across runs and readable.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// The runtime's record of its games: the summary's copy, the game-over flag and the shift the
// command line asked for. It puts its part into the run summary while it lives.
struct RunState {
  SummarySnapshot snapshot;
  bool gameOver = false;
  GameManager::ShiftChoice choice;
  int summaryProvider = 0;

  RunState() {
    summaryProvider = RunSummary::AddProvider([this](nlohmann::ordered_json& out) {
      const SummarySnapshot& s = snapshot;
      if (!s.valid) return;
      out["score"] = {{"normalDrops", s.normalDrops},
                      {"goodDrops", s.goodDrops},
                      {"perfectDrops", s.perfectDrops},
                      {"hits", s.hits},
                      {"total", s.total}};
      out["gameStatus"] = {{"normalizedGameTime", Rounded(s.normalizedGameTime)},
                           {"expertMode", s.expertMode},
                           {"completedShips", s.completedShips},
                           {"productivityLevel", Rounded(s.productivityLevel)},
                           {"gameSpeed", Rounded(s.gameSpeed)}};
      out["gameManagerState"] = s.state;
    });
  }
  ~RunState() { RunSummary::RemoveProvider(summaryProvider); }
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;
};

RunState& Run() { return Runtime::Current().Service<RunState>(); }

}  // namespace

const FSMTable<GameManager, GameManager::state> GameManager::kStates = {
    {state::intro, "intro", &GameManager::intro},
    {state::ingame, "ingame", &GameManager::ingame},
    {state::ingameExpertMode, "ingameExpertMode", &GameManager::ingameExpertMode},
    {state::expertModeShipMoving, "expertModeShipMoving", nullptr},
    {state::outgame, "outgame", &GameManager::outgame},
    {state::gameover, "gameover", nullptr},
};

bool GameManager::IsGameOver() { return Run().gameOver; }

const char* GameManager::VerticalHintKey(const PlayerProfileSO* profile) {
  return profile && profile->invertYAxisOn ? "TutorialVerticalInverted" : "TutorialVertical";
}

bool GameManager::TutorialOn() const { return playerProfile && playerProfile->tutorialOn; }
bool GameManager::ExpertTutorialOn() const { return playerProfile && playerProfile->expertTutorialOn; }

void GameManager::Awake() {
  Run();  // the summary reports this runtime's games from now on
  if (!gameStatus) {
    Log::Error("GameManager has no gameStatus; the game cannot run");
    return;
  }
  if (!playerProfile) Log::Error("GameManager has no playerProfile; playing without tutorial");
  if (!radio) Log::Error("GameManager has no radio; its messages are skipped");

  if (GameScoreSO* score = gameStatus->gameScore) {
    score->Reset();
  } else {
    Log::Error("GameManager: gameStatus has no gameScore; landings are not counted");
  }
  CheckGameTime();
  SetCurrentTimeTable();
  SetCurrentWeather();
  SetONGCampaign();

  if (auto* music = GetComponent<AudioSource>()) {
    music->volume = playerProfile && playerProfile->muteMusic ? 0.0f : 1.0f;
  }
  UpdateSummary();
}

void GameManager::OnEnable() {
  ListenWhileEnabled(this, &GameManager::HandleScore, &GameManager::HandleShipIsFull, &GameManager::HandleShipDocked,
                     &GameManager::HandleSetPause);
}

void GameManager::OnDisable() { UpdateSummary(); }

void GameManager::Start() {
  if (!gameStatus) return;
  InitializeGame();
  if (!skipGameCore) ChangeState(state::intro);
}

void GameManager::LateUpdate() { UpdateSummary(); }

void GameManager::Update() {
  // Escape comes as the input mapping's pause request (HandleSetPause); a window that loses
  // the focus or is minimised is no actuator, so it is read here.
  const InputSystem* input = Runtime::Current().GetSystem<InputSystem>();
  if (input && input->focusLost()) Pause();
}

void GameManager::HandleSetPause(const GameEvent_SetPause& e) {
  if (e.status) Pause();
}

void GameManager::Pause() {
  if (Time::timeScale() == 0) return;  // paused already: the panel is up
  if (OverlayPopup* popup = OverlayPopup::instance()) popup->ShowPause();
}

namespace {
GameManager::ShiftChoice& Choice() { return Run().choice; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void GameManager::SetShiftChoice(ShiftChoice choice) { Choice() = std::move(choice); }

void GameManager::CheckGameTime() {
  const float length = gameStatus->gameTime;
  if (std::isfinite(length) && length > 0) return;
  const std::string name = Resources::NameOf(gameStatus);
  const std::string asset =
      name.empty() ? std::string("The game status asset") : "Data asset " + AssetStore::FilePath(name);
  std::ostringstream text;
  text << asset << ": gameTime is " << length << ", not a positive number of seconds; the shift lasts "
       << GameStatusSO::DEFAULT_GAME_TIME << " s";
  Log::Error(text.str());
  gameStatus->gameTime = GameStatusSO::DEFAULT_GAME_TIME;
}

void GameManager::SetCurrentTimeTable() {
  if (timetables.empty()) {
    Log::Error("No timetables configured");
    return;
  }
  int index = Random::Range(0, static_cast<int>(timetables.size()));
  if (Choice().timetable) {
    if (*Choice().timetable < static_cast<int>(timetables.size())) {
      index = *Choice().timetable;
    } else {
      Log::Error("There is no timetable " + std::to_string(*Choice().timetable) + " (there are " +
                 std::to_string(timetables.size()) + ")");
    }
    Choice().timetable.reset();  // expert mode walks on from it
  }
  gameStatus->timetableIndex = index;
  gameStatus->timetable = timetables[static_cast<size_t>(index)];
  Log::Info("Start at " + std::to_string(index));
  gameStatus->SetRemainingGameTime(gameStatus->gameTime);
  gameStatus->completedShips = 0;
}

void GameManager::SetCurrentWeather() {
  if (weathers.empty()) {
    Log::Error("No weathers configured");
    return;
  }
  gameStatus->weather = weathers[static_cast<size_t>(Random::Range(0, static_cast<int>(weathers.size())))];
  if (!Choice().weather.empty()) {
    const std::string wanted = Lower(Choice().weather);
    std::string known;
    for (WeatherSO* w : weathers) {
      std::string name = Lower(Resources::NameOf(w));
      std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
      if (name == wanted || last == wanted) {
        gameStatus->weather = w;
        return;
      }
      known += (known.empty() ? "" : ", ") + last;
    }
    Log::Error("There is no weather preset '" + Choice().weather + "' (there are: " + known + ")");
  }
}

void GameManager::SetONGCampaign() {
  gameStatus->isONGCampaign = false;
  // A tutorial game is never a campaign game (and draws nothing for it).
  if (!TutorialOn()) gameStatus->isONGCampaign = Random::value() < kCampaignChance;
}

void GameManager::InitializeGame() {
  gameStatus->gameSpeed = 1;
  const GameEvent_GameInitialized initialized(gameStatus, playerProfile);
  EventBus::Raise(initialized);
}

void GameManager::ShiftChanges() {
  if (timetables.empty()) {
    // Nothing to walk; the shift goes on with the timetable it has.
    Log::Error("No timetables configured");
  } else {
    const int count = static_cast<int>(timetables.size());
    const int next = ((gameStatus->timetableIndex + 1) % count + count) % count;
    gameStatus->timetableIndex = next;
    gameStatus->timetable = timetables[static_cast<size_t>(next)];
  }
  gameStatus->SetRemainingGameTime(gameStatus->gameTime);
  SetCurrentWeather();
  SetONGCampaign();
  const GameEvent_ExpertModeShiftChange change;
  EventBus::Raise(change);
}

Routine GameManager::Say(std::string key) {
  if (!radio) co_return;
  // A named local: g++ 12 mishandles a temporary routine inside co_await.
  Routine message = radio->MessageFromRadio(Localization::Text(key));
  co_await message;
}

Routine GameManager::intro() {
  Routine start = Say("StartShift");
  co_await start;
  if (TutorialOn()) {
    Routine hint = Say(VerticalHintKey(playerProfile));
    co_await hint;
  } else if (ExpertTutorialOn()) {
    Routine first = Say("TutorialExpert1");
    co_await first;
    Routine second = Say("TutorialExpert2");
    co_await second;
    // Saved at once: a flag kept in memory only would show the expert tutorial again in
    // every later game (and so never allow a late start or a campaign there).
    playerProfile->expertTutorialOn = false;
    playerProfile->Save();
  } else {
    if (gameStatus->isONGCampaign) {
      Routine campaign = Say("ONGCampaign");
      co_await campaign;
    }
    gameStatus->SetRemainingGameTime(gameStatus->gameTime);
    if (Random::value() < kLateStartChance) {
      gameStatus->SetRemainingGameTime(gameStatus->remainingGameTime() - kLateStartSeconds);
      Routine late = Say("YouAreLate");
      co_await late;
    }
  }
  ChangeState(gameStatus->expertMode ? state::ingameExpertMode : state::ingame);
}

Routine GameManager::ingame() {
  const GameEvent_GameStart started;
  EventBus::Raise(started);
  abortEarly = gameStatus->weather != nullptr && gameStatus->weather->normalizedWindSpeed() == 1.0f &&
               Random::value() < kUglyWeatherChance;
  unionMessage = false;
  for (;;) {
    if (!(gameStatus->normalizedGameTime() < 1.0f)) {
      gameStatus->SetRemainingGameTime(0);
      ChangeState(state::outgame);
      co_return;
    }
    // Scaled time: a paused game stands still.
    gameStatus->SetRemainingGameTime(gameStatus->remainingGameTime() - Time::deltaTime());
    if (abortEarly && gameStatus->normalizedGameTime() > kUglyWeatherFrom) {
      gameStatus->SetRemainingGameTime(0);
      Routine ugly = Say("UglyTime");
      co_await ugly;
    }
    if (gameStatus->normalizedGameTime() > kUnionFrom && !unionMessage) {
      const int n = Random::Range(0, kUnionMessages);
      // Chatter: the shift goes on while it is shown.
      if (radio) StartRoutine(radio->MessageFromRadio(Localization::Text("union" + std::to_string(n))));
      unionMessage = true;
    }
    co_await NextFrame{};
  }
}

Routine GameManager::ingameExpertMode() {
  const GameEvent_GameStart started;
  EventBus::Raise(started);
  gameStatus->productivityLevel = 1;
  gameStatus->gameSpeed = kExpertStartSpeed;
  for (;;) {
    if (!(gameStatus->productivityLevel > 0)) {
      ChangeState(state::outgame);
      co_return;
    }
    const float dt = Time::deltaTime();
    gameStatus->gameSpeed = std::clamp(gameStatus->gameSpeed + dt * kSpeedGainPerSecond, kMinSpeed, kMaxSpeed);
    // A ship sailing out and the next one sailing in cost the player no productivity.
    if (currentState() == state::ingameExpertMode) {
      const float rate = gameStatus->productivityDecreaseRate +
                         static_cast<float>(gameStatus->completedShips) * kDrainPerCompletedShip;
      // The gauge never reads below empty; the game ends at the next check.
      gameStatus->productivityLevel = std::max(0.0f, gameStatus->productivityLevel - dt * rate);
    }
    gameStatus->SetRemainingGameTime(gameStatus->remainingGameTime() - dt);
    if (gameStatus->normalizedGameTime() >= 1.0f) ShiftChanges();
    co_await NextFrame{};
  }
}

Routine GameManager::outgame() {
  const GameEvent_GameOver over;
  EventBus::Raise(over);
  // What the game changed in the profile reaches the file even if the player quits now.
  if (playerProfile) playerProfile->Save();
  Routine timeIsUp = Say("TimeIsUp");
  co_await timeIsUp;
  OpenScoreView();
  StopFSM();
  // The game is over once the score view has the screen (a headless run ends here, and its
  // trace shows the view opening); a manager that refuses the switch does not hold it up.
  ObjRef<StateView> view = scoreView;
  ObjRef<StateViewManager> svm = StateViewManager::instance();
  for (float waited = 0; view && svm && svm->currentView() != view.get() && waited < kScoreViewWait;) {
    waited += Time::unscaledDeltaTime();
    co_await NextFrame{};
  }
  Run().gameOver = true;
  UpdateSummary();
}

void GameManager::OpenScoreView() {
  StateViewManager* svm = StateViewManager::instance();
  if (!scoreView || !svm) {
    Log::Warning(std::string("GameManager: no ") + (scoreView ? "view manager" : "score view") +
                 " in the scene; the game ends without the score view");
    return;
  }
  svm->ShowStateView(scoreView.get());
}

void GameManager::HandleShipIsFull(const GameEvent_ShipIsFull&) {
  if (currentState() == state::ingameExpertMode) SetCurrentState(state::expertModeShipMoving);
}

void GameManager::HandleShipDocked(const GameEvent_ShipDocked&) {
  if (currentState() == state::expertModeShipMoving) SetCurrentState(state::ingameExpertMode);
}

void GameManager::ShowScoreLabel(const GameEvent_Score& e) {
  if (!scoreTemplate) {
    noLabel_.Warning("GameManager has no scoreTemplate; score labels are not shown");
    return;
  }
  SceneObject* copy = ExtensionMethods::InstanceFromPool(scoreTemplate, SCORE_POOL_SIZE, &transform());
  if (!copy) return;
  copy->transform().SetPosition(e.position);
  auto* label = copy->GetComponentInChildren<InGameScoreParticle>();
  if (!label) {
    noLabel_.Warning("GameManager: scoreTemplate has no InGameScoreParticle");
    return;
  }
  const std::string text = (e.score > 0 ? "+" : "") + std::to_string(e.score);
  label->FloatUp(e.grade(), text);
}

void GameManager::HandleScore(const GameEvent_Score& e) {
  ShowScoreLabel(e);
  if (!gameStatus) return;

  // Faster expert play earns less per landing (never below the base amounts).
  const float m = std::max(1.0f, gameStatus->gameSpeed * 0.25f);
  GameScoreSO* score = gameStatus->gameScore;
  int* counter = nullptr;
  float change = 0;
  if (const std::optional<LandingGrade> grade = e.grade()) {
    switch (*grade) {
      case LandingGrade::Perfect:
        counter = score ? &score->perfectDrops : nullptr;
        change = 0.15f / m;
        break;
      case LandingGrade::Good:
        counter = score ? &score->goodDrops : nullptr;
        change = 0.1f / m;
        break;
      case LandingGrade::Normal:
        counter = score ? &score->normalDrops : nullptr;
        change = 0.05f / m;
        break;
      case LandingGrade::Hit:
        counter = score ? &score->hits : nullptr;
        change = -0.2f / m;
        break;
    }
  }
  if (counter) ++*counter;
  gameStatus->productivityLevel = std::clamp(gameStatus->productivityLevel + change, 0.0f, 1.0f);
}

void GameManager::UpdateSummary() const {
  if (!gameStatus) return;
  SummarySnapshot& s = Run().snapshot;
  s.valid = true;
  if (const GameScoreSO* score = gameStatus->gameScore) {
    s.normalDrops = score->normalDrops;
    s.goodDrops = score->goodDrops;
    s.perfectDrops = score->perfectDrops;
    s.hits = score->hits;
    s.total = score->Total();
  }
  s.normalizedGameTime = gameStatus->normalizedGameTime();
  s.expertMode = gameStatus->expertMode;
  s.completedShips = gameStatus->completedShips;
  s.productivityLevel = gameStatus->productivityLevel;
  s.gameSpeed = gameStatus->gameSpeed;
  s.state = StateName(currentState());
}

}  // namespace qs
