// FXSO: an effect preset, a data asset naming sound clips and visual templates that are
// raised together at a point (a landing, a hit, a click, the radio's crackle...).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "effects/fx_json_traits.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/template.h"

namespace qs {

class Transform;

struct FXSO {
  std::vector<Template> visualFX;  // placed on every raise, in this order
  int poolSize = 0;                // copies made ahead when a template's pool is first made
  std::string outputMixer;         // mixer group name; empty = the default output
  std::vector<std::shared_ptr<AudioClip>> sfxList;
  float pitchRange = 0;  // pitch drawn from [1 - pitchRange, 1 + pitchRange]
  // Index of the clip drawn last. Lives in the shared asset so no clip repeats back to back
  // across every user of the preset; not saved.
  int lastSfxIndex = -1;
  std::vector<int> sfxCandidates;  // sfx()'s working list, kept for its memory; not saved

  // The clip for one raise, or null when there are none. With two or more clips it never
  // returns the one it returned last; reading it moves lastSfxIndex.
  std::shared_ptr<AudioClip> sfx();

  // Plays one clip and places a pooled copy of every visual at the point; returns the longest
  // of the clip's length and the visuals' display times (0 when nothing was played or placed).
  float Raise(const glm::vec3& position, const glm::quat& rotation, Transform* parent, float scale);
  float Raise(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale, Transform* parent);

  template <class V>
  void VisitFields(V& v) {
    v("visualFX", visualFX);
    v("poolSize", poolSize);
    v("outputMixer", outputMixer);
    v("sfxList", sfxList);
    v("pitchRange", pitchRange);
  }
};

}  // namespace qs
