// Particle systems: emission by rate and bursts, the cap, prewarm, stopping and the end of
// playing, world-space simulation, the velocity and noise modules, bounds, drawing, and
// repeatability under a seed.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"

namespace qs {
namespace {

// Frames of 1/64 s keep the clock exact in binary.
constexpr double kFrame = 1.0 / 64.0;

// Fixture for a single system under test. It neither plays by itself nor emits, and a test turns
// on just what it needs. With speed 0 particles stay where they are born, and with a life of 10 s
// none dies in the short runs unless a test shortens it, so counts can be read as births.
class ParticlesTest : public ::testing::Test {
 protected:
  // playOnAwake is switched off before any frame runs, so a test can set up its modules and then
  // pick the moment of Play().
  void SetUp() override {
    Random::Seed(1234);
    obj = &NewObject("ps");
    ps = &obj->AddComponent<ParticleSystem>();
    ps->main().playOnAwake = false;
    ps->main().startLifetime = 10.0f;
    ps->main().startSpeed = 0.0f;
    ps->emission().rateOverTime = 0.0f;
  }
  // One particle of 2 s and size 4 whose alpha and size fall linearly to 0 over its life.
  void PlayOneFadingAndShrinking() {
    ps->main().startLifetime = 2.0f;
    ps->main().startSize = 4.0f;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().color = Gradient::Between(Color::white, Color(1, 1, 1, 0));
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().size = AnimationCurve::Linear(0, 1, 1, 0);
    ps->emission().bursts = {{0.0f, 1}};
    ps->Play();
  }
  // Time passes in whole frames, rounded to the nearest: 0.4 s is 25.6 frames and runs as 26, or
  // 0.40625 s. Expectations therefore keep clear of burst times and deaths by more than half a
  // frame.
  void RunSeconds(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) rt.RunFrame(kFrame);
  }

  Runtime rt;
  SceneObject* obj = nullptr;
  ParticleSystem* ps = nullptr;
};

// The stream operator lets a failing case be reported by its rate and time.
struct RateCase {
  float rate;
  double seconds;
  int expected;
  friend std::ostream& operator<<(std::ostream& os, const RateCase& c) {
    return os << c.rate << "/s for " << c.seconds << " s";
  }
};

class ParticleRate : public ParticlesTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ParticleRate, EmitsRateTimesTime) {
  const RateCase& c = GetParam();
  ps->emission().rateOverTime = c.rate;
  ps->Play();
  RunSeconds(c.seconds);
  // A birth due right at the end of the run may fall on either side of it, hence the tolerance of
  // one.
  EXPECT_NEAR(ps->particleCount(), c.expected, 1);
}

// At 2.5/s a frame is owed about 0.04 of a particle, so rounding down in each frame would give
// none instead of 10 after 4 s. At the other end 640/s owes 10 per frame, and 16 frames make 160.
INSTANTIATE_TEST_SUITE_P(Rates, ParticleRate,
                         ::testing::Values(RateCase{56, 1.0, 56}, RateCase{100, 1.0, 100}, RateCase{10, 0.5, 5},
                                           // Fractions carry over: far below one per frame.
                                           RateCase{0.25f, 4.0, 1}, RateCase{2.5f, 4.0, 10},
                                           // Many per frame.
                                           RateCase{640, 0.25, 160}));

// A cycle of 0.3 s is 19.2 frames, so cycles end inside a frame. Six of them end within 2 s, and
// dropping a frame's share (50/64, about 0.78) at each would lose more than four of the 100
// particles, well outside the tolerance.
TEST_F(ParticlesTest, RateCarriesOverTheCycleEnd) {
  ps->main().duration = 0.3f;
  ps->emission().rateOverTime = 50.0f;
  ps->Play();
  RunSeconds(2.0);
  EXPECT_NEAR(ps->particleCount(), 100, 1);
}

TEST_F(ParticlesTest, EmissionOffEmitsNothingButKeepsPlaying) {
  ps->emission().rateOverTime = 56.0f;
  ps->emission().enabled = false;
  ps->Play();
  RunSeconds(1.0);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  ps->emission().enabled = true;
  // The second spent with emission off builds up no debt: half a second at 56/s gives 28, not the
  // 84 that 1.5 s would have given.
  RunSeconds(0.5);
  EXPECT_NEAR(ps->particleCount(), 28, 1);
}

