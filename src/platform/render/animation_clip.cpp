/*
 * Builds clips and works out what they show at a given moment. A player first turns its played
 * time into clip time with ClipTime, then hands that to SpriteAt and SampleTransform, which
 * neither wrap nor clamp it themselves. The frame search relies on spriteKeys being in time order,
 * as FromFrames and FromKeys leave them.
 */
#include "platform/render/animation_clip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/transform.h"

namespace qs {
namespace {

// Frame times built from frame-by-frame sums of float deltas land a hair short of a key
// (0.4999998 for 0.5); without this slack such a frame would show one frame late.
constexpr float kKeySlack = 1e-4f;

bool Animated(const AnimationCurve& c) { return !c.keys.empty(); }

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromFrames(std::string name, std::vector<SpriteRef> frames, float length,
                                                         bool loop) {
  auto clip = Motion(std::move(name), length, loop);
  // Four frames over 1 second start at 0, 0.25, 0.5 and 0.75. Without frames the division is
  // skipped.
  const float slice = frames.empty() ? 0.0f : length / static_cast<float>(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    clip->spriteKeys.push_back(SpriteKey{slice * static_cast<float>(i), std::move(frames[i])});
  }
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromKeys(std::string name, std::vector<SpriteKey> keys, float length,
                                                       bool loop) {
  auto clip = Motion(std::move(name), length, loop);
  // The stable sort keeps keys of equal time in the order given, and FrameIndexAt then shows the
  // last of them.
  std::stable_sort(keys.begin(), keys.end(), [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
  clip->spriteKeys = std::move(keys);
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Motion(std::string name, float length, bool loop) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->loop = loop;
  return clip;
}

float AnimationClip::ClipTime(float stateTime) const {
  // Returning early also keeps a zero length out of fmod, which would give NaN.
  if (length <= 0.0f) return 0.0f;
  stateTime = std::max(stateTime, 0.0f);
  if (!loop) return std::min(stateTime, length);
  // With a length of 0.5, a state time of 1.2 gives 0.2 here; a clip that does not loop has
  // already returned 0.5.
  float t = std::fmod(stateTime, length);
  // The same slack as for keys: a cycle that ends a hair short shows its first frame again.
  if (length - t < kKeySlack) t = 0.0f;
  return t;
}

int AnimationClip::FrameIndexAt(float clipTime) const {
  if (spriteKeys.empty()) return -1;
  // Starting at 0 shows the first frame even before its key's time.
  int index = 0;
  for (size_t i = 1; i < spriteKeys.size(); ++i) {
    if (spriteKeys[i].time <= clipTime + kKeySlack) index = static_cast<int>(i);
  }
  return index;
}

SpriteRef AnimationClip::SpriteAt(float clipTime) const {
  int i = FrameIndexAt(clipTime);
  return i < 0 ? SpriteRef() : spriteKeys[static_cast<size_t>(i)].sprite;
}

bool AnimationClip::animatesTransform() const {
  return Animated(positionX) || Animated(positionY) || Animated(positionZ) || Animated(rotationZ) || Animated(scaleX) ||
         Animated(scaleY) || Animated(scaleZ);
}

void AnimationClip::SampleTransform(Transform& t, float clipTime) const {
  if (Animated(positionX) || Animated(positionY) || Animated(positionZ)) {
    // Starting from the current position writes channels without keys back unchanged.
    glm::vec3 p = t.localPosition();
    if (Animated(positionX)) p.x = positionX.Evaluate(clipTime);
    if (Animated(positionY)) p.y = positionY.Evaluate(clipTime);
    if (Animated(positionZ)) p.z = positionZ.Evaluate(clipTime);
    t.SetLocalPosition(p);
  }
  if (Animated(rotationZ)) {
    t.SetLocalRotation(glm::angleAxis(glm::radians(rotationZ.Evaluate(clipTime)), glm::vec3(0, 0, 1)));
  }
  if (Animated(scaleX) || Animated(scaleY) || Animated(scaleZ)) {
    glm::vec3 s = t.localScale();
    if (Animated(scaleX)) s.x = scaleX.Evaluate(clipTime);
    if (Animated(scaleY)) s.y = scaleY.Evaluate(clipTime);
    if (Animated(scaleZ)) s.z = scaleZ.Evaluate(clipTime);
    t.SetLocalScale(s);
  }
}

}  // namespace qs
