// A runtime with 2D physics for the physics tests: boxes placed by centre and size, and frames
// of 0.02 s, one fixed step each.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <glm/vec2.hpp>

#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace qs::test {

class PhysicsTest : public ::testing::Test {
 protected:
  SceneObject& Make(const std::string& name, glm::vec2 at, glm::vec2 size, bool trigger) {
    SceneObject& o = rt.scene().CreateObject(name);
    o.transform().SetPosition({at, 0.0f});
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) rt.RunFrame(0.02);
  }

  Runtime rt;
  PhysicsSystem& physics = rt.AddSystem<PhysicsSystem>();
};

}  // namespace qs::test
