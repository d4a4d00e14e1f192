/*
 * Runs the deck figure as a three-state machine in which a state routine ends by asking for the
 * next state. Initialize sends it walking, arrival switches to directions, and directions
 * occasionally picks a new spot through WalkTo. A perfect landing interrupts either of them with a
 * cheer, which then returns to lastState. The target in endPosition is shared by these routines
 * and survives a cheer, so an interrupted walk carries on to the same spot.
 */
#include "scenery/ship_docker.h"

#include <cmath>

#include <glm/common.hpp>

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

namespace {

constexpr float kWanderChance = 0.05f;

// Limits v to [lo, hi], the lower end winning on a deck too short for both margins.
float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

}  // namespace

const FSMTable<ShipDocker, ShipDocker::states> ShipDocker::kStates = {
    {states::directions, "directions", &ShipDocker::directions},
    {states::walking, "walking", &ShipDocker::walking},
    {states::cheer, "cheer", &ShipDocker::cheer},
};

void ShipDocker::Awake() {
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
  if (!animator) animator = GetComponent<Animator>();
}

void ShipDocker::OnEnable() { ListenWhileEnabled(this, &ShipDocker::OnPerfectLanding); }
void ShipDocker::Initialize(CrowdController* spawner, glm::vec3 start, const Bounds& deck) {
  crowdController = spawner;
  shipBounds = deck;
  // Placed before WalkTo, which compares the target with the current position to choose the
  // facing.
  transform().SetPosition({start.x, start.y, 0.1f * start.y});
  WalkTo(start);
}

float ShipDocker::DeckMargin() const { return DECK_MARGIN_SHARE * shipBounds.size().x; }

void ShipDocker::WalkTo(glm::vec3 point) {
  // On a deck from x 0 to 100 the margin is 15, so a start at 0 becomes a target of 15. That gives
  // a figure entering at an end a short walk inwards.
  const float x = Clamp(point.x, shipBounds.min().x + DeckMargin(), shipBounds.max().x - DeckMargin());
  endPosition = glm::vec3(x, shipBounds.min().y, shipBounds.center.z);
  if (spriteRenderer) spriteRenderer->flipX = endPosition.x < transform().position().x;
  ChangeState(states::walking);
}

void ShipDocker::OnPerfectLanding(const GameEvent_PerfectLanding& /*e*/) {
  // Remember what to go back to, but not while a cheer is already asked for or running:
  // taking `cheer` as the state to return to would make it cheer again after every cheer.
  if (currentState() != states::cheer) lastState = currentState();
  ChangeState(states::cheer);
}

Routine ShipDocker::directions() {
  if (animator) animator->Play("idle");
  while (currentState() == states::directions) {
    // The integer range excludes its upper end, so a wait is 10 to 29 whole seconds. At a 0.05
    // chance after each wait, a wander comes about once in 20 waits.
    co_await WaitSeconds(static_cast<float>(Random::Range(10, 30)));
    // Only the x of this random point matters, as WalkTo replaces y and z.
    if (Random::value() < kWanderChance) WalkTo(glm::mix(shipBounds.min(), shipBounds.max(), Random::value()));
  }
}

Routine ShipDocker::walking() {
  if (animator) animator->Play("walk");
  const float dx = endPosition.x - transform().position().x;
  // Fixed once per walk: the figure doesn't turn back if it oversteps. The arrival window is 20
  // units wide, far more than a normal frame's step at 10 units per second.
  const glm::vec3 direction(dx < 0 ? -1.0f : 1.0f, 0.0f, 0.0f);  // along the deck only
  while (currentState() == states::walking) {
    if (std::abs(transform().position().x - endPosition.x) < ARRIVAL_DISTANCE) {
      ChangeState(states::directions);
      break;
    }
    // Moves in local space, so any motion of the parent is kept, while arrival is judged in world
    // x.
    transform().SetLocalPosition(transform().localPosition() + direction * Time::deltaTime() * walkSpeed);
    co_await NextFrame{};
  }
}

Routine ShipDocker::cheer() {
  if (animator) animator->Play("cheer");
  // Read after Play, since the wait should last as long as the cheer clip.
  co_await WaitSeconds(ExtensionMethods::GetCurrentAnimatorClipLength(animator.get()));
  ChangeState(lastState);
}

}  // namespace qs
