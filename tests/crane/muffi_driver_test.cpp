// The quay trailer: it brings one container when loading and leaves once that is lifted, it
// arrives empty when unloading and leaves once a container is put on it, and it drives at its
// speed between its reference points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/game_layout.h"
#include "core/event_bus.h"
#include "core/fsm.h"
#include "core/game_events.h"
#include "crane/container.h"
#include "crane/muffi_driver.h"
#include "data/game_status_so.h"
#include "effects/fxso.h"
#include "platform/loop/clock.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using States = MuffiDriver::MuffiStates;
using Goal = GameStatusSO::GameGoal;

class MuffiTest : public test::RuntimeTest {
 protected:
  MuffiTest() {
    rt.AddSystem<PhysicsSystem>();
    containerTemplate = Template("BigContainer", [](Transform* parent) -> SceneObject& {
      SceneObject& o = NewObject("bigContainer", parent);
      o.SetTag("Cargo");
      auto sprite = std::make_shared<Sprite>();
      sprite->size = layout::kMuffiContainerSize;
      o.AddComponent<SpriteRenderer>().sprite = sprite;
      o.AddComponent<Container>().weightColors = {Color::green, Color::yellow, Color::red};
      return o;
    });
    inFX.visualFX = {Marker("muffiInMark")};
    outFX.visualFX = {Marker("muffiOutMark")};
    driver = &Build(layout::kMuffiEnter, layout::kMuffiStop, layout::kMuffiLeave);
  }

  static Template Marker(const std::string& name) {
    return Template(name, [name](Transform* parent) -> SceneObject& { return NewObject(name, parent); });
  }

  // The trailer as the game scene builds it: the driver moves its own object, which carries
  // the trigger zone over the bed; the container rests on the bed (centre at y = 0).
  MuffiDriver& Build(glm::vec3 enter, glm::vec3 stop, glm::vec3 leave) {
    BuildScope build(rt.scene());
    SceneObject& trailer = NewObject("muffi");
    trailer.transform().SetPosition(enter);
    auto& zone = trailer.AddComponent<BoxCollider2D>();
    zone.isTrigger = true;
    zone.size = {34, 20};
    zone.offset = {0, layout::kTrailerBedTopY - layout::kQuayTopY + 10};
    SceneObject& holder = NewObject("cargoHolder", &trailer.transform());
    holder.transform().SetLocalPosition({0, -layout::kQuayTopY, 0});
    SceneObject& dust = NewObject("wheelDust", &trailer.transform());
    auto& particles = dust.AddComponent<ParticleSystem>();
    particles.main().playOnAwake = false;

    MuffiDriver& d = trailer.AddComponent<MuffiDriver>();
    d.muffi = &trailer.transform();
    for (const glm::vec3& p : {enter, stop, leave}) {
      SceneObject& ref = NewObject("reference");
      ref.transform().SetPosition(p);
      d.referencePositions.emplace_back(&ref.transform());
    }
    d.cargoHolder = &holder.transform();
    d.cargoTemplate = containerTemplate;
    d.wheelDustParticles = &particles;
    d.muffiIn = &inFX;
    d.muffiOut = &outFX;
    return d;
  }

  void StartGame(Goal goal) {
    status.gameGoal = goal;
    EventBus::Raise(GameEvent_GameInitialized(&status, nullptr));
    EventBus::Raise(GameEvent_GameStart{});
  }
  // Runs frames until the trailer is in `state`; false if it never gets there.
  bool RunUntil(States state, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && driver->currentState() != state; ++i) RunFrames(1);
    return driver->currentState() == state;
  }
  std::vector<Transform*> Load() const {
    std::vector<Transform*> out;
    for (Transform* c : driver->cargoHolder->children()) {
      if (!c->sceneObject().destroyRequested()) out.push_back(c);
    }
    return out;
  }
  // A container hanging from the spreader, lowered into the trailer's zone at the stop.
  SceneObject& Hanging(glm::vec3 at) {
    SceneObject& o = containerTemplate.Instantiate(nullptr);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider2D>().size = layout::kMuffiContainerSize;
    return o;
  }
  glm::vec3 position() const { return driver->muffi->position(); }

  GameStatusSO status;
  FXSO inFX;
  FXSO outFX;
  Template containerTemplate;
  MuffiDriver* driver = nullptr;
};

