// The "Game" scene: the harbour in portrait, built in code. BuildGameScene lays it out in
// pieces (backdrop, ship, quay and trailer, crane and spreader, HUD and radio), each in its own
// file, after the templates and data assets the pieces name are in place. GameSceneRefs is
// what one piece hands to the next (the spreader needs the ship's bays, the game manager the
// radio...). The name lists are the contract the content tests check.
#pragma once

#include <string>
#include <vector>

namespace qs {

class AudioSource;
class GameManager;
class GameScoreSO;
class GameStatusSO;
class HarbourLights;
class PlayerProfileSO;
class RadioMessages;
class SpriteRenderer;
class TimetableSO;
class Transform;
class WeatherSO;
struct FXSO;

namespace game_scene {

// Collision layers by name, and the tag every container carries. "Ship" holds the ship's deck
// and containers, "Dock" the quay, the trailer and its container; the two never touch, so the
// spreader only reaches the depth it works at. "Crowd" is the figures' meeting triggers, which
// touch only each other.
inline constexpr const char* kShipLayer = "Ship";
inline constexpr const char* kDockLayer = "Dock";
inline constexpr const char* kCrowdLayer = "Crowd";
inline constexpr const char* kCargoTag = "Cargo";
// The index of a layer DefineLayers made (0 before it ran).
int LayerIndex(const char* name);

// Names of the templates the scene registers (pools and presets find them by these).
inline constexpr const char* kShipContainerTemplate = "ShipContainer";
inline constexpr const char* kMuffiContainerTemplate = "MuffiContainer";
inline constexpr const char* kScoreLabelTemplate = "ScoreLabel";

// The data assets the scene loads, by resource name.
struct DataAssets {
  GameStatusSO* status = nullptr;
  GameScoreSO* score = nullptr;
  std::vector<TimetableSO*> timetables;  // in the order expert mode walks them
  std::vector<WeatherSO*> weathers;
  FXSO* perfectLanding = nullptr;
  FXSO* goodLanding = nullptr;
  FXSO* normalLanding = nullptr;
  FXSO* hit = nullptr;
  FXSO* muffiIn = nullptr;
  FXSO* muffiOut = nullptr;
  FXSO* radioMessage = nullptr;
  FXSO* thunder = nullptr;
  FXSO* seagullCry = nullptr;
};

// What the pieces of the scene share while it is built.
struct GameSceneRefs {
  DataAssets data;
  PlayerProfileSO* profile = nullptr;
  SpriteRenderer* ocean = nullptr;     // the sea: the whales' depth guide
  Transform* bayReferences = nullptr;  // the ship's bays, shared with the spreader
  Transform* deckArea = nullptr;       // the deck's walking area, for the crowd
  RadioMessages* radio = nullptr;      // for the game manager
  GameManager* gameManager = nullptr;  // for the menus: the score view and the music
  AudioSource* music = nullptr;
  HarbourLights* lights = nullptr;     // the quay's and the crane's lamps join it
  Transform* balanceScreen = nullptr;  // the ship's balance screen, for its legend
};

// Resource names of the data assets the scene uses.
const std::vector<std::string>& TimetableNames();
const std::vector<std::string>& WeatherNames();
const std::vector<std::string>& EffectNames();  // every preset under Effects/, the score view's too
// The controller descriptions under Input/, the keyboard's first (the default).
const std::vector<std::string>& InputDescriptionNames();

// Registers every template of the scene with Templates (containers, effect visuals, clouds,
// waves, fog, animals, figures, the score label). Safe to call again.
void RegisterTemplates();
// The names RegisterTemplates registers.
const std::vector<std::string>& TemplateNames();
// Loads the data assets (templates first: presets name their visuals). Logs what is missing.
DataAssets LoadDataAssets();

// The pieces, in building order.
void DefineLayers();
void BuildBackdrop(GameSceneRefs& refs);  // sky, sun and moon, sea, city, weather, animals
void BuildShip(GameSceneRefs& refs);
void BuildQuay(GameSceneRefs& refs);   // quay, trailer lane, trailer, crowd
void BuildCrane(GameSceneRefs& refs);  // legs, boom, trolley, spreader, input, load gauge
void BuildHud(GameSceneRefs& refs);    // clock, productivity bar, radio, game manager
void BuildInput();                     // the player's actuators: pause request, replay
void BuildMenus(GameSceneRefs& refs);  // locale, event system, score view, cursor, scene loader

}  // namespace game_scene

// Builds the "Game" scene into the current runtime's scene (registered under that name).
void BuildGameScene();

}  // namespace qs
