#include "platform/render/particle_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {

// Salts of the per-particle random values, all derived from the one draw a particle takes
// from the global generator.
enum Salt : uint32_t {
  kLifetime = 1,
  kSpeed,
  kSize,
  kRotation,
  kColor,
  kShapeA,
  kShapeB,
  kDirection,
  kGravity,
  kVelocityX,
  kVelocityY,
  kNoiseStrength,
  kNoiseX,
  kNoiseY,
};

// Prewarm runs its cycle in steps no longer than this, so noise and lifetimes are followed.
constexpr float kPrewarmStep = 1.0f / 30.0f;
constexpr float kTwoPi = 6.28318530718f;

uint32_t Mix(uint32_t x) {
  // The finaliser of MurmurHash3: every input bit reaches every output bit.
  x ^= x >> 16;
  x *= 0x85ebca6bu;
  x ^= x >> 13;
  x *= 0xc2b2ae35u;
  x ^= x >> 16;
  return x;
}

float Hash01(uint32_t seed, uint32_t salt) {
  return static_cast<float>(Mix(seed ^ Mix(salt * 0x9E3779B9u + 0x7F4A7C15u)) >> 8) / 16777215.0f;
}

// Smooth value noise in -1..1 along x, a separate track for every key.
float ValueNoise(uint32_t key, float x) {
  const float cell = std::floor(x);
  const float f = x - cell;
  const uint32_t i = static_cast<uint32_t>(static_cast<int32_t>(cell));
  const float a = Hash01(key, i) * 2.0f - 1.0f;
  const float b = Hash01(key, i + 1u) * 2.0f - 1.0f;
  const float s = f * f * (3.0f - 2.0f * f);
  return a + (b - a) * s;
}

}  // namespace

// ---- MinMax ----

MinMax MinMax::Curve(AnimationCurve c, float multiplier) {
  MinMax m;
  m.mode = MinMaxMode::Curve;
  m.curve = std::move(c);
  m.curveMultiplier = multiplier;
  return m;
}

float MinMax::Evaluate(float t, float lerp) const {
  switch (mode) {
    case MinMaxMode::Constant: return constantMax;
    case MinMaxMode::TwoConstants: return constantMin + (constantMax - constantMin) * lerp;
    case MinMaxMode::Curve: return curve.Evaluate(t) * curveMultiplier;
  }
  return constantMax;
}

Color MinMaxColor::Evaluate(float lerp) const {
  return mode == MinMaxMode::TwoConstants ? Color::LerpUnclamped(colorMin, colorMax, lerp) : colorMax;
}

// ---- ParticleSystem: control ----

void ParticleSystem::Play() {
  autoPlayPending_ = false;
  if (playing_ && emitting_) return;
  const bool fromStopped = !playing_;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  if (fromStopped && main_.prewarm && main_.loop && main_.duration > 0) {
    for (float left = main_.duration; left > 0; left -= kPrewarmStep) Simulate(std::min(left, kPrewarmStep));
  }
}

