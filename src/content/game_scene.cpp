// The "Game" scene: layers and sorting, the data assets, and the order in which the pieces of
// the harbour are built. Everything is built inside the loader's build scope, so components
// wake only once the whole harbour is wired.
#include "content/game_scene.h"

#include <string>
#include <vector>

#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/profile.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fxso.h"
#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/renderer.h"

namespace qs {
namespace game_scene {
namespace {

// Preferred slots of the collision layers; a name another part of the run defined first keeps
// its slot.
struct LayerSlot {
  const char* name;
  int index;
};
constexpr LayerSlot kLayers[] = {{kShipLayer, 8}, {kDockLayer, 9}, {kCrowdLayer, 10}};

int EnsureLayer(const LayerSlot& slot) {
  if (int existing = Layers::NameToLayer(slot.name); existing >= 0) return existing;
  for (int i = slot.index; i < Layers::kCount; ++i) {
    if (Layers::LayerToName(i).empty() && Layers::Define(i, slot.name)) return i;
  }
  Log::Error(std::string("Game scene: no free collision layer for \"") + slot.name + "\"");
  return Layers::kDefault;
}

}  // namespace

const std::vector<std::string>& TimetableNames() {
  static const std::vector<std::string> names = {"Timetables/EarlyMorning", "Timetables/Day", "Timetables/Evening",
                                                 "Timetables/Night"};
  return names;
}

const std::vector<std::string>& WeatherNames() {
  static const std::vector<std::string> names = {"Weathers/Clear", "Weathers/Scattered", "Weathers/Broken",
                                                 "Weathers/Overcast"};
  return names;
}

const std::vector<std::string>& EffectNames() {
  static const std::vector<std::string> names = {
      "Effects/SpreaderPerfectLanding", "Effects/SpreaderGoodLanding", "Effects/SpreaderNormalLanding",
      "Effects/SpreaderHit", "Effects/MuffiIn", "Effects/MuffiOut", "Effects/RadioMessage", "Effects/Thunder",
      "Effects/SeagullCry",
      // The score view's, raised as it counts the landings up, and the buttons' click.
      "Effects/ScoreHit", "Effects/ScoreNormalDrop", "Effects/ScoreGoodDrop", "Effects/ScorePerfectDrop",
      "Effects/ScoreFinal", "Effects/ButtonClick"};
  return names;
}

int LayerIndex(const char* name) {
  const int index = Layers::NameToLayer(name);
  return index < 0 ? Layers::kDefault : index;
}

void DefineLayers() {
  const int ship = EnsureLayer(kLayers[0]);
  const int dock = EnsureLayer(kLayers[1]);
  const int crowd = EnsureLayer(kLayers[2]);
  // The spreader only ever reaches the depth it works at, and the figures only each other.
  Physics2D::IgnoreLayerCollision(ship, dock);
  for (int other : {ship, dock, static_cast<int>(Layers::kDefault)}) Physics2D::IgnoreLayerCollision(crowd, other);

  // Drawing order, back to front.
  // "Lights" holds what lamps throw (halos, pools, beams): the hour's light falls on the layers
  // from "Ship" to "Figures", never on it.
  SortingLayers::Define(
      {"Default", "Sky", "Sea", "Ship", "Cargo", "Quay", "Crane", "Figures", "Lights", "Foreground", "UI"});
}

DataAssets LoadDataAssets() {
  // Presets name their visuals, so the templates come first. A missing file is logged by the
  // asset store.
  RegisterTemplates();
  DataAssets d;
  d.status = Resources::Load<GameStatusSO>("GameStatus");
  d.score = Resources::Load<GameScoreSO>("GameScore");
  if (d.status && !d.status->gameScore) {
    Log::Error("GameStatus names no score asset; using GameScore");
    d.status->gameScore = d.score;
  }
  for (const std::string& name : TimetableNames()) {
    if (auto* t = Resources::Load<TimetableSO>(name)) d.timetables.push_back(t);
  }
  for (const std::string& name : WeatherNames()) {
    if (auto* w = Resources::Load<WeatherSO>(name)) d.weathers.push_back(w);
  }
  d.perfectLanding = Resources::Load<FXSO>("Effects/SpreaderPerfectLanding");
  d.goodLanding = Resources::Load<FXSO>("Effects/SpreaderGoodLanding");
  d.normalLanding = Resources::Load<FXSO>("Effects/SpreaderNormalLanding");
  d.hit = Resources::Load<FXSO>("Effects/SpreaderHit");
  d.muffiIn = Resources::Load<FXSO>("Effects/MuffiIn");
  d.muffiOut = Resources::Load<FXSO>("Effects/MuffiOut");
  d.radioMessage = Resources::Load<FXSO>("Effects/RadioMessage");
  d.thunder = Resources::Load<FXSO>("Effects/Thunder");
  d.seagullCry = Resources::Load<FXSO>("Effects/SeagullCry");
  return d;
}

}  // namespace game_scene

void BuildGameScene() {
  using namespace game_scene;
  DefineLayers();
  // Without its shared state, score and timetables no game can run: the scene says so and
  // stays empty, rather than showing a harbour that never starts a shift.
  Scene& scene = Runtime::Current().scene();
  if (!Resources::Load<GameStatusSO>("GameStatus")) {
    scene.SetStartError("no GameStatus data asset under " + Paths::AssetsDir());
    return;
  }
  GameSceneRefs refs;
  refs.data = LoadDataAssets();
  if (!refs.data.score) {
    scene.SetStartError("no GameScore data asset under " + Paths::AssetsDir());
    return;
  }
  if (refs.data.timetables.empty()) {
    scene.SetStartError("no timetable data asset under " + Paths::AssetsDir());
    return;
  }
  Profile* holder = Profile::instance();
  refs.profile = holder ? holder->profile : nullptr;

  // The order matters where components listen to the same event: the weather rolls its
  // preset before the sky reads whether it rains.
  BuildBackdrop(refs);
  BuildShip(refs);
  BuildQuay(refs);
  BuildCrane(refs);
  BuildHud(refs);
  BuildInput();
  BuildMenus(refs);
}

}  // namespace qs
