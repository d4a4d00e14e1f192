// The quay: the apron with the trailer lane along its edge and the lane's three reference
// points, the trailer (truck, bed, the driver and its zone), and the crowd that walks the quay
// and the deck.
#include <string>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/game_scene_art.h"
#include "crane/muffi_driver.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "scenery/crowd_controller.h"
#include "scenery/harbour_lights.h"

namespace qs::game_scene {
namespace {

namespace L = layout;

SpriteRenderer& QuayPicture(const char* name, const std::string& art, Transform* parent, glm::vec3 at, int order) {
  return Picture(name, art, parent, at, "Quay", order);
}

void BuildApron() {
  SceneObject& quay = NewObject("Quay");
  quay.transform().SetPosition({0.0f, L::kQuayTopY, 0.0f});
  QuayPicture("Apron", "quay/quay", &quay.transform(), {}, 0);
  for (float x : {-97.0f, 97.0f}) QuayPicture("Bollard", "quay/bollard", &quay.transform(), {x, -1.0f, 0.0f}, 1);
  // The ground under the lane: an empty spreader that misses the trailer stops here instead
  // of sinking out of the picture.
  quay.SetLayer(LayerIndex(kDockLayer));
  auto& ground = quay.AddComponent<BoxCollider2D>();
  ground.size = {300.0f, 20.0f};
  ground.offset = {0.0f, -10.0f};
}

// Two lamps at the front of the apron, their heads leaning in over the quay; their halos and
// the pools of light under them come up with the dark.
void BuildLamps(GameSceneRefs& refs) {
  if (!refs.lights) return;
  SceneObject& lamps = NewObject("QuayLamps");
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 foot{side * L::kQuayLampX, L::kQuayLampFootY, 0.0f};
    SpriteRenderer& post = Picture("LampPost", "quay/lamp_post", &lamps.transform(), foot, "Figures", 4);
    post.flipX = side > 0;  // the head overhangs toward the middle
    refs.lights->lamps.push_back({&post, Art("quay/lamp_post"), Art("quay/lamp_post_lit")});
    const glm::vec3 head = foot + glm::vec3(-side * 2.7f, 29.6f, 0.0f);
    SpriteRenderer& halo = Picture("LampHalo", "lights/glow", &lamps.transform(), head, "Lights", 0);
    halo.transform().SetLocalScale(glm::vec3(0.5f));
    SpriteRenderer& pool =
        Picture("LampPool", "lights/glow", &lamps.transform(), {head.x, L::kQuayLampFootY + 14.0f, 0.0f}, "Lights", 0);
    pool.transform().SetLocalScale({1.7f, 0.45f, 1.0f});
    for (SpriteRenderer* glow : {&halo, &pool}) glow->color.a = 0;
    refs.lights->glows.push_back({&halo, 1.0f, false});
    refs.lights->glows.push_back({&pool, 0.7f, false});
  }
}

void BuildTrailer(GameSceneRefs& refs) {
  SceneObject& lane = NewObject("TrailerLane");
  std::vector<ObjRef<Transform>> references;
  const std::pair<const char*, glm::vec3> points[] = {
      {"Enter", L::kMuffiEnter}, {"Stop", L::kMuffiStop}, {"Leave", L::kMuffiLeave}};
  for (const auto& [name, at] : points) {
    SceneObject& p = NewObject(name, &lane.transform());
    p.transform().SetPosition(at);
    references.emplace_back(&p.transform());
  }

  // The trailer stands on the quay edge; it waits out of the picture until the game starts.
  SceneObject& muffi = NewObject("Muffi");
  muffi.transform().SetPosition(L::kMuffiEnter);
  QuayPicture("Truck", "trailer/truck", &muffi.transform(), {34.0f, 0.0f, 0.0f}, 1);
  QuayPicture("Trailer", "trailer/trailer", &muffi.transform(), {}, 2);

  ParticleSystem& dust = [&]() -> ParticleSystem& {
    SceneObject& o = NewObject("WheelDust", &muffi.transform());
    o.transform().SetLocalPosition({-12.0f, 1.5f, 0.0f});
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.sprite = Art("trailer/wheel_dust");
    ps.SetSortingLayerName("Quay");
    ps.sortingOrder = 3;
    ps.main().playOnAwake = false;
    ps.main().loop = true;
    ps.main().duration = 1.0f;
    ps.main().startLifetime = MinMax(0.5f, 0.9f);
    ps.main().startSpeed = MinMax(4.0f, 9.0f);
    ps.main().startSize = MinMax(2.0f, 3.5f);
    ps.emission().rateOverTime = 14.0f;
    ps.shape().shapeType = ParticleSystem::ShapeType::Box;
    ps.shape().boxSize = {30.0f, 1.0f};
    ps.shape().direction = {-0.4f, 1.0f};
    ps.shape().angle = 25.0f;
    ps.colorOverLifetime().enabled = true;
    ps.colorOverLifetime().color = Gradient({{Color::white, 0.0f}}, {{0.8f, 0.0f}, {0.0f, 1.0f}});
    return ps;
  }();

  // The cargo holder is where a resting container's centre is. It carries the bed and the
  // zone over the bed's top, so whatever the spreader touches at the trailer is the holder (a
  // container put down becomes its child, which the trailer takes away), and the driver sits
  // here too: a container put on the bed enters this object's zone.
  SceneObject& holder = NewObject("CargoHolder", &muffi.transform());
  holder.transform().SetLocalPosition({0.0f, L::kTrailerHolderY, 0.0f});
  holder.SetLayer(LayerIndex(kDockLayer));
  const float bedTop = L::kTrailerBedTopY - (L::kQuayTopY + L::kTrailerHolderY);  // local to the holder
  auto& bed = holder.AddComponent<BoxCollider2D>();
  bed.size = L::kTrailerBedSize;
  bed.offset = {0.0f, bedTop - L::kTrailerBedSize.y / 2.0f};
  auto& zone = holder.AddComponent<BoxCollider2D>();
  zone.isTrigger = true;
  zone.size = {L::kTrailerBedSize.x - 4.0f, L::kTrailerBedSize.y + L::kTrailerZoneRise};
  zone.offset = {0.0f, bedTop + L::kTrailerZoneRise - zone.size.y / 2.0f};

  auto& driver = holder.AddComponent<MuffiDriver>();
  driver.muffi = &muffi.transform();
  driver.referencePositions = references;
  driver.cargoHolder = &holder.transform();
  driver.cargoTemplate = Templates::Get(kMuffiContainerTemplate);
  driver.wheelDustParticles = &dust;
  driver.muffiIn = refs.data.muffiIn;
  driver.muffiOut = refs.data.muffiOut;
}

void BuildCrowd(GameSceneRefs& refs) {
  SceneObject& walkers = NewObject("QuayFigures");
  SceneObject& area = NewObject("QuayArea", &walkers.transform());
  area.transform().SetPosition(
      {(L::kQuayWalkMin.x + L::kQuayWalkMax.x) * 0.5f, (L::kQuayWalkMin.y + L::kQuayWalkMax.y) * 0.5f, 0.0f});
  area.transform().SetLocalScale({L::kQuayWalkMax.x - L::kQuayWalkMin.x, L::kQuayWalkMax.y - L::kQuayWalkMin.y, 1.0f});
  auto& guide = area.AddComponent<SpriteRenderer>();
  guide.sprite = Sprites::White();
  guide.color = Color::clear;

  SceneObject& o = NewObject("Crowd");
  auto& crowd = o.AddComponent<CrowdController>();
  crowd.dockerTemplates = {Templates::Get("DockerA"), Templates::Get("DockerB"), Templates::Get("DockerC")};
  crowd.captainTemplate = Templates::Get("Captain");
  crowd.shipDockerTemplates = {Templates::Get("ShipDocker")};
  crowd.dockBoundsHolder = &area.transform();
  crowd.shipBoundsHolder = refs.deckArea;
}

}  // namespace

void BuildQuay(GameSceneRefs& refs) {
  BuildApron();
  BuildLamps(refs);
  BuildTrailer(refs);
  BuildCrowd(refs);
}

}  // namespace qs::game_scene
