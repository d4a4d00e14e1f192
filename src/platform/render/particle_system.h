// Particle systems in the engine's shape: modules reached through main(), emission(), shape(),
// velocityOverLifetime(), noise(), colorOverLifetime() and sizeOverLifetime(), simulated in
// world space with scaled game time, drawn as one quad per particle. Every random draw comes
// from the global generator (one draw per particle born), so a seeded run is repeatable.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/animation_curve.h"
#include "platform/render/color.h"
#include "platform/render/gradient.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace qs {

enum class MinMaxMode { Constant, TwoConstants, Curve };

// A value given as a constant, as random between two constants, or as a curve times a
// multiplier. Start values evaluate curves over the system's normalised cycle time; over-
// lifetime modules over the particle's normalised age.
struct MinMax {
  MinMaxMode mode = MinMaxMode::Constant;
  float constantMin = 0;
  float constantMax = 0;  // also the constant of Constant mode
  AnimationCurve curve;
  float curveMultiplier = 1;

  MinMax() = default;
  // Implicit, so a module field takes a plain number: `emission().rateOverTime = 56.0f`.
  MinMax(float constant) : constantMin(constant), constantMax(constant) {}
  MinMax(float min, float max) : mode(MinMaxMode::TwoConstants), constantMin(min), constantMax(max) {}
  static MinMax Curve(AnimationCurve c, float multiplier = 1);

  float constant() const { return constantMax; }
  // `t` is the curve time; `lerp` (0..1) picks between the two constants.
  float Evaluate(float t, float lerp) const;
};

// A colour given as a constant or as random between two colours.
struct MinMaxColor {
  MinMaxMode mode = MinMaxMode::Constant;
  Color colorMin = Color::white;
  Color colorMax = Color::white;  // also the colour of Constant mode

  MinMaxColor() = default;
  // Implicit, so `main().startColor = someColor` works.
  MinMaxColor(const Color& c) : colorMin(c), colorMax(c) {}
  MinMaxColor(const Color& a, const Color& b) : mode(MinMaxMode::TwoConstants), colorMin(a), colorMax(b) {}

  Color color() const { return colorMax; }
  Color Evaluate(float lerp) const;
};

// One live particle, in world space.
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};  // from start speed and gravity; the modules' velocities add to it
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float size = 1;      // world units: the quad's width
  float rotation = 0;  // radians, clockwise on screen as the engine turns particles
  Color startColor = Color::white;
  Color color = Color::white;
  uint32_t seed = 0;  // per-particle randoms (noise, random-between-two over lifetime)
};

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    // A looping system played from stopped runs one whole cycle at once, so it looks as if
    // it had been running (takes effect when Play starts it, not while it plays).
    bool prewarm = false;
    bool playOnAwake = true;  // plays when its object becomes active
    MinMax startLifetime{5};
    MinMax startSpeed{5};
    MinMax startSize{1};
    MinMax startRotation{0};  // radians
    MinMaxColor startColor;
    MinMax gravityModifier{0};  // times kGravity, downwards
    float simulationSpeed = 1;
    int maxParticles = 1000;  // emission adds nothing while this many live
  };

  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 1;
  };

  struct EmissionModule {
    bool enabled = true;
    MinMax rateOverTime{10};  // particles per second; fractions carry over between frames
    std::vector<Burst> bursts;
  };

  enum class ShapeType { Point, Circle, Box };

  // Where particles are born (in the system's local space) and which way they start moving:
  // `direction` turned by a random angle within +-`angle` degrees (180: every direction).
  struct ShapeModule {
    bool enabled = true;
    ShapeType shapeType = ShapeType::Point;
    float radius = 1;           // Circle
    glm::vec2 boxSize{1.0f};    // Box
    glm::vec2 direction{0, 1};  // local; up by default
    float angle = 0;
  };

  // Added velocity in world units per second (world axes).
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMax x{0};
    MinMax y{0};
  };

  // A smooth random drift per particle: a velocity of up to `strength` units per second
  // whose direction wanders `frequency` times a second.
  struct NoiseModule {
    bool enabled = false;
    MinMax strength{1};
    float frequency = 0.5f;
  };

  struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;  // multiplies the start colour
  };

  struct SizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size;  // multiplies the start size
  };

  static constexpr float kGravity = 9.81f;

  SpriteRef sprite;  // drawn for every particle (its aspect kept); none: a solid square

  MainModule& main() { return main_; }
  EmissionModule& emission() { return emission_; }
  ShapeModule& shape() { return shape_; }
  VelocityOverLifetimeModule& velocityOverLifetime() { return velocityOverLifetime_; }
  NoiseModule& noise() { return noise_; }
  // Particles' sizes and colours follow these: a change applies from the next step.
  ColorOverLifetimeModule& colorOverLifetime() {
    RefreshLooks();
    return colorOverLifetime_;
  }
  SizeOverLifetimeModule& sizeOverLifetime() {
    RefreshLooks();
    return sizeOverLifetime_;
  }
  const MainModule& main() const { return main_; }

  // Starts emitting from the start of a cycle. Already emitting: nothing changes. Stopped
  // with particles still alive: emission starts over and they live on.
  void Play();
  // Stops emitting; live particles finish their lives (isPlaying() stays true until the last
  // is gone) unless `clear` removes them too.
  void Stop(bool clear = false);
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  float time() const { return time_; }  // seconds into the current cycle
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const {
    RefreshLooks();
    return particles_;
  }

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Simulate(float dt);
  void Emit(float cycleStart, float cycleEnd, float after);
  void Spawn(float preAge);
  void Step(Particle& p, float dt);
  float NormalizedTime() const;
  // Brings every particle's size and colour to what its age gives, if a step moved them on
  // since: only a drawn (or inspected) particle needs them, so a headless run never does.
  void RefreshLooks() const;

  MainModule main_;
  EmissionModule emission_;
  ShapeModule shape_;
  VelocityOverLifetimeModule velocityOverLifetime_;
  NoiseModule noise_;
  ColorOverLifetimeModule colorOverLifetime_;
  SizeOverLifetimeModule sizeOverLifetime_;

  mutable std::vector<Particle> particles_;  // sizes and colours as of the last RefreshLooks
  mutable bool looksStale_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  bool autoPlayPending_ = false;
  float time_ = 0;
  float emitCarry_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace qs
