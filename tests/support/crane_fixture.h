// A small hand-built harbour for the crane's tests, in the layout's world units: the ship at
// its berth with seven bays, a deck on layer "Ship" and stacks of containers tagged "Cargo",
// the trailer under the crane with its bed on layer "Dock" (parked: its driver is switched
// off), optionally the bare quay under the trailer lane, the spreader with both looks, its
// input component, radio, load gauge, particles and effect presets, and the main camera.
// The helpers drive the spreader only through injected input, the way a player would.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/game_layout.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "crane/container.h"
#include "crane/spreader.h"
#include "crane/spreader_feedback.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "data/weather_so.h"
#include "effects/fxso.h"
#include "input/user_input.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "support/runtime_fixture.h"
#include "ui/radio_messages.h"
#include "ui/weight_level.h"

namespace qs::test {

// Every game event the spreader raises, as heard on the bus.
class CraneEvents {
 public:
  CraneEvents();
  CraneEvents(const CraneEvents&) = delete;
  CraneEvents& operator=(const CraneEvents&) = delete;

  void OnScore(const GameEvent_Score& e) { scores.push_back(e); }
  void OnPerfect(const GameEvent_PerfectLanding&) { ++perfectLandings; }
  void OnBad(const GameEvent_BadLanding&) { ++badLandings; }
  void OnShip(const GameEvent_ActionOnShip&) { ++actionsOnShip; }
  void Clear();

  std::vector<GameEvent_Score> scores;
  int perfectLandings = 0;
  int badLandings = 0;
  int actionsOnShip = 0;

 private:
  std::vector<ScopedListener> listeners_;
};

// What the harbour holds when it is built.
struct HarbourSetup {
  GameStatusSO::GameGoal goal = GameStatusSO::GameGoal::LoadingCargo;
  std::array<int, layout::kBayCount> stacks{};  // containers standing in each bay
  bool deck = true;
  bool trailerContainer = true;  // a container waiting on the trailer
  bool quayGround = false;       // the quay under the trailer lane, on layer "Dock"
  float shipY = -8.0f;           // the ship's berth height (the waves move it off whole numbers)
};

class CraneTest : public RuntimeTest {
 protected:
  // One physics step per frame, so a frame is a step of the spreader's integration.
  static constexpr double kFrame = 0.02;

  CraneTest();
  ~CraneTest() override;

  void Build(const HarbourSetup& setup = {});

  // --- Driving (through injected input only) ---
  void Frames(int n) { RunFrames(n, kFrame); }
  // Runs frames until pred holds; false if it did not within `seconds`.
  bool RunUntil(const std::function<bool()>& pred, double seconds);
  void Hold(float horizontal, float vertical);
  void Release() { Hold(0, 0); }
  // The vertical axis value that moves the spreader down (the profile may invert it).
  float Down() const { return profile.invertYAxisOn ? 1.0f : -1.0f; }
  float Up() const { return -Down(); }
  // Raises the game's initialisation and start, and waits until the spreader is driven over
  // the trailer.
  void StartGame();
  // Presses up until the spreader leaves its depth, then waits until it is driven again.
  void RiseToOtherDepth();
  // One press down, let go in time to coast onto a surface whose top is at surfaceTopY below
  // the spreader's load, touching down at about touchdownSpeed (units per step, a little
  // more at most; the landing limit is 1.2). Returns once the contact has begun (the
  // spreader is no longer Moving).
  void LandGently(float surfaceTopY, float touchdownSpeed = 0.3f);
  // Holds down until something is touched.
  void Slam();
  // Waits until the spreader is driven again after a contact.
  void WaitForControl();
  // A short downward press: `frames` frames held, then let go.
  void Tap(int frames);

  // --- Reading ---
  // The bottom of the spreader's trigger: of the hanging container while one hangs.
  float LoadBottom() const;
  glm::vec3 Position() const { return spreader->transform().position(); }
  SpreaderStatus Status() const { return spreader->spreaderStatus; }
  // Top of bay i's stack (the deck when empty), in world y.
  float StackTop(int bay) const;
  float BayX(int bay) const { return layout::kFirstBayX + static_cast<float>(bay) * layout::kBaySpacing; }
  static constexpr float TrailerContainerTop() { return layout::kTrailerBedTopY + layout::kMuffiContainerSize.y; }
  static constexpr float TrailerBedTop() { return layout::kTrailerBedTopY; }
  // A container standing on the trailer, as the next trailer would bring it.
  Container& PutContainerOnTrailer();

  // --- The harbour ---
  InputSystem& inputSystem;
  PhysicsSystem& physics;
  GameScoreSO score;
  WeatherSO weather;
  GameStatusSO status;
  PlayerProfileSO profile;
  CraneEvents events;
  std::vector<std::string> fxLog;     // names of the landing presets raised, in order
  std::vector<std::string> radioLog;  // texts the radio showed, in order
  FXSO hitFX, normalFX, goodFX, perfectFX;

  HarbourSetup setup;
  Spreader* spreader = nullptr;
  SpreaderFeedback* feedback = nullptr;
  BoxCollider2D* trigger = nullptr;
  UserInput* input = nullptr;
  Transform* lever = nullptr;
  Camera* camera = nullptr;
  RadioMessages* radio = nullptr;
  WeightLevel* weightLevel = nullptr;
  Transform* ship = nullptr;
  Transform* shipHolder = nullptr;     // the ship's cargo holder; it carries the deck
  Transform* trailer = nullptr;        // the trailer, standing under the crane
  Transform* trailerHolder = nullptr;  // the trailer's cargo holder; it carries the bed
  Container* trailerContainer = nullptr;
  std::array<std::vector<Container*>, layout::kBayCount> bays;  // bottom to top
  ParticleSystem* goodShip = nullptr;
  ParticleSystem* dustShip = nullptr;
  ParticleSystem* perfectShip = nullptr;
  ParticleSystem* hitShip = nullptr;
  ParticleSystem* dustMuffi = nullptr;
  ParticleSystem* goodMuffi = nullptr;
  ParticleSystem* perfectMuffi = nullptr;
  ParticleSystem* hitMuffi = nullptr;
  Template shipContainerTemplate;
  Template muffiContainerTemplate;
  std::string dataDir;
  int shipLayer = -1;
  int dockLayer = -1;

 private:
  Container& MakeContainer(const std::string& name, Transform* parent, glm::vec2 size, int layer);
  SceneObject& MakeBox(const std::string& name, Transform* parent, glm::vec2 center, glm::vec2 size, int layer);
  ParticleSystem* MakeParticles(const std::string& name);
  void MakeRadio();
  void MakePresets();
};

}  // namespace qs::test