TEST_F(MuffiTest, LoadingTrailerBringsOneContainerAndLeavesOnceItIsLifted) {
  std::vector<std::string> trace;
  FSMTrace::SetObserver(
      [&](const char* actor, const char* state) { trace.push_back(std::string(actor) + ":" + state); });
  StartGame(Goal::LoadingCargo);
  SceneObject& spreader = NewObject("spreader");
  for (int trailer = 0; trailer < 3; ++trailer) {
    SCOPED_TRACE(trailer);
    ASSERT_TRUE(RunUntil(States::AtDock));
    EXPECT_EQ(position(), layout::kMuffiStop);
    const std::vector<Transform*> load = Load();
    ASSERT_EQ(load.size(), 1u);
    Transform* container = load[0];
    EXPECT_EQ(driver->cargo.get(), container);
    EXPECT_NEAR(container->position().y, 0, 1e-4);

    // Waiting, also while a hanging container touches its zone: that is not unloading.
    SceneObject& hanging = Hanging({0, 5, 0});
    RunFrames(30);
    EXPECT_EQ(driver->currentState(), States::AtDock);
    Destroy(&hanging);
    container->SetPosition({0, 25, 0});  // held, but not above 25 yet
    RunFrames(5);
    EXPECT_EQ(driver->currentState(), States::AtDock);

    container->SetPosition({0, 26, 0});
    RunFrames(2);
    EXPECT_EQ(driver->currentState(), States::DriveOut);
    ObjRef<Transform> delivered(container);
    if (trailer == 0) {
      container->SetPosition({0, 0, 0});  // lowered back: the trailer still leaves, taking it along
    } else {
      container->SetParent(&spreader.transform());  // taken away by the spreader
    }
    RunFrames(30);
    EXPECT_EQ(driver->currentState(), States::DriveOut);
    ASSERT_TRUE(RunUntil(States::DriveIn));
    RunFrames(1);
    EXPECT_EQ(static_cast<bool>(delivered), trailer != 0);
  }
  FSMTrace::SetObserver(nullptr);
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 4),
            (std::vector<std::string>{"MuffiDriver:DriveIn", "MuffiDriver:AtDock", "MuffiDriver:DriveOut",
                                      "MuffiDriver:DriveIn"}));
}

TEST_F(MuffiTest, UnloadingTrailerArrivesEmptyAndLeavesWithTheContainerPutOnIt) {
  StartGame(Goal::UnloadingCargo);
  for (int trailer = 0; trailer < 2; ++trailer) {
    SCOPED_TRACE(trailer);
    ASSERT_TRUE(RunUntil(States::AtDock));
    EXPECT_TRUE(Load().empty());
    EXPECT_FALSE(driver->cargo);

    // Anything but cargo in the zone leaves it waiting.
    SceneObject& hook = NewObject("hook");
    hook.transform().SetPosition({0, 5, 0});
    hook.AddComponent<BoxCollider2D>().size = {10, 10};
    RunFrames(30);
    EXPECT_EQ(driver->currentState(), States::AtDock);
    Destroy(&hook);

    // The spreader sets a container down on the bed: it joins the trailer's holder.
    SceneObject& put = Hanging({0, 2, 0});
    RunFrames(3);
    EXPECT_EQ(driver->currentState(), States::DriveOut);
    put.transform().SetParent(driver->cargoHolder.get());
    ObjRef<SceneObject> delivered(&put);
    const float offset = put.transform().position().x - position().x;
    float lastX = 0;
    for (int i = 0; i < 600 && driver->currentState() == States::DriveOut; ++i) {
      lastX = position().x;
      ASSERT_TRUE(delivered);
      EXPECT_NEAR(put.transform().position().x - lastX, offset, 1e-3f);  // it rides on the trailer
      RunFrames(1);
    }
    // The next trailer is on its way from the entry; the delivered one reached the exit.
    ASSERT_EQ(driver->currentState(), States::DriveIn);
    EXPECT_NEAR(lastX, layout::kMuffiLeave.x, 0.5f);
    EXPECT_EQ(position(), layout::kMuffiEnter);
    EXPECT_FALSE(delivered);  // gone at the exit
  }
}

TEST_F(MuffiTest, AContainerEnteringWhileTheTrailerDrivesInDoesNothing) {
  StartGame(Goal::UnloadingCargo);
  // It stands where the trailer stops, so the zone reaches it on the way in.
  Hanging({0, 2, 0});
  RunFrames(10);
  ASSERT_EQ(driver->currentState(), States::DriveIn);
  ASSERT_TRUE(RunUntil(States::AtDock));
  RunFrames(120);
  EXPECT_EQ(driver->currentState(), States::AtDock);
}

