/*
 * Checks layer names, layer masks and the matrix of layer pairs that ignore each other. The first
 * tests define names and turn them into bits, including indices outside the 32-bit word. The
 * matrix tests then overlap boxes on chosen layers and count trigger entries, since a change to a
 * layer or to the matrix shows only once a step has run. Refused calls are checked twice, by the
 * errors they log and by the state they leave unchanged.
 */
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/physics_system.h"

namespace qs {
namespace {

TEST(PhysicsLayersTest, NamesAndMasks) {
  Runtime rt;
  ASSERT_TRUE(Layers::Define(8, "Ship"));
  ASSERT_TRUE(Layers::Define(9, "Dock"));
  ASSERT_TRUE(Layers::Define(8, "Ship"));  // the game's set-up may run again
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("Ship"), 8);
  EXPECT_EQ(Layers::LayerToName(9), "Dock");
  EXPECT_EQ(Layers::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(Layers::LayerToName(31), "");
  EXPECT_EQ(Layers::LayerToName(32), "");
  EXPECT_EQ(LayerMask::GetMask({"Ship"}), 1 << 8);
  EXPECT_EQ(LayerMask::GetMask({"Ship", "Dock", "Default"}), (1 << 8) | (1 << 9) | 1);

  LogCapture log;
  // An unknown name adds no bit and is named in a warning, while the known names still count.
  EXPECT_EQ(LayerMask::GetMask({"Ship", "Shp"}), 1 << 8);
  EXPECT_TRUE(log.Contains("Shp", LogLevel::Warning));
}

TEST(PhysicsLayersTest, DefineRefusesWhatWouldMakeNamesAmbiguous) {
  Runtime rt;
  ASSERT_TRUE(Layers::Define(8, "Ship"));
  LogCapture log;
  // Refused in turn: a name that another layer holds, a layer that already has a name (0 is
  // Default), an index on either side of 0 to 31, and an empty name. Each logs one error.
  EXPECT_FALSE(Layers::Define(12, "Ship"));
  EXPECT_FALSE(Layers::Define(0, "Ground"));
  EXPECT_FALSE(Layers::Define(32, "Sky"));
  EXPECT_FALSE(Layers::Define(-1, "Sky"));
  EXPECT_FALSE(Layers::Define(12, ""));
  EXPECT_EQ(log.Count(LogLevel::Error), 5);
  EXPECT_EQ(Layers::NameToLayer("Ship"), 8);
  EXPECT_EQ(Layers::LayerToName(12), "");
}

// Layers 0 to 31 each have a bit of their own, 31 the word's top one; any other index has
// none (never a shift past the word's 32 bits), so no mask contains it.
struct BitCase {
  int layer;
  uint32_t bit;
};

void PrintTo(const BitCase& c, std::ostream* os) { *os << "layer " << c.layer; }

class LayerBitTest : public ::testing::TestWithParam<BitCase> {};

TEST_P(LayerBitTest, OnlyLayersOfTheWordHaveABit) {
  const BitCase& c = GetParam();
  EXPECT_EQ(static_cast<uint32_t>(LayerMask::Bit(c.layer)), c.bit);
  // With all bits set, the mask contains exactly the layers that have a bit, so a wrapped shift
  // that took 32 for layer 0 would fail here.
  EXPECT_EQ(LayerMask::Contains(~0, c.layer), c.bit != 0);
}

INSTANTIATE_TEST_SUITE_P(Indices, LayerBitTest,
                         ::testing::Values(BitCase{-1, 0}, BitCase{0, 1u}, BitCase{1, 2u}, BitCase{30, 1u << 30},
                                           BitCase{31, 1u << 31}, BitCase{32, 0}, BitCase{33, 0}, BitCase{64, 0}));

struct TriggerLog : Component {
  int entries = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++entries; }
};

class PhysicsLayerMatrixTest : public ::testing::Test {
 protected:
  // No position is set, so all boxes overlap at the same place and the layers alone decide whether
  // they meet.
  SceneObject& Make(const std::string& name, int layer, bool trigger) {
    SceneObject& o = rt.scene().CreateObject(name);
    o.SetLayer(layer);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = {4, 4};
    box.isTrigger = trigger;
    return o;
  }
  void Step() { rt.RunFrame(0.02); }

