// Profile: the scene component that holds the player's profile asset, loads it on first use
// and hands it out to every screen and service as Profile::instance()->profile. One lives per
// scene; a second one destroys its own object.
#pragma once

#include "core/singleton.h"
#include "data/player_profile_so.h"

namespace qs {

class Profile : public Singleton<Profile> {
 public:
  // Resource name of the profile asset.
  static constexpr const char* ASSET_NAME = "PlayerProfile";
  // Name of the object instance() makes when the scene has no Profile.
  static constexpr const char* OBJECT_NAME = "Profile";

  // instance(): the cached instance, else the Profile on an active object of the loaded
  // scene, else a new object "Profile" with a new Profile (initialised).

  PlayerProfileSO* profile = nullptr;

  // Once: takes the "PlayerProfile" asset (a default one is registered when the content has
  // none) and loads it from the file.
  void Init() override;
  // Nickname, dock name and country are all set.
  bool IsValidProfile() const;

  void Awake() override;

 private:
  bool initialized = false;
};

}  // namespace qs