TEST_F(MuffiTest, AContainerPutOnWhileTheTrailerDrivesInLeavesWithItOnceItStops) {
  StartGame(Goal::UnloadingCargo);
  RunFrames(30);
  ASSERT_EQ(driver->currentState(), States::DriveIn);
  // The spreader sets a container down on the moving bed (it joins the holder), and a second
  // one on top of it: both are inside the zone before the trailer stops.
  std::vector<ObjRef<SceneObject>> put;
  for (float y : {2.0f, 2.0f + layout::kMuffiContainerSize.y}) {
    SceneObject& c = Hanging(position() + glm::vec3(0, y, 0));
    c.transform().SetParent(driver->cargoHolder.get());
    put.emplace_back(&c);
  }
  // It drives on to the stop and leaves from there at once, with both.
  ASSERT_TRUE(RunUntil(States::DriveOut));
  EXPECT_EQ(position(), layout::kMuffiStop);
  EXPECT_EQ(Load().size(), 2u);
  ASSERT_TRUE(RunUntil(States::DriveIn));
  RunFrames(1);
  for (const ObjRef<SceneObject>& c : put) EXPECT_FALSE(c);  // gone at the exit
  // The next trailer arrives empty and waits for its own container.
  ASSERT_TRUE(RunUntil(States::AtDock));
  RunFrames(60);
  EXPECT_EQ(driver->currentState(), States::AtDock);
  EXPECT_TRUE(Load().empty());
}

TEST_F(MuffiTest, DriveTimeScalesWithDistanceAndTheWheelsRaiseDustMeanwhile) {
  struct Case {
    float distance;
    double seconds;
  };
  for (const Case& c : {Case{400, 4.0}, Case{170, 1.7}, Case{50, 0.5}}) {
    SCOPED_TRACE(c.distance);
    rt.ResetScene();
    const glm::vec3 enter{-c.distance / 2, layout::kQuayTopY, 0};
    const glm::vec3 stop{c.distance / 2, layout::kQuayTopY, 0};
    driver = &Build(enter, stop, stop + glm::vec3(100, 0, 0));
    StartGame(Goal::UnloadingCargo);
    double start = -1;
    bool halfWayChecked = false;
    for (int i = 0; i < 2000 && driver->currentState() != States::AtDock; ++i) {
      RunFrames(1, 0.01);
      // The drive starts with the dust, one frame after the game start.
      if (!driver->wheelDustParticles->isEmitting()) continue;
      if (start < 0) start = Time::timeAsDouble();
      const double elapsed = Time::timeAsDouble() - start;
      if (!halfWayChecked && elapsed >= c.seconds / 2 - 0.005) {
        EXPECT_NEAR(position().x, 0, c.distance * 0.01f);  // eased in and out alike
        halfWayChecked = true;
      }
    }
    ASSERT_EQ(driver->currentState(), States::AtDock);
    ASSERT_GT(start, 0);
    EXPECT_NEAR(Time::timeAsDouble() - start, c.seconds, 0.015);
    EXPECT_EQ(position(), stop);
    EXPECT_FALSE(driver->wheelDustParticles->isEmitting());
    EXPECT_TRUE(halfWayChecked);
  }
}

TEST_F(MuffiTest, TheEffectsMarkTheTrailerDrivingInAndOut) {
  StartGame(Goal::LoadingCargo);
  RunFrames(2);
  SceneObject* in = rt.scene().FindObject("muffiInMark");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->transform().position(), layout::kMuffiEnter);
  EXPECT_EQ(rt.scene().FindObject("muffiOutMark"), nullptr);
  ASSERT_TRUE(RunUntil(States::AtDock));
  ASSERT_TRUE(driver->cargo) << "a loading trailer stops with a container on it";
  driver->cargo->SetPosition({0, 40, 0});
  ASSERT_TRUE(RunUntil(States::DriveOut));
  RunFrames(2);
  SceneObject* out = rt.scene().FindObject("muffiOutMark");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->transform().position(), layout::kMuffiStop);
}

TEST_F(MuffiTest, NothingMovesBeforeTheGameStarts) {
  EventBus::Raise(GameEvent_GameInitialized(&status, nullptr));
  RunFrames(120);
  EXPECT_EQ(driver->currentState(), States::NotReady);
  EXPECT_EQ(position(), layout::kMuffiEnter);
  EXPECT_TRUE(Load().empty());
}

}  // namespace
}  // namespace qs
