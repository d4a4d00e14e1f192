/*
 * Raises a preset: draws one sound, plays it at the point, then places and starts pooled copies of
 * the visuals and reports how long it all lasts. The draw keeps its last index in the preset, so
 * one raise affects the next.
 */
#include "effects/fxso.h"

#include <algorithm>

#include "core/random_picks.h"
#include "effects/audio_instance.h"
#include "effects/fx_pool.h"
#include "effects/visual_fx.h"
#include "platform/scene/scene_object.h"

namespace qs {

std::shared_ptr<AudioClip> FXSO::sfx() {
  if (sfxList.empty()) return nullptr;
  if (sfxList.size() == 1) return sfxList[0];
  std::vector<int>& candidates = sfxCandidates;
  candidates.clear();
  for (int i = 0; i < static_cast<int>(sfxList.size()); ++i) {
    // With three clips and index 1 drawn last, the candidates are 0 and 2. Before the first draw
    // the index is -1, so no clip is left out.
    if (i != lastSfxIndex) candidates.push_back(i);
  }
  CollectionsExtensionMethods::Shuffle(candidates);
  lastSfxIndex = candidates.front();
  return sfxList[static_cast<size_t>(lastSfxIndex)];
}

float FXSO::Raise(const glm::vec3& position, const glm::quat& rotation, Transform* parent, float scale) {
  return Raise(position, rotation, glm::vec3(scale), parent);
}

float FXSO::Raise(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale, Transform* parent) {
  float result = 0;
  if (std::shared_ptr<AudioClip> clip = sfx()) {
    AudioInstance::PlayClipAtPoint(clip, position, outputMixer, pitchRange);
    // The length counts even when the guard kept the sound quiet: the raise itself lasts.
    result = clip->length();
  }
  for (const Template& tmpl : visualFX) {
    SceneObject* copy = FXPool::getFXObject(tmpl, poolSize);
    if (!copy) continue;
    Transform& t = copy->transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    t.SetParent(parent, true);
    t.SetLocalScale(scale);  // after re-parenting, so it is relative to the new parent
    // Activating and playing follow the scaling, because VisualFX::Play takes the scale it finds
    // as the size to grow to.
    copy->SetActive(true);
    if (auto* visual = copy->GetComponent<VisualFX>()) {
      float displayTime = visual->displayTime;
      visual->Play();
      // A 1.2 s clip with visuals of 0.5 s and 2 s gives 2.
      result = std::max(result, displayTime);
    }
  }
  return result;
}

}  // namespace qs