void ParticleSystem::Stop(bool clear) {
  autoPlayPending_ = false;
  emitting_ = false;
  emitCarry_ = 0;
  if (clear) particles_.clear();
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
  if (!emitting_) playing_ = false;
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Played on the first update rather than here, so the builder that added the component
  // can still set its modules (or turn playOnAwake off) first.
  autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  // A deactivated system starts afresh when it is used again (pooled effects).
  autoPlayPending_ = false;
  particles_.clear();
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Update() {
  if (autoPlayPending_) {
    autoPlayPending_ = false;
    if (main_.playOnAwake) Play();
  }
  if (!playing_) return;
  Simulate(Time::deltaTime() * main_.simulationSpeed);
}

// ---- ParticleSystem: simulation ----

float ParticleSystem::NormalizedTime() const { return main_.duration > 0 ? time_ / main_.duration : 0.0f; }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Live particles first, so the ones born below are not advanced twice.
  for (Particle& p : particles_) Step(p, dt);
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_ && main_.duration <= 0) {
    // No cycle to run through: nothing is emitted, and a one-shot is over at once.
    if (!main_.loop) emitting_ = false;
  } else if (emitting_) {
    float remaining = dt;
    while (remaining > 0) {
      if (time_ >= main_.duration) {  // also after the duration was shortened while playing
        if (!main_.loop) break;
        time_ = 0;
      }
      const float span = std::min(remaining, main_.duration - time_);
      const float start = time_;
      remaining -= span;
      time_ += span;
      Emit(start, time_, remaining);
    }
    if (!main_.loop && time_ >= main_.duration) emitting_ = false;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

// Emits what falls into [cycleStart, cycleEnd) of the cycle; `after` is the part of the
// frame that follows it, so each particle starts as old as the time since its birth.
void ParticleSystem::Emit(float cycleStart, float cycleEnd, float after) {
  if (!emission_.enabled) return;
  const float span = cycleEnd - cycleStart;
  for (const Burst& b : emission_.bursts) {
    if (b.time >= cycleStart && b.time < cycleEnd) {
      for (int i = 0; i < b.count; ++i) Spawn(cycleEnd - b.time + after);
    }
  }
  const float lerp = emission_.rateOverTime.mode == MinMaxMode::TwoConstants ? Random::value() : 0.0f;
  const float rate = emission_.rateOverTime.Evaluate(NormalizedTime(), lerp);
  if (rate <= 0 || span <= 0) return;
  const float before = emitCarry_;
  emitCarry_ += rate * span;
  const float owed = std::floor(emitCarry_);
  emitCarry_ -= owed;
  // More than the cap could never be kept; the bound also keeps a wild rate from overflowing.
  const int n = static_cast<int>(std::min(owed, static_cast<float>(std::max(main_.maxParticles, 0))));
  for (int j = 1; j <= n; ++j) {
    // Born when the owed count reached j.
    const float born = cycleStart + (static_cast<float>(j) - before) / rate;
    Spawn(std::max(cycleEnd - born, 0.0f) + after);
  }
}

void ParticleSystem::Spawn(float preAge) {
  if (static_cast<int>(particles_.size()) >= main_.maxParticles) return;
  const uint32_t seed = Random::NextUInt();
  auto r = [seed](uint32_t salt) { return Hash01(seed, salt); };
  const float nt = NormalizedTime();

  Particle p;
  p.seed = seed;
  p.lifetime = main_.startLifetime.Evaluate(nt, r(kLifetime));
  if (p.lifetime <= 0 || preAge >= p.lifetime) return;
  const float speed = main_.startSpeed.Evaluate(nt, r(kSpeed));
  p.startSize = main_.startSize.Evaluate(nt, r(kSize));
  p.size = p.startSize;
  p.rotation = main_.startRotation.Evaluate(nt, r(kRotation));
  p.startColor = main_.startColor.Evaluate(r(kColor));
  p.color = p.startColor;

  glm::vec2 local(0.0f);
  glm::vec2 dir = glm::length(shape_.direction) > 0 ? glm::normalize(shape_.direction) : glm::vec2(0, 1);
  if (shape_.enabled) {
    if (shape_.shapeType == ShapeType::Circle) {
      const float radius = shape_.radius * std::sqrt(r(kShapeA));  // uniform over the disc
      const float theta = kTwoPi * r(kShapeB);
      local = {radius * std::cos(theta), radius * std::sin(theta)};
    } else if (shape_.shapeType == ShapeType::Box) {
      local = {(r(kShapeA) - 0.5f) * shape_.boxSize.x, (r(kShapeB) - 0.5f) * shape_.boxSize.y};
    }
    if (shape_.angle != 0) {
      const float a = glm::radians((r(kDirection) * 2.0f - 1.0f) * shape_.angle);
      dir = {dir.x * std::cos(a) - dir.y * std::sin(a), dir.x * std::sin(a) + dir.y * std::cos(a)};
    }
  }
  const Transform& t = transform();
  p.position = t.TransformPoint(glm::vec3(local, 0.0f));
  p.velocity = (t.rotation() * glm::vec3(dir, 0.0f)) * speed;
  Step(p, preAge);
  particles_.push_back(p);
}

void ParticleSystem::Step(Particle& p, float dt) {
  p.age += dt;
  const float a = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  auto r = [&p](uint32_t salt) { return Hash01(p.seed, salt); };

  if (main_.gravityModifier.mode != MinMaxMode::Constant || main_.gravityModifier.constantMax != 0) {
    p.velocity.y -= kGravity * main_.gravityModifier.Evaluate(NormalizedTime(), r(kGravity)) * dt;
  }
  glm::vec3 v = p.velocity;
  if (velocityOverLifetime_.enabled) {
    v.x += velocityOverLifetime_.x.Evaluate(a, r(kVelocityX));
    v.y += velocityOverLifetime_.y.Evaluate(a, r(kVelocityY));
  }
  if (noise_.enabled) {
    const float s = noise_.strength.Evaluate(a, r(kNoiseStrength));
    const float x = p.age * noise_.frequency;
    v.x += s * ValueNoise(p.seed ^ Mix(kNoiseX), x);
    v.y += s * ValueNoise(p.seed ^ Mix(kNoiseY), x);
  }
  p.position += v * dt;
  looksStale_ = true;
}

void ParticleSystem::RefreshLooks() const {
  if (!looksStale_) return;
  looksStale_ = false;
  for (Particle& p : particles_) {
    const float a = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    p.size = p.startSize * (sizeOverLifetime_.enabled ? sizeOverLifetime_.size.Evaluate(a) : 1.0f);
    p.color = colorOverLifetime_.enabled ? p.startColor * colorOverLifetime_.color.Evaluate(a) : p.startColor;
  }
}

// ---- ParticleSystem: drawing ----

Bounds ParticleSystem::bounds() const {
  RefreshLooks();
  if (particles_.empty()) return Bounds{transform().position(), glm::vec3(0.0f)};
  const float aspect = sprite && sprite->size.x > 0 ? sprite->size.y / sprite->size.x : 1.0f;
  const float diagonal = 0.5f * std::sqrt(1.0f + aspect * aspect);  // half diagonal per unit of size
  glm::vec3 mn(INFINITY), mx(-INFINITY);
  for (const Particle& p : particles_) {
    const float reach = std::fabs(p.size) * diagonal;  // covers every rotation of the quad
    mn = glm::min(mn, p.position - glm::vec3(reach, reach, 0.0f));
    mx = glm::max(mx, p.position + glm::vec3(reach, reach, 0.0f));
  }
  return Bounds::FromMinMax(mn, mx);
}

void ParticleSystem::Draw(DrawContext& ctx) {
  RefreshLooks();
  if (particles_.empty()) return;
  TextureRef texture = sprite ? sprite->texture : nullptr;
  const float aspect = sprite && sprite->size.x > 0 ? sprite->size.y / sprite->size.x : 1.0f;
  const glm::vec2 uv0 = texture ? sprite->uvMin : glm::vec2(0.0f);
  const glm::vec2 uv1 = texture ? sprite->uvMax : glm::vec2(1.0f);
  const std::array<glm::vec2, 4> uvs = {glm::vec2{uv0.x, uv0.y}, glm::vec2{uv1.x, uv0.y}, glm::vec2{uv1.x, uv1.y},
                                        glm::vec2{uv0.x, uv1.y}};
  for (const Particle& p : particles_) {
    if (p.color.a <= 0 || p.size <= 0) continue;
    const float hw = 0.5f * p.size;
    const float hh = hw * aspect;
    // Clockwise on screen for a positive rotation.
    const float c = std::cos(p.rotation), s = std::sin(p.rotation);
    const std::array<glm::vec2, 4> local = {glm::vec2{-hw, hh}, glm::vec2{hw, hh}, glm::vec2{hw, -hh},
                                            glm::vec2{-hw, -hh}};
    std::array<DrawVertex, 4> v;
    for (size_t i = 0; i < 4; ++i) {
      const glm::vec2 q{local[i].x * c + local[i].y * s, -local[i].x * s + local[i].y * c};
      const glm::vec4 px = ctx.worldToPixels * glm::vec4(p.position.x + q.x, p.position.y + q.y, p.position.z, 1.0f);
      v[i] = DrawVertex{{px.x, px.y}, uvs[i], p.color};
    }
    ctx.list.AddQuad(texture, v);
  }
}

}  // namespace qs