TEST_F(ParticlesTest, BurstsFireAtTheirTimeInEveryCycle) {
  ps->main().duration = 1.0f;
  ps->emission().bursts = {{0.0f, 30}, {0.5f, 10}};
  ps->Play();
  RunSeconds(kFrame);
  EXPECT_EQ(ps->particleCount(), 30);
  // The runs end at about 0.42 s, 0.63 s and 1.13 s. That places the checks before the second
  // burst, after it, and after the next cycle's burst of 30 but before its burst of 10.
  RunSeconds(0.4);
  EXPECT_EQ(ps->particleCount(), 30);
  RunSeconds(0.2);
  EXPECT_EQ(ps->particleCount(), 40);
  RunSeconds(0.5);  // into the second cycle
  EXPECT_EQ(ps->particleCount(), 70);
}

TEST_F(ParticlesTest, MaxParticlesCapsEmission) {
  ps->main().maxParticles = 20;
  ps->main().startLifetime = 0.5f;
  // About 16 births are due per frame, so the cap is reached in the second frame. Lives of 0.5 s
  // then make the whole population turn over during the later run, which shows that dead particles
  // free their places.
  ps->emission().rateOverTime = 1000.0f;
  ps->Play();
  RunSeconds(0.25);
  EXPECT_EQ(ps->particleCount(), 20);
  RunSeconds(1.0);  // the first ones died; the cap still holds as new ones replace them
  EXPECT_EQ(ps->particleCount(), 20);
  for (const Particle& p : ps->particles()) EXPECT_LT(p.age, 0.5f);
}

// Play() itself simulates the cycle that would have gone before: 2 s at 10/s gives 20 particles.
// The age check shows that they were born throughout that cycle, the oldest almost 2 s ago, and
// not all at the moment of playing.
TEST_F(ParticlesTest, PrewarmFillsTheSystemWhenPlayed) {
  ps->main().duration = 2.0f;
  ps->emission().rateOverTime = 10.0f;
  ps->main().prewarm = true;
  ps->Play();
  EXPECT_NEAR(ps->particleCount(), 20, 1);  // before any frame has run
  float oldest = 0;
  for (const Particle& p : ps->particles()) oldest = std::max(oldest, p.age);
  EXPECT_GT(oldest, 1.8f);

  // Without prewarm the same system starts empty.
  ps->Stop(true);
  ps->main().prewarm = false;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 0);
}

// A system that does not loop has no earlier cycle to fill in, so prewarm is ignored and Play()
// leaves it empty.
TEST_F(ParticlesTest, PrewarmIsOnlyForLoopingSystems) {
  ps->main().loop = false;
  ps->main().prewarm = true;
  ps->emission().rateOverTime = 10.0f;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 0);
}

// Births run from 0 to 0.5 s and each particle lives 1 s. The check near 1.2 s finds those born
// before about 0.2 s gone and the later ones alive; by about 1.6 s even the last-born has died.
// Playing ends with the last particle, while emitting ends with Stop().
TEST_F(ParticlesTest, StopLetsParticlesFinishBeforePlayingEnds) {
  ps->main().startLifetime = 1.0f;
  ps->emission().rateOverTime = 20.0f;
  ps->Play();
  RunSeconds(0.5);
  ps->Stop();
  const int live = ps->particleCount();
  EXPECT_GT(live, 5);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  RunSeconds(0.7);  // the first-born have lived their second
  EXPECT_LT(ps->particleCount(), live);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  RunSeconds(0.4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, StopWithClearEndsAtOnce) {
  ps->emission().rateOverTime = 20.0f;
  ps->Play();
  RunSeconds(0.5);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, OneShotPlaysUntilItsLastParticleDies) {
  ps->main().loop = false;
  ps->main().duration = 0.5f;
  ps->main().startLifetime = 1.0f;
  ps->emission().bursts = {{0.0f, 5}};
  ps->Play();
  // At 0.75 s the cycle of 0.5 s is over but the particles have 0.25 s left to live, so the system
  // still plays without emitting. At 1.25 s they are dead and playing has ended.
  RunSeconds(0.75);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 5);
  RunSeconds(0.5);
  EXPECT_FALSE(ps->isPlaying());

  // Played again, it fires again; played while its particles still live, it fires anew too.
  ps->Play();
  RunSeconds(0.75);
  EXPECT_EQ(ps->particleCount(), 5);
  // The cycle is over here, so Play() starts a new one and its burst joins the five still alive,
  // which are not cleared.
  ps->Play();
  RunSeconds(kFrame);
  EXPECT_EQ(ps->particleCount(), 10);
}

