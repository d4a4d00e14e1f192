#include "crane/muffi_driver.h"

#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/penner_animation.h"
#include "core/scoped_listener.h"
#include "core/tweening_extension_methods.h"
#include "crane/container.h"
#include "data/game_status_so.h"
#include "effects/fx_extensions.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {
const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

void MuffiDriver::OnEnable() {
  ListenWhileEnabled(this, &MuffiDriver::HandleGameInitialized, &MuffiDriver::HandleGameStart);
}

void MuffiDriver::HandleGameInitialized(const GameEvent_GameInitialized& e) { gameStatus = e.gameStatus; }

void MuffiDriver::HandleGameStart(const GameEvent_GameStart& /*e*/) {
  if (!gameStatus) Log::Warning("MuffiDriver: the game started before it was initialised");
  ChangeState(MuffiStates::DriveIn);
}

void MuffiDriver::OnTriggerEnter2D(Collider2D& other) {
  if (!other.sceneObject().CompareTag("Cargo")) return;
  if (gameStatus && gameStatus->gameGoal == GameStatusSO::GameGoal::UnloadingCargo &&
      currentState() == MuffiStates::AtDock) {
    ChangeState(MuffiStates::DriveOut);
  }
}

bool MuffiDriver::loading() const { return gameStatus && gameStatus->gameGoal == GameStatusSO::GameGoal::LoadingCargo; }

glm::vec3 MuffiDriver::Reference(size_t i) const {
  if (i < referencePositions.size() && referencePositions[i]) return referencePositions[i]->position();
  Log::Error("MuffiDriver: reference position " + std::to_string(i) + " is missing");
  return transform().position();
}

void MuffiDriver::AddCargo() {
  if (!cargoTemplate || !cargoHolder) {
    Log::Error("MuffiDriver: no cargo template or cargo holder to load the trailer");
    return;
  }
  SceneObject& o = cargoTemplate.Instantiate(cargoHolder.get(), cargoHolder->position(), kNoRotation);
  cargo = &o.transform();
  if (Container* container = o.GetComponent<Container>()) {
    container->SetupONGLogo(gameStatus);
  } else {
    Log::Warning("MuffiDriver: the cargo template has no Container");
  }
}

Routine MuffiDriver::DriveFromTo(glm::vec3 from, glm::vec3 to, std::function<void()> onArrival) {
  if (wheelDustParticles) wheelDustParticles->Play();
  if (!muffi) Log::Error("MuffiDriver: no trailer to drive");
  Routine tween = TweeningExtensionMethods::Tween01(
      &sceneObject(),
      [this, from, to](float p) {
        if (muffi) muffi->SetPosition(glm::mix(from, to, PennerAnimation::QuadEaseInOut(p, 0.0f, 1.0f, 1.0f)));
      },
      glm::length(to - from) / DRIVE_SPEED);
  co_await tween;
  if (wheelDustParticles) wheelDustParticles->Stop();
  if (onArrival) onArrival();
}

Routine MuffiDriver::DriveIn() {
  ExtensionMethods::RaiseFX(muffiIn, transform().position(), kNoRotation, nullptr, 1.0f);
  if (loading()) AddCargo();
  // The trailer is never driven back: the first step puts it at the entry point.
  Routine drive = DriveFromTo(Reference(0), Reference(1), [this] { ChangeState(MuffiStates::AtDock); });
  co_await drive;
}

Routine MuffiDriver::AtDock() {
  // Unloading, a container put on while the trailer drove in entered the zone before it
  // stopped, so no contact will tell of it: the trailer leaves with it all the same.
  if (!loading() && HoldsCargo()) ChangeState(MuffiStates::DriveOut);
  while (currentState() == MuffiStates::AtDock) {
    // Lifted by the spreader: leave even if it is lowered back afterwards.
    if (loading() && cargo && cargo->position().y > kLiftedHeight) ChangeState(MuffiStates::DriveOut);
    co_await NextFrame{};
  }
}

bool MuffiDriver::HoldsCargo() const {
  if (!cargoHolder) return false;
  for (Transform* child : cargoHolder->children()) {
    const SceneObject& o = child->sceneObject();
    if (!o.destroyRequested() && o.CompareTag("Cargo")) return true;
  }
  return false;
}

Routine MuffiDriver::DriveOut() {
  ExtensionMethods::RaiseFX(muffiOut, transform().position(), kNoRotation, nullptr, 1.0f);
  Routine drive = DriveFromTo(Reference(1), Reference(2), [this] {
    // What was delivered while unloading leaves the picture with the trailer (also a second
    // container the spreader stacked on the first as the trailer drove off).
    if (cargoHolder) {
      for (int i = cargoHolder->childCount() - 1; i >= 0; --i) {
        SceneObject& o = cargoHolder->GetChild(i)->sceneObject();
        if (!o.destroyRequested() && o.CompareTag("Cargo")) Destroy(&o);
      }
    }
    ChangeState(MuffiStates::DriveIn);
  });
  co_await drive;
}

}  // namespace qs
