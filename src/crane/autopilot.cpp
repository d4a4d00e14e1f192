#include "crane/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "crane/container.h"
#include "crane/muffi_driver.h"
#include "crane/ship.h"
#include "crane/spreader.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "data/profile.h"
#include "data/weather_so.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/sprite_renderer.h"

namespace qs {
namespace {

// Letting go when the glide would carry this far past the surface touches down softly
// (about 0.4 units per step, well under the crane's landing limit) even on a bobbing ship.
constexpr float kCoastMargin = 8.0f;
constexpr float kAlignedWithin = 0.1f;
constexpr float kReleaseHorizontalWithin = 8.0f;
constexpr float kColumnLimit = 129.0f;  // the crane puts nothing down from above 130

float TopOf(const Transform& t) {
  auto* r = t.sceneObject().GetComponent<SpriteRenderer>();
  return r ? r->bounds().max().y : t.position().y;
}

int WeightOf(const Transform& t) {
  auto* c = t.sceneObject().GetComponent<Container>();
  return c ? static_cast<int>(c->weight) : 2;
}

}  // namespace

struct AutopilotSystem::View {
  Spreader* spreader = nullptr;
  Ship* ship = nullptr;
  glm::vec3 position{0.0f};
  bool overShip = false;
  bool carrying = false;
  float bottom = 0;  // lowest point of the spreader and what hangs from it
  int carriedWeight = 2;
  bool loading = true;
  bool raining = false;
  bool lookedBelow = false;
  float gap = std::numeric_limits<float>::infinity();  // from the bottom to what lies below
  // The ship: bay positions, stack tops and the balance the screen shows.
  std::vector<float> bayX;
  bool lookedAtSurfaces = false;
  std::vector<float> surfaceTop;  // per bay: where a container put down there would stand
  std::vector<int> topWeight;     // per bay: weight of the top container (0: none)
  std::vector<float> topY;        // per bay: the top of the highest container
  float balance = 0;
  // The trailer.
  bool trailerReady = false;  // standing under the crane
  bool trailerLoaded = false;

