// Docker: a dock worker strolling along the quay. It walks in the physics step, stops to chat
// with a worker coming the other way, cheers at a perfect landing or the L key, and goes back
// to its pool once it reaches the end of its walk.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/fsm.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"

namespace qs {

class Animator;
class CrowdController;
class GameEvent_PerfectLanding;
class Rigidbody2D;
class SpriteRenderer;

// A dock worker's states; each runs the member routine of its name.
enum class DockerStates : int { walking = 0, talking = 1, cheer = 2 };

class Docker : public TableFSM<Docker, DockerStates> {
 public:
  using states = DockerStates;

  Docker() : TableFSM(kStates, "Docker") {}

  // Within this distance of endPosition the walk is over.
  static constexpr float ARRIVAL_DISTANCE = 10.0f;

  float walkSpeed = 10.0f;  // world units per second; drawn again by Initialize
  // Workers below this height walk in front (a higher sorting order): where the crane legs'
  // feet stand, so a worker farther back passes behind a leg and a nearer one in front.
  float frontRowHeight = -70.0f;
  // Parts of the figure, stored with the template (found on the object when left empty).
  ObjRef<SpriteRenderer> spriteRenderer;
  ObjRef<Animator> animator;
  ObjRef<Rigidbody2D> body;
  ObjRef<CrowdController> crowdController;  // the spawner, told when this worker leaves
  glm::vec3 endPosition{0.0f};              // where the walk ends (world)
  std::vector<ObjRef<Docker>> talkingWith;  // the workers it is chatting with

  // Sets the worker up for a walk from `start` to `end` and starts it walking or talking.
  void Initialize(CrowdController* spawner, glm::vec3 start, glm::vec3 end);
  // Another worker stops to chat: it joins the talk (and this worker starts talking).
  void WantsToTalk(Docker* other);
  // A partner leaves the talk.
  void EndsTalk(Docker* other);

  void OnPerfectLanding(const GameEvent_PerfectLanding& e);

  void Awake() override;
  void OnEnable() override;
  // The arrival check and the L key.
  void Update() override;
  // Meeting a worker coming the other way.
  void OnTriggerEnter2D(Collider2D& other) override;

 private:
  Routine walking();
  Routine talking();
  Routine cheer();

  // Drops partners that no longer exist; true when someone is left to talk to.
  bool HasPartners();
  void PlayAnimation(const char* name, float normalizedTime = 0.0f);
  float ClipLength() const;

  static const FSMTable<Docker, states> kStates;
};

}  // namespace qs
