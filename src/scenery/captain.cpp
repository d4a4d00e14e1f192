/*
 * Runs a captain's walk along the deck as a state machine. Initialize places a pooled copy, sets
 * its speed and end point, activates it and enters walking. Update watches for arrival, then stops
 * the machine and deactivates the object. A bad landing or the B key switches to angry, which
 * waits and goes back to walking.
 */
#include "scenery/captain.h"

#include <glm/geometric.hpp>

#include "core/dev_keys.h"
#include "core/event_bus.h"
#include "core/extension_methods.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/render/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "scenery/crowd_controller.h"

namespace qs {

const FSMTable<Captain, Captain::states> Captain::kStates = {
    {states::walking, "walking", &Captain::walking},
    {states::angry, "angry", &Captain::angry},
};

void Captain::Awake() {
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
  if (!animator) animator = GetComponent<Animator>();
}

void Captain::OnEnable() { ListenWhileEnabled(this, &Captain::OnBadLanding); }
void Captain::Initialize(CrowdController* spawner, glm::vec3 start, glm::vec3 end) {
  crowdController = spawner;
  walkSpeed = Random::Range(8.0f, 10.0f);
  transform().SetPosition({start.x, start.y, 0.1f * start.y});
  // The end's depth follows its height by the same rule as the start's, so a level walk has no
  // depth part in its direction or its arrival distance.
  endPosition = glm::vec3(end.x, end.y, 0.1f * end.y);
  if (spriteRenderer) spriteRenderer->flipX = start.x > end.x;
  sceneObject().SetActive(true);
  ChangeState(states::walking);
}

void Captain::Update() {
  if (glm::distance(transform().position(), endPosition) < ARRIVAL_DISTANCE) {
    // The spawner counted this captain when it sent it out; without giving the place back, it
    // would stop sending captains once the maximum was reached.
    if (crowdController) --crowdController->currentCaptainPopulation;
    StopFSM();  // so the next use of this copy starts a fresh loop
    sceneObject().SetActive(false);
    return;
  }
  if (DevKeys::Pressed(KeyCode::B)) ChangeState(states::angry);
}

void Captain::OnBadLanding(const GameEvent_BadLanding& /*e*/) { ChangeState(states::angry); }

Routine Captain::walking() {
  if (animator) animator->Play("walk");
  // Worked out at each entry, so after an angry spell the walk heads for the end from where it
  // stopped. A zero vector stands in when already there, as normalising it would divide by zero.
  const glm::vec3 toEnd = endPosition - transform().position();
  const glm::vec3 direction = glm::length(toEnd) > 0.0f ? glm::normalize(toEnd) : glm::vec3(0.0f);
  while (currentState() == states::walking) {
    co_await NextFixedStep{};
    // The state may have changed during the wait; without this check the captain would take one
    // more step.
    if (currentState() != states::walking) break;
    // Local: the deck figures ride with their parent.
    transform().SetLocalPosition(transform().localPosition() + direction * Time::fixedDeltaTime() * walkSpeed);
  }
}

Routine Captain::angry() {
  if (animator) animator->Play("angry");
  co_await WaitSeconds(2.0f * ExtensionMethods::GetCurrentAnimatorClipLength(animator.get()));
  ChangeState(states::walking);
}

}  // namespace qs
