#include "scenery/docker.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "core/dev_keys.h"
#include "core/event_bus.h"
#include "core/extension_methods.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "scenery/crowd_controller.h"

namespace qs {

namespace {

// The front row draws over the crane legs (their order is between the two rows').
constexpr int kFrontRowOrder = 3;
constexpr int kBackRowOrder = 1;

constexpr float kLaughChance = 0.25f;
constexpr float kLeaveTalkChance = 0.15f;

}  // namespace

const FSMTable<Docker, Docker::states> Docker::kStates = {
    {states::walking, "walking", &Docker::walking},
    {states::talking, "talking", &Docker::talking},
    {states::cheer, "cheer", &Docker::cheer},
};

void Docker::Awake() {
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
  if (!animator) animator = GetComponent<Animator>();
  if (!body) body = GetComponent<Rigidbody2D>();
}

void Docker::OnEnable() { ListenWhileEnabled(this, &Docker::OnPerfectLanding); }
void Docker::Initialize(CrowdController* spawner, glm::vec3 start, glm::vec3 end) {
  crowdController = spawner;
  walkSpeed = Random::Range(8.0f, 10.0f);
  transform().SetPosition({start.x, start.y, 0.1f * start.y});
  // A copy put back in its pool may still have its last step queued; that move would carry
  // it back to where it left. Queueing the start overrides it.
  if (body) body->MovePosition({start.x, start.y});
  endPosition = glm::vec3(end.x, end.y, 0.1f * end.y);
  if (spriteRenderer) spriteRenderer->flipX = start.x > end.x;
  // A pooled copy starts with nobody to talk to, whatever it was doing when it left.
  talkingWith.clear();
  sceneObject().SetActive(true);
  ChangeState(static_cast<states>(Random::Range(0, 2)));  // walking or talking, never cheer
}

void Docker::Update() {
  if (glm::distance(transform().position(), endPosition) < ARRIVAL_DISTANCE) {
    if (crowdController) --crowdController->currentDockerPopulation;
    StopFSM();  // so the next use of this copy starts a fresh loop
    sceneObject().SetActive(false);
    return;
  }
  if (DevKeys::Pressed(KeyCode::L)) ChangeState(states::cheer);
}

void Docker::OnTriggerEnter2D(Collider2D& other) {
  Docker* o = other.GetComponentInParent<Docker>();
  if (!o || o == this) return;
  // Only workers of one lane coming from opposite ends stop; the test on who stands nearer to
  // this worker's goal tells a meeting from one walking off behind the other.
  const float myX = transform().position().x;
  const float otherX = o->transform().position().x;
  if (std::abs(endPosition.x - o->endPosition.x) > 1.0f && std::abs(endPosition.y - o->endPosition.y) < 5.0f &&
      std::abs(otherX - endPosition.x) < std::abs(myX - endPosition.x)) {
    WantsToTalk(o);
    o->WantsToTalk(this);
  }
}

void Docker::WantsToTalk(Docker* other) {
  if (!other) return;
  const bool known = std::any_of(talkingWith.begin(), talkingWith.end(),
                                 [other](const ObjRef<Docker>& d) { return d.get() == other; });
  if (known) return;
  talkingWith.emplace_back(other);
  ChangeState(states::talking);
}

void Docker::EndsTalk(Docker* other) {
  std::erase_if(talkingWith, [other](const ObjRef<Docker>& d) { return d.get() == other; });
}

void Docker::OnPerfectLanding(const GameEvent_PerfectLanding& /*e*/) { ChangeState(states::cheer); }

bool Docker::HasPartners() {
  std::erase_if(talkingWith, [](const ObjRef<Docker>& d) { return !d; });
  return !talkingWith.empty();
}

void Docker::PlayAnimation(const char* name, float normalizedTime) {
  if (animator) animator->Play(name, normalizedTime);
}

float Docker::ClipLength() const { return ExtensionMethods::GetCurrentAnimatorClipLength(animator.get()); }

Routine Docker::walking() {
  PlayAnimation("walk");
  const glm::vec3 toEnd = endPosition - transform().position();
  const glm::vec3 direction = glm::length(toEnd) > 0.0f ? glm::normalize(toEnd) : glm::vec3(0.0f);
  while (currentState() == states::walking) {
    const glm::vec3 here = transform().position();
    const glm::vec2 next = glm::vec2(here) + glm::vec2(direction) * Time::fixedDeltaTime() * walkSpeed;
    if (body) {
      body->MovePosition(next);  // applied in the coming physics step
    } else {
      transform().SetPosition({next.x, next.y, here.z});
    }
    if (spriteRenderer) spriteRenderer->sortingOrder = next.y < frontRowHeight ? kFrontRowOrder : kBackRowOrder;
    co_await NextFixedStep{};
  }
}

Routine Docker::talking() {
  PlayAnimation("greet");
  co_await WaitSeconds(ClipLength());
  for (;;) {
    if (currentState() != states::talking) co_return;
    if (animator && !animator->GetCurrentAnimatorStateInfo().IsName("idle")) PlayAnimation("idle", Random::value());
    if (Random::value() < kLaughChance) {
      PlayAnimation("laugh", Random::value());
      co_await WaitSeconds(ClipLength());
    } else {
      const float talkTime = Random::Range(0.5f, 1.5f);
      float elapsed = 0;
      while (elapsed < talkTime && HasPartners()) {
        co_await NextFrame{};
        elapsed += Time::deltaTime();
      }
    }
    if (!HasPartners() || Random::value() < kLeaveTalkChance) {
      const std::vector<ObjRef<Docker>> partners = std::move(talkingWith);
      talkingWith.clear();
      for (const auto& p : partners) {
        if (Docker* d = p.get()) d->EndsTalk(this);
      }
      ChangeState(states::walking);
    }
    co_await NextFrame{};
  }
}

Routine Docker::cheer() {
  PlayAnimation("cheer");
  co_await WaitSeconds(ClipLength());
  ChangeState(states::walking);
}

}  // namespace qs