// A restart would set the time back to 0 and fire the burst again, leaving 6 particles. The run
// ends at 0.75 s, before the next cycle could add its own burst.
TEST_F(ParticlesTest, PlayWhileEmittingChangesNothing) {
  ps->main().duration = 1.0f;
  ps->emission().bursts = {{0.0f, 3}};
  ps->Play();
  RunSeconds(0.5);
  ps->Play();
  EXPECT_FLOAT_EQ(ps->time(), 0.5f);
  RunSeconds(0.25);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticlesTest, PlayOnAwakeStartsOnActivationAndDeactivationClears) {
  SceneObject& o = NewObject("auto");
  ParticleSystem& a = o.AddComponent<ParticleSystem>();
  a.emission().rateOverTime = 64.0f;  // set after adding: still in time for the first update
  RunSeconds(0.5);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_NEAR(a.particleCount(), 32, 1);
  o.SetActive(false);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(a.particleCount(), 0);
  o.SetActive(true);
  // Activation starts a fresh run: 0.25 s at 64/s gives 16, with nothing kept from the 32 before.
  RunSeconds(0.25);
  EXPECT_NEAR(a.particleCount(), 16, 1);

  RunSeconds(0.5);
  EXPECT_FALSE(ps->isPlaying());  // the fixture's system has playOnAwake off
}

TEST_F(ParticlesTest, ParticlesKeepTheirWorldPositionWhenTheSystemMoves) {
  // The system moves at 0.25 s, between the two bursts, so one particle is born at each place. The
  // older one comes first in particles().
  ps->main().duration = 1.0f;
  ps->emission().bursts = {{0.0f, 1}, {0.5f, 1}};
  obj->transform().SetPosition({10, 20, 0});
  ps->Play();
  RunSeconds(0.25);
  obj->transform().SetPosition({100, 0, 0});
  RunSeconds(0.5);
  ASSERT_EQ(ps->particleCount(), 2);
  EXPECT_NEAR(ps->particles()[0].position.x, 10, 1e-4);
  EXPECT_NEAR(ps->particles()[0].position.y, 20, 1e-4);
  EXPECT_NEAR(ps->particles()[1].position.x, 100, 1e-4);  // born where the system is now
}

// The shape's direction is local to the system: (1, 0) turned by 90 degrees about z becomes (0,
// 1), and 10 units/s for 1 s ends at (0, 10).
TEST_F(ParticlesTest, StartSpeedFollowsTheShapeDirectionAndTheSystemRotation) {
  ps->main().startSpeed = 10.0f;
  ps->shape().direction = {1, 0};
  ps->emission().bursts = {{0.0f, 1}};
  obj->transform().SetLocalEulerAngles({0, 0, 90});
  ps->Play();
  RunSeconds(1.0);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].position.x, 0, 1e-3);
  EXPECT_NEAR(ps->particles()[0].position.y, 10, 1e-3);
}

TEST_F(ParticlesTest, VelocityOverLifetimeMovesThemInWorldSpace) {
  ps->velocityOverLifetime().enabled = true;
  ps->velocityOverLifetime().x = 60.0f;
  ps->velocityOverLifetime().y = -20.0f;
  ps->emission().bursts = {{0.0f, 4}};
  obj->transform().SetLocalEulerAngles({0, 0, 90});  // world axes: the turn does not matter
  ps->Play();
  RunSeconds(1.0);
  ASSERT_EQ(ps->particleCount(), 4);
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(p.position.x, 60, 1e-2);
    EXPECT_NEAR(p.position.y, -20, 1e-2);
  }
}

TEST_F(ParticlesTest, NoiseDriftsEachParticleSmoothlyWithinItsStrength) {
  ps->noise().enabled = true;
  ps->noise().strength = MinMax(5.0f, 10.0f);
  ps->noise().frequency = 1.0f;
  ps->emission().bursts = {{0.0f, 20}};
  ps->Play();
  // One frame has to run first, so that the burst has fired and there are positions to compare
  // with.
  RunSeconds(kFrame);
  std::vector<glm::vec3> before;
  for (const Particle& p : ps->particles()) before.push_back(p.position);
  RunSeconds(1.0);
  float spread = 0;
  // Comparing by index needs index i to mean the same particle in both readings. That holds
  // because none of them dies within the second.
  for (size_t i = 0; i < before.size(); ++i) {
    const glm::vec3 d = ps->particles()[i].position - before[i];
    // At most the strongest drift (10 units/s on each axis) for the second that passed.
    EXPECT_LE(std::fabs(d.x), 10.0f + 1e-3f);
    EXPECT_LE(std::fabs(d.y), 10.0f + 1e-3f);
    spread = std::max(spread, std::fabs(ps->particles()[i].position.x - ps->particles()[0].position.x));
  }
  EXPECT_GT(spread, 0.5f);  // particles do not drift in step
}

