// Small helpers on the runtime's own types, shared by the game's folders.
#pragma once

namespace qs {
class Animator;
}

namespace qs::ExtensionMethods {

// The length in seconds of the first clip playing now on the animator's first layer; 0 when
// it plays none (or there is no animator). Actors wait this long for a one-shot animation.
float GetCurrentAnimatorClipLength(const Animator* animator);

}  // namespace qs::ExtensionMethods
