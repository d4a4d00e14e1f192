#include "platform/input/touch_tracker.h"

#include <algorithm>

namespace qs {

void TouchTracker::BeginFrame() {
  std::erase_if(fingers_, [](const Finger& f) { return f.finished; });
}

TouchTracker::Finger* TouchTracker::FindDown(Source source, int64_t id) {
  for (Finger& f : fingers_) {
    if (f.source == source && f.sourceId == id && !f.ending) return &f;
  }
  return nullptr;
}

int TouchTracker::FreeFingerId(int preferred) const {
  auto used = [this](int id) {
    return std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.fingerId == id; });
  };
  if (preferred >= 0 && !used(preferred)) return preferred;
  int id = 0;
  while (used(id)) ++id;
  return id;
}

void TouchTracker::Begin(Source source, int64_t id, glm::vec2 position) {
  if (Finger* f = FindDown(source, id)) {
    // A second "down" of a finger already down is only news about where it is.
    f->position = position;
    return;
  }
  // Scripts and code name their fingers; keep those numbers when they are free. Device ids are
  // arbitrary large numbers, so those fingers get the smallest free number.
  const int preferred = source == Source::Device ? -1 : static_cast<int>(id);
  Finger f{source, id, FreeFingerId(preferred), position, position};
  fingers_.push_back(f);
}

bool TouchTracker::Move(Source source, int64_t id, glm::vec2 position) {
  Finger* f = FindDown(source, id);
  if (!f) return false;
  f->position = position;
  return true;
}

bool TouchTracker::End(Source source, int64_t id, glm::vec2 position, bool canceled) {
  Finger* f = FindDown(source, id);
  if (!f) return false;
  f->position = position;
  f->ending = true;
  f->canceled = canceled;
  return true;
}

void TouchTracker::EndAll(Source source) {
  for (Finger& f : fingers_) {
    if (f.source == source) f.ending = true;
  }
}

void TouchTracker::Resolve() {
  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    if (!f.reportedBegan) {
      f.reportedBegan = true;
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = f.position - f.reported;
      if (f.ending) {
        t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        f.finished = true;
      } else {
        t.phase = t.deltaPosition == glm::vec2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
      }
    }
    f.reported = f.position;
    touches_.push_back(t);
  }
}

}  // namespace qs
