// Animation clips: a named stretch of time that either flips through sprite frames or moves the
// local transform along curves (or both). Clips are built by content in code and shared by
// pointer between every animator state and copy that plays them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/animation_curve.h"
#include "platform/render/sprite.h"

namespace qs {

class Transform;

// One sprite frame of a clip: shown from `time` (seconds into the clip) until the next key.
struct SpriteKey {
  float time = 0;
  SpriteRef sprite;
};

class AnimationClip;
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;  // seconds of one cycle
  bool loop = true;

  // Sprite frames in time order; empty: the clip leaves the sprite alone.
  std::vector<SpriteKey> spriteKeys;

  // Local transform channels over the clip time in seconds. A curve without keys leaves its
  // channel alone, so a clip can bob an object up and down without pinning its x.
  AnimationCurve positionX, positionY, positionZ;
  AnimationCurve rotationZ;  // degrees about the viewing axis; replaces the local rotation
  AnimationCurve scaleX, scaleY, scaleZ;

  // `frames` shown one after another in equal slices of `length`.
  static std::shared_ptr<AnimationClip> FromFrames(std::string name, std::vector<SpriteRef> frames, float length,
                                                   bool loop = true);
  // Frames with their own start times (sorted here).
  static std::shared_ptr<AnimationClip> FromKeys(std::string name, std::vector<SpriteKey> keys, float length,
                                                 bool loop = true);
  // A clip that only moves the transform; set its curves afterwards.
  static std::shared_ptr<AnimationClip> Motion(std::string name, float length, bool loop = true);

  // Seconds into the clip for a state that has played `stateTime` seconds: wrapped for a
  // looping clip, held at the end for one that does not loop.
  float ClipTime(float stateTime) const;
  // Index of the frame shown at `clipTime`, or -1 without frames.
  int FrameIndexAt(float clipTime) const;
  SpriteRef SpriteAt(float clipTime) const;
  bool animatesTransform() const;
  // Writes the animated channels of `t` at `clipTime`.
  void SampleTransform(Transform& t, float clipTime) const;
};

}  // namespace qs