TEST_F(ParticlesTest, StartValuesBetweenTwoConstantsStayInRange) {
  ps->main().startSpeed = MinMax(50.0f, 100.0f);
  ps->main().startRotation = -0.2617994f;
  ps->main().startColor = Color(0.5f, 0.6f, 0.7f, 1);
  ps->main().startSize = MinMax(2.0f, 4.0f);
  ps->emission().bursts = {{0.0f, 50}};
  ps->Play();
  RunSeconds(1.0);
  // Both start outside the range of 2 to 4 on the far side, so the first particle replaces them.
  // With 50 draws the sizes must differ by more than 1, which a single value shared by the burst
  // would fail.
  float minSize = 10, maxSize = 0;
  for (const Particle& p : ps->particles()) {
    const float speed = glm::length(p.velocity);
    EXPECT_GE(speed, 50.0f - 1e-3f);
    EXPECT_LE(speed, 100.0f + 1e-3f);
    EXPECT_FLOAT_EQ(p.rotation, -0.2617994f);
    EXPECT_EQ(p.color, Color(0.5f, 0.6f, 0.7f, 1));
    minSize = std::min(minSize, p.size);
    maxSize = std::max(maxSize, p.size);
  }
  EXPECT_GE(minSize, 2.0f);
  EXPECT_LE(maxSize, 4.0f);
  EXPECT_GT(maxSize - minSize, 1.0f);
}

// After 1 s of a 2 s life both curves give 0.5, so size 4 reads 2 and alpha 1 reads 0.5. Green
// stays at its start value of 0.5 because the gradient multiplies the start colour and does not
// replace it.
TEST_F(ParticlesTest, ColourAndSizeOverLifetimeScaleTheStartValues) {
  ps->main().startColor = Color(1, 0.5f, 1, 1);
  PlayOneFadingAndShrinking();
  RunSeconds(1.0);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.size, 2.0f, 1e-3);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-3);
}

// Sizes and colours are worked out when they are read: a gradient or curve changed after a step
// applies from the next step, as when every step worked them out.
TEST_F(ParticlesTest, ALookChangedBetweenStepsAppliesFromTheNextStep) {
  PlayOneFadingAndShrinking();
  RunSeconds(1.0);
  // Changed with no step in between, so the next reads must still give the old look at half life.
  // At 1.5 s the old settings would give alpha 0.25 and size 1; the new ones give the full start
  // values.
  ps->colorOverLifetime().color = Gradient::Between(Color::white, Color::white);
  ps->sizeOverLifetime().enabled = false;
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].color.a, 0.5f, 1e-3);
  EXPECT_NEAR(ps->particles()[0].size, 2.0f, 1e-3);
  RunSeconds(0.5);
  EXPECT_EQ(ps->particles()[0].color.a, 1.0f);
  EXPECT_EQ(ps->particles()[0].size, 4.0f);
}

TEST_F(ParticlesTest, ShapesKeepBirthPlacesInsideThem) {
  ps->shape().shapeType = ParticleSystem::ShapeType::Circle;
  ps->shape().radius = 5;
  ps->emission().bursts = {{0.0f, 100}};
  obj->transform().SetPosition({50, 50, 0});
  ps->Play();
  RunSeconds(kFrame);
  for (const Particle& p : ps->particles())
    EXPECT_LE(glm::length(glm::vec2(p.position) - glm::vec2(50, 50)), 5.0f + 1e-3f);

  // The circle's particles would live on for 10 s and be tested against the box, so they are
  // cleared first.
  ps->Stop(true);
  ps->shape().shapeType = ParticleSystem::ShapeType::Box;
  ps->shape().boxSize = {20, 2};
  ps->Play();
  RunSeconds(kFrame);
  Bounds b = Bounds::FromMinMax({40, 49, 0}, {60, 51, 0});
  float widest = 0;
  for (const Particle& p : ps->particles()) {
    EXPECT_TRUE(b.Contains(p.position));
    widest = std::max(widest, std::fabs(p.position.x - 50));
  }
  // Some birth lies farther out than the circle's radius of 5, so the box's width of 20 is really
  // used.
  EXPECT_GT(widest, 5.0f);
}

