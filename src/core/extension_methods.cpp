/*
 * Reads a clip's length from the animator's layer 0, giving 0 for a null animator, an empty list
 * or a null clip.
 */
#include "core/extension_methods.h"

#include <vector>

#include "platform/render/animator.h"

namespace qs::ExtensionMethods {

float GetCurrentAnimatorClipLength(const Animator* animator) {
  if (!animator) return 0;
  const std::vector<AnimatorClipInfo> clips = animator->GetCurrentAnimatorClipInfo(0);
  if (clips.empty() || !clips.front().clip) return 0;
  return clips.front().clip->length;
}

}  // namespace qs::ExtensionMethods