  // A fresh look, keeping the buffers.
  void Clear() {
    spreader = nullptr;
    ship = nullptr;
    position = glm::vec3(0.0f);
    overShip = carrying = raining = false;
    bottom = 0;
    carriedWeight = 2;
    loading = true;
    lookedBelow = lookedAtSurfaces = false;
    gap = std::numeric_limits<float>::infinity();
    bayX.clear();
    surfaceTop.clear();
    topWeight.clear();
    topY.clear();
    balance = 0;
    trailerReady = trailerLoaded = false;
  }
};

AutopilotSystem::AutopilotSystem() : view_(std::make_unique<View>()) {}

AutopilotSystem::~AutopilotSystem() = default;

void AutopilotSystem::Reset() {
  phase_ = Phase::Waiting;
  lastPosition_.reset();
  verticalSpeed_ = 0;
  pressedThisApproach_ = false;
  stillFrames_ = 0;
  haveTarget_ = false;
  spreader_.reset();
  ship_.reset();
  muffi_.reset();
}

float AutopilotSystem::DownInput() const {
  Profile* holder = Profile::instance();
  bool inverted = holder && holder->profile && holder->profile->invertYAxisOn;
  return inverted ? 1.0f : -1.0f;
}

template <class T>
T* AutopilotSystem::Found(ObjRef<T>& cache) {
  T* found = cache.get();
  // Kept while FindObjectOfType would still see it: on an active object, not being destroyed.
  if (!found || found->sceneObject().destroyRequested() || !found->sceneObject().activeInHierarchy()) {
    found = FindObjectOfType<T>();
    cache = found;
  }
  return found;
}

float AutopilotSystem::BottomOf(const Transform& t) {
  renderers_.clear();
  t.sceneObject().GetComponentsInChildren<SpriteRenderer>(renderers_);
  float bottom = std::numeric_limits<float>::max();
  for (auto* r : renderers_) {
    if (r->enabled() && r->sprite) bottom = std::min(bottom, r->bounds().min().y);
  }
  return bottom == std::numeric_limits<float>::max() ? t.position().y : bottom;
}

bool AutopilotSystem::Look(View& v) {
  v.Clear();
  v.spreader = Found(spreader_);
  if (!v.spreader) return false;
  Spreader& s = *v.spreader;
  v.position = s.transform().position();
  v.overShip = s.shipSpreader && s.shipSpreader->sceneObject().activeSelf();
  v.carrying = static_cast<bool>(s.cargo);
  v.bottom = v.carrying ? BottomOf(*s.cargo) : BottomOf(s.transform());
  if (v.carrying) v.carriedWeight = WeightOf(*s.cargo);
  if (GameStatusSO* status = s.gameStatus) {
    v.loading = status->gameGoal == GameStatusSO::GameGoal::LoadingCargo;
    v.raining = status->weather && status->weather->raining;
  }

  v.ship = Found(ship_);
  if (v.ship && v.ship->bayReferences) {
    for (auto* bay : v.ship->bayReferences->children()) v.bayX.push_back(bay->position().x);
  }

  if (MuffiDriver* muffi = Found(muffi_)) {
    if (muffi->muffi && muffi->referencePositions.size() > 1 && muffi->referencePositions[1]) {
      float dx = std::abs(muffi->muffi->position().x - muffi->referencePositions[1]->position().x);
      v.trailerReady = dx < 0.5f;
    }
    v.trailerLoaded = muffi->cargoHolder && muffi->cargoHolder->childCount() > 0;
  }
  return true;
}

void AutopilotSystem::LookBelow(View& v) {
  if (v.lookedBelow) return;
  v.lookedBelow = true;
  const int mask = LayerMask::GetMask({v.overShip ? "Ship" : "Dock"});
  RaycastHit2D below =
      Physics2D::Raycast({v.position.x, v.bottom - 0.5f}, {0.0f, -1.0f}, std::numeric_limits<float>::infinity(), mask);
  if (below) v.gap = v.bottom - below.point.y;
}

void AutopilotSystem::LookAtBaySurfaces(View& v) {
  if (v.lookedAtSurfaces || !v.ship) return;
  v.lookedAtSurfaces = true;
  const size_t n = v.bayX.size();
  v.surfaceTop.assign(n, -std::numeric_limits<float>::infinity());
  v.topWeight.assign(n, 0);
  v.topY.assign(n, -std::numeric_limits<float>::infinity());
  const int shipMask = LayerMask::GetMask({"Ship"});
  for (size_t i = 0; i < n; ++i) {
    RaycastHit2D hit = Physics2D::Raycast({v.bayX[i], 240.0f}, {0.0f, -1.0f}, 400.0f, shipMask);
    if (hit) v.surfaceTop[i] = hit.point.y;
  }
  if (v.ship->cargoHolder && n >= 2) {
    const float first = v.bayX.front(), last = v.bayX.back();
    for (auto* c : v.ship->cargoHolder->children()) {
      if (c->sceneObject().destroyRequested()) continue;
      float x = c->position().x;
      size_t bay = 0;
      for (size_t i = 1; i < n; ++i) {
        if (std::abs(v.bayX[i] - x) < std::abs(v.bayX[bay] - x)) bay = i;
      }
      int w = WeightOf(*c);
      float u = (x - first) / (last - first);
      v.balance += (2.0f * u - 1.0f) * static_cast<float>(w);
      float top = TopOf(*c);
      if (top > v.topY[bay]) {
        v.topY[bay] = top;
        v.topWeight[bay] = w;
      }
    }
  }
}

void AutopilotSystem::EndFrame() {
  auto* input = Runtime::Current().GetSystem<InputSystem>();
  if (!input) return;
  View& v = *view_;
  if (!Look(v)) {
    input->SetInjectedAxis("Horizontal", 0);
    input->SetInjectedAxis("Vertical", 0);
    Reset();
    return;
  }
  Drive(v);
  lastPosition_ = v.position;
}

void AutopilotSystem::Drive(View& v) {
  auto* input = Runtime::Current().GetSystem<InputSystem>();
  float horizontal = 0, vertical = 0;
  const float frame = Time::deltaTime();
  if (lastPosition_ && frame > 0) {
    // Per physics step, the unit the crane's own speed limits use.
    verticalSpeed_ = (v.position.y - lastPosition_->y) * (Time::fixedDeltaTime() / frame);
  }
  bool still = lastPosition_ && std::abs(v.position.y - lastPosition_->y) < 0.01f &&
               std::abs(v.position.x - lastPosition_->x) < 0.01f;
  stillFrames_ = still ? stillFrames_ + 1 : 0;

  if (v.overShip != lastOverShip_ || v.carrying != lastCarrying_) {
    // A new job at this depth: a fresh approach.
    pressedThisApproach_ = false;
    haveTarget_ = false;
    phase_ = Phase::Waiting;
    lastOverShip_ = v.overShip;
    lastCarrying_ = v.carrying;
  }

  // Loading: pick up on the trailer, put down on the ship; unloading the other way round.
  const bool putDown = v.carrying;
  const bool jobHere = v.loading ? (v.overShip == v.carrying) : (v.overShip != v.carrying);
  const float down = DownInput();

  if (!jobHere) {
    phase_ = Phase::Rising;
    vertical = -down;
  } else {
    bool ready = false;
    if (v.overShip && !v.bayX.empty()) {
      if (!haveTarget_) {
        // The bay that leaves the ship best balanced, among those with room or cargo.
        LookAtBaySurfaces(v);
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < v.bayX.size(); ++i) {
          float u = (v.bayX[i] - v.bayX.front()) / (v.bayX.back() - v.bayX.front());
          float side = 2.0f * u - 1.0f;
          float after;
          if (putDown) {
            float hangs = v.position.y - v.bottom;
            if (v.surfaceTop[i] + hangs > kColumnLimit) continue;
            after = std::abs(v.balance + side * static_cast<float>(v.carriedWeight));
          } else {
            if (v.topWeight[i] == 0) continue;
            after = std::abs(v.balance - side * static_cast<float>(v.topWeight[i]));
          }
          after += std::abs(v.bayX[i] - v.position.x) * 0.001f;  // nearer wins a tie
          if (after < best) {
            best = after;
            targetX_ = v.bayX[i];
            haveTarget_ = true;
          }
        }
      }
      if (haveTarget_) {
        float dx = targetX_ - v.position.x;
        if (std::abs(dx) > kReleaseHorizontalWithin) horizontal = dx > 0 ? 1.0f : -1.0f;
        ready = std::abs(dx) < kAlignedWithin;
        if (!ready) phase_ = Phase::Aligning;
      }
    } else if (!v.overShip) {
      // Over the trailer: wait until it stands under the crane, loaded or empty as the job needs.
      ready = v.trailerReady && (putDown ? !v.trailerLoaded : v.trailerLoaded);
    }

    if (ready) LookBelow(v);
    if (ready && std::isfinite(v.gap)) {
      const float k = v.raining ? 0.95f : 0.85f;
      const float dragPerStep = 3.0f * k * Time::fixedDeltaTime();
      // Let go, the crane keeps at most its speed limit and loses a share of it each step.
      const float sinking = std::min(std::max(0.0f, -verticalSpeed_), v.spreader->MAX_VERTICAL_SPEED());
      const float coast = sinking * (1.0f - dragPerStep) / dragPerStep;  // how far it glides if let go now
      if (!pressedThisApproach_) {
        if (coast < v.gap + kCoastMargin) {
          vertical = down;
          phase_ = Phase::Descending;
        } else {
          pressedThisApproach_ = true;
          phase_ = Phase::Coasting;
        }
      } else if (stillFrames_ > 20 && v.gap > 1.0f) {
        // It stopped short (or bounced back up): another press.
        pressedThisApproach_ = false;
      } else {
        phase_ = Phase::Coasting;
      }
    } else if (!ready && phase_ != Phase::Aligning) {
      phase_ = Phase::Waiting;
    }
  }
  input->SetInjectedAxis("Horizontal", horizontal);
  input->SetInjectedAxis("Vertical", vertical);
}

}  // namespace qs
