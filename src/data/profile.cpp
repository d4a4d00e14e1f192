/*
 * Lets the one component that instance() returns load the player's profile asset, while a
 * duplicate destroys its object before touching it.
 */
#include "data/profile.h"

#include <memory>

#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {

void Profile::Init() {
  // Init can run from instance() as well as from Awake; the later call returns here.
  if (initialized) return;
  profile = Resources::Load<PlayerProfileSO>(ASSET_NAME);
  if (profile == nullptr) {
    Log::Warning(std::string("No \"") + ASSET_NAME + "\" asset in the content; using a default profile asset.");
    profile = Resources::Register(ASSET_NAME, std::make_unique<PlayerProfileSO>());
  }
  profile->Load();
  initialized = true;
}

bool Profile::IsValidProfile() const {
  return profile != nullptr && !profile->nickname.empty() && !profile->dockname.empty() && !profile->country.empty();
}

void Profile::Awake() {
  if (instance() != this) {
    qs::Destroy(&sceneObject());
    return;
  }
  Init();
}

}  // namespace qs