  Runtime rt;
  PhysicsSystem& physics = rt.AddSystem<PhysicsSystem>();
};

TEST_F(PhysicsLayerMatrixTest, IgnoringIsSymmetricAndPerRuntime) {
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
  Physics2D::IgnoreLayerCollision(9, 8);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 9));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
  {
    // The static calls go to the newest runtime while it lives, and its matrix starts with nothing
    // ignored.
    Runtime other;
    other.AddSystem<PhysicsSystem>();
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
  }
  Physics2D::IgnoreLayerCollision(8, 9, false);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(9, 8));

  LogCapture log;
  Physics2D::IgnoreLayerCollision(8, 40);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(PhysicsLayerMatrixTest, TheLastLayerIsInTheMatrixAndOnePastItIsRefused) {
  SceneObject& spreader = Make("spreader", 31, true);
  auto& log = spreader.AddComponent<TriggerLog>();
  Make("crate", 0, false);
  Physics2D::IgnoreLayerCollision(31, 0);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, 31));
  Step();
  EXPECT_EQ(log.entries, 0);
  Physics2D::IgnoreLayerCollision(0, 31, false);
  Step();
  EXPECT_EQ(log.entries, 1);

  LogCapture errors;
  // If 32 wrapped round to 0, both calls would set the pair of 31 and 0, so that pair is checked
  // below along with the refused one.
  Physics2D::IgnoreLayerCollision(31, 32);
  Physics2D::IgnoreLayerCollision(32, 0);
  EXPECT_EQ(errors.Count(LogLevel::Error), 2);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(31, 32));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, 31)) << "a refused call changes nothing";
}

// Nothing moves in this test: each entry comes from a pair that starts to meet because a layer or
// the matrix changed. Every change is followed by a step, since two changes before one step would
// be seen as one.
TEST_F(PhysicsLayerMatrixTest, LayerAndMatrixChangesApplyFromTheNextStep) {
  SceneObject& spreader = Make("spreader", 8, true);
  auto& log = spreader.AddComponent<TriggerLog>();
  SceneObject& crate = Make("crate", 9, false);
  Physics2D::IgnoreLayerCollision(8, 9);
  Step();
  EXPECT_EQ(log.entries, 0);

  crate.SetLayer(10);  // the spreader's layer meets this one
  Step();
  EXPECT_EQ(log.entries, 1);
  crate.SetLayer(9);
  Step();
  spreader.SetLayer(10);
  Step();
  EXPECT_EQ(log.entries, 2);  // it left the pair while ignored, so meeting again is an entry

  // Back on 8 the spreader ignores the crate on 9, and the step ends their contact. Allowing the
  // pair then counts as a new entry, the third, while ignoring it again adds none.
  spreader.SetLayer(8);
  Step();
  Physics2D::IgnoreLayerCollision(8, 9, false);
  Step();
  EXPECT_EQ(log.entries, 3);
  Physics2D::IgnoreLayerCollision(8, 9, true);
  Step();
  EXPECT_EQ(log.entries, 3);
}

TEST_F(PhysicsLayerMatrixTest, AnInvalidLayerTouchesNothing) {
  SceneObject& spreader = Make("spreader", 40, true);
  auto& log = spreader.AddComponent<TriggerLog>();
  SceneObject& crate = Make("crate", 0, false);
  Step();
  EXPECT_EQ(log.entries, 0);
  // With triggers included and the crate's box off, the spreader is the one box left at the point.
  // Layer 40 has no bit, so even the mask of all layers misses it.
  Physics2D::SetQueriesHitTriggers(true);
  crate.GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers), nullptr);
}

}  // namespace
}  // namespace qs
