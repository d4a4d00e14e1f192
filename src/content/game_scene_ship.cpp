// The ship at its berth: hull, the deck its stacks stand on, the row of bays the spreader and
// the ship share, the balance screen with its needle and alarm, and the deck's walking area.
#include <string>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/game_scene_art.h"
#include "crane/ship.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"

namespace qs::game_scene {
namespace {

namespace L = layout;

// Balance screen colours per alarm level: calm green, then amber, orange and red.
const std::vector<Color> kAlarmColors{Color(0.55f, 0.86f, 0.58f), Color(0.98f, 0.86f, 0.40f),
                                      Color(0.98f, 0.60f, 0.30f), Color(0.95f, 0.30f, 0.25f)};

SpriteRenderer& ShipPicture(const char* name, const std::string& art, Transform* parent, glm::vec2 at,
                            const char* layer, int order) {
  return Picture(name, art, parent, {at.x, at.y, 0.0f}, layer, order);
}

}  // namespace

void BuildShip(GameSceneRefs& refs) {
  SceneObject& o = NewObject("Ship");
  o.transform().SetPosition(Ship::PIVOT_POSITION);
  Transform& root = o.transform();

  // The hull is switched on when the game is set up, as the ship starts sailing in.
  SpriteRenderer& hull = ShipPicture("Hull", "ship/hull", &root, {0.0f, L::kHullY}, "Ship", 0);
  hull.SetEnabled(false);

  // The deck is a collider on the cargo holder itself: a container put on the deck joins the
  // load (the holder's direct children), and lands where the ship stacks its own level 0.
  SceneObject& holder = NewObject("CargoHolder", &root);
  holder.transform().SetLocalPosition({0.0f, L::kCargoHolderY, 0.0f});
  holder.SetLayer(LayerIndex(kShipLayer));
  auto& deck = holder.AddComponent<BoxCollider2D>();
  deck.size = {2.0f * L::kHullHalfWidth, L::kShipContainerSize.y};
  deck.offset = {0.0f, L::kDeckTopY - L::kShipContainerSize.y / 2.0f};

  // At x = 0 in the ship, so the bays' local x (the spreader's limits) is their world x at the berth.
  SceneObject& bays = NewObject("BayReferences", &root);
  for (int i = 0; i < L::kBayCount; ++i) {
    SceneObject& bay = NewObject("Bay" + std::to_string(i), &bays.transform());
    bay.transform().SetLocalPosition({L::kFirstBayX + static_cast<float>(i) * L::kBaySpacing, L::kDeckTopY, 0.0f});
  }

  // The companionways the deck figures come out of and go into: drawn in front of them.
  for (float side : {-1.0f, 1.0f}) {
    ShipPicture("DeckDoor", "ship/deck_door", &root, {side * L::kDeckDoorX, L::kDeckTopY}, "Cargo", 30).flipX =
        side > 0;
  }

  // The balance display rides the hull but is drawn over the water in front of it: in a gale
  // the hull dips far into the waves, and the player must still read the balance.
  SpriteRenderer& screen = ShipPicture("BalanceScreen", "ship/balance_screen", &root, L::kBalanceScreen, "Cargo", 1);
  screen.color = kAlarmColors[0];
  SpriteRenderer& needle = ShipPicture("BalanceNeedle", "ship/balance_needle", &root,
                                       L::kBalanceScreen + glm::vec2(0.0f, L::kBalanceNeedleHubY), "Cargo", 2);
  SpriteRenderer& alarm = ShipPicture("BalanceAlarm", "ship/balance_alarm", &root, L::kBalanceAlarm, "Cargo", 3);
  alarm.transform().SetLocalScale(glm::vec3(0.0f));

  auto& alarmSound = o.AddComponent<AudioSource>();
  alarmSound.clip = AudioClips::Load("balance_alarm");
  alarmSound.outputAudioMixerGroup = "Effects";

  auto& ship = o.AddComponent<Ship>();
  ship.ship = &hull.transform();
  ship.cargoHolder = &holder.transform();
  ship.bayReferences = &bays.transform();
  ship.cargoTemplate = Templates::Get(kShipContainerTemplate);
  ship.alarmColors = kAlarmColors;
  ship.balanceScreen = &screen;
  ship.balanceIndicator = &needle.transform();
  ship.balanceAlarm = &alarm.transform();
  ship.alarmSound = &alarmSound;

  // The deck's walkers stand at the berth rather than ride the ship: their walks are planned
  // and ended in world positions, which a bobbing (or arriving) ship would carry them off.
  SceneObject& deckFigures = NewObject("DeckFigures");
  deckFigures.transform().SetPosition(Ship::PIVOT_POSITION);
  SceneObject& area = NewObject("DeckArea", &deckFigures.transform());
  area.transform().SetLocalPosition(
      {(L::kDeckWalkMin.x + L::kDeckWalkMax.x) * 0.5f, (L::kDeckWalkMin.y + L::kDeckWalkMax.y) * 0.5f, 0.0f});
  area.transform().SetLocalScale({L::kDeckWalkMax.x - L::kDeckWalkMin.x, L::kDeckWalkMax.y - L::kDeckWalkMin.y, 1.0f});
  auto& guide = area.AddComponent<SpriteRenderer>();
  guide.sprite = Sprites::White();
  guide.color = Color::clear;

  refs.bayReferences = &bays.transform();
  refs.balanceScreen = &screen.transform();
  refs.deckArea = &area.transform();
}

}  // namespace qs::game_scene
