// The fingers on the screen from every source (device, script, code), turned into one list of
// touches per frame with small finger ids, phases and movement since the previous frame.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/touch.h"

namespace qs {

class TouchTracker {
 public:
  enum class Source { Device, Script, Injected };

  // Drops the touches that were reported ended or canceled in the previous frame.
  void BeginFrame();
  // Changes made while the frame's input is gathered. Move and End return false for a finger
  // that is not down.
  void Begin(Source source, int64_t id, glm::vec2 position);
  bool Move(Source source, int64_t id, glm::vec2 position);
  bool End(Source source, int64_t id, glm::vec2 position, bool canceled = false);
  // Lifts every finger of one source (where it is).
  void EndAll(Source source);
  // Computes this frame's touches. A finger always shows one frame as Began, even if it was
  // lifted in the same frame (it then shows Ended in the next).
  void Resolve();

  const std::vector<Touch>& touches() const { return touches_; }

 private:
  struct Finger {
    Source source;
    int64_t sourceId;
    int fingerId;
    glm::vec2 position;
    glm::vec2 reported;  // position when last reported
    bool reportedBegan = false;
    bool ending = false;
    bool canceled = false;
    bool finished = false;  // reported ended: removed at the next frame
  };
  Finger* FindDown(Source source, int64_t id);
  int FreeFingerId(int preferred) const;

  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
};

}  // namespace qs
