// The autopilot (--autopilot): a built-in crane driver. It looks at the harbour the way a
// player looks at the screen (where the spreader hangs, which look it has, the bays and their
// stacks, the containers' weight marks, the trailer under the crane) and answers with the
// same input a player gives: the "Horizontal" and "Vertical" axes. It never calls the game's
// code. It is the demo mode, the soak tester and the benchmark driver.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/loop/runtime.h"
#include "platform/scene/object.h"

namespace qs {

class Spreader;
class Ship;
class MuffiDriver;
class SpriteRenderer;

class AutopilotSystem : public System {
 public:
  AutopilotSystem();
  ~AutopilotSystem() override;
  // Decides after each frame; the input system applies it at the start of the next.
  void EndFrame() override;
  void SceneUnloading() override { Reset(); }

  // What it is doing now, for tests and traces.
  enum class Phase { Waiting, Aligning, Descending, Coasting, Rising };
  Phase phase() const { return phase_; }

 private:
  struct View;
  void Reset();
  bool Look(View& v);
  // What only some decisions need is looked at when they are made.
  void LookBelow(View& v);
  void LookAtBaySurfaces(View& v);
  void Drive(View& v);
  float DownInput() const;  // the raw vertical input that lowers the spreader
  float BottomOf(const Transform& t);
  template <class T>
  T* Found(ObjRef<T>& cache);

  // What it found in the scene, kept while it stays there (one of each in the harbour).
  ObjRef<Spreader> spreader_;
  ObjRef<Ship> ship_;
  ObjRef<MuffiDriver> muffi_;
  std::unique_ptr<View> view_;  // kept, with its buffers, from frame to frame
  std::vector<SpriteRenderer*> renderers_;

  Phase phase_ = Phase::Waiting;
  std::optional<glm::vec3> lastPosition_;
  float verticalSpeed_ = 0;  // units per physics step, + up
  bool pressedThisApproach_ = false;
  int stillFrames_ = 0;
  float targetX_ = 0;
  bool haveTarget_ = false;
  bool lastOverShip_ = false;
  bool lastCarrying_ = false;
};

}  // namespace qs