TEST_F(ParticlesTest, BoundsCoverTheLiveParticles) {
  Bounds empty = ps->bounds();
  EXPECT_EQ(empty.size(), glm::vec3(0.0f));
  ps->main().startSize = 2.0f;
  ps->main().duration = 1.0f;
  ps->emission().bursts = {{0.0f, 1}, {0.5f, 1}};
  ps->Play();
  RunSeconds(0.25);
  obj->transform().SetPosition({10, 5, 0});
  RunSeconds(0.5);
  ASSERT_EQ(ps->particleCount(), 2);
  // The particles sit at the origin and at (10, 5) with half a side of 1, so the tight box runs
  // from -1 to 11 in x and up to 6 in y. The slack of 0.5 leaves room for half the diagonal, about
  // 1.41, which covers a quad at any angle.
  Bounds b = ps->bounds();
  // Each quad is 2 x 2 round its particle; the box may allow for any turn of it.
  EXPECT_LE(b.min().x, -1.0f);
  EXPECT_GE(b.min().x, -1.5f);
  EXPECT_LE(b.min().y, -1.0f);
  EXPECT_GE(b.max().x, 11.0f);
  EXPECT_LE(b.max().x, 11.5f);
  EXPECT_GE(b.max().y, 6.0f);
  EXPECT_LE(b.max().y, 6.5f);
}

// Runs a system for 2 s in a runtime of its own and returns the particle positions. Seeding comes
// before the system is made, so every draw it takes follows from the seed. Shape, speed, lifetime
// and noise all vary, so that each source of chance shows in the result.
std::vector<glm::vec3> SimulateWithSeed(uint32_t seed) {
  Runtime rt;
  Random::Seed(seed);
  ParticleSystem& s = NewObject("ps").AddComponent<ParticleSystem>();
  s.main().startSpeed = MinMax(10.0f, 30.0f);
  s.main().startLifetime = MinMax(1.0f, 3.0f);
  s.shape().shapeType = ParticleSystem::ShapeType::Circle;
  s.shape().angle = 45;
  s.noise().enabled = true;
  s.noise().strength = MinMax(1.0f, 5.0f);
  s.emission().rateOverTime = 30.0f;
  for (int i = 0; i < 120; ++i) rt.RunFrame(1.0 / 60);
  std::vector<glm::vec3> out;
  for (const Particle& p : s.particles()) out.push_back(p.position);
  return out;
}

TEST(ParticlesDeterminism, SameSeedSameParticles) {
  auto a = SimulateWithSeed(7);
  auto b = SimulateWithSeed(7);
  auto c = SimulateWithSeed(8);
  // About 60 are born in 2 s and each lives at least 1 s, so the roughly 30 of the last second
  // must remain. This keeps the comparisons from passing on empty lists.
  ASSERT_GT(a.size(), 20u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(ParticlesDrawing, OneTurnedQuadPerParticleInItsColour) {
  Runtime rt;
  RenderSystem& rs = rt.AddSystem<RenderSystem>();
  SceneObject& cam = NewObject("Camera");
  cam.transform().SetPosition({0, 0, -10});
  // The size is half the view's height, so 480 spans the 960 pixels and the world origin falls on
  // pixel (270, 480).
  cam.AddComponent<Camera>().orthographicSize = 480;  // one world unit per pixel of 540 x 960
  ParticleSystem& s = NewObject("ps").AddComponent<ParticleSystem>();
  s.main().startSpeed = 0.0f;
  s.main().startSize = 20.0f;
  s.main().startRotation = 1.5707964f;  // a quarter turn, clockwise on screen
  s.main().startColor = Color::red;
  s.emission().rateOverTime = 0.0f;
  s.emission().bursts = {{0.0f, 3}};
  rt.RunFrame(1.0 / 60);
  rs.RequestDraw();
  rt.RunFrame(1.0 / 60);
  const auto& batches = rs.lastDrawList().batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].texture, nullptr);  // no sprite: solid squares
  // Three particles of four corners each, all in one batch.
  ASSERT_EQ(batches[0].vertices.size(), 12u);
  const DrawVertex& topLeft = batches[0].vertices[0];
  // The picture's top-left corner (-10, 10) turned clockwise lands at (10, 10): pixel (280, 470).
  EXPECT_NEAR(topLeft.position.x, 280, 1e-2);
  EXPECT_NEAR(topLeft.position.y, 470, 1e-2);
  EXPECT_EQ(topLeft.color, Color::red);
}

}  // namespace
}  // namespace qs
