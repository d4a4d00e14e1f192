/*
 * Turns art names into sprites and into scene objects that show them, and keeps the list of the
 * names. Frames and Picture both load through Art, so a name is resolved in one place. Frame names
 * are joined by one rule, stem, underscore, letter, which is written twice: in Frames for loading
 * and in AddFrames for listing, so the two must change together. Art does not consult the list in
 * ArtNames; a picture newly used by the scene has to be added there by hand.
 */
#include "content/game_scene_art.h"

#include "platform/loop/runtime.h"

#include "platform/render/sprite.h"

namespace qs::game_scene {
namespace {

// Adds stem + "_" + each letter.
void AddFrames(std::vector<std::string>& names, const std::string& stem, std::string_view letters) {
  for (char letter : letters) names.push_back(stem + "_" + letter);
}

}  // namespace

SpriteRef Art(const std::string& name) { return Sprites::Load(name); }

// Returns the renderer by reference so the caller can go on from these basics: the crane's glows,
// for example, set their alpha to 0 and their scale afterwards.
SpriteRenderer& Picture(const char* name, const std::string& art, Transform* parent, glm::vec3 at, const char* layer,
                        int order) {
  SceneObject& o = NewObject(name, parent);
  o.transform().SetLocalPosition(at);
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = Art(art);
  r.SetSortingLayerName(layer);
  r.sortingOrder = order;
  return r;
}

// Gives one entry per letter, so a repeated letter is loaded and stored again, and empty letters
// give an empty vector.
std::vector<SpriteRef> Frames(const std::string& stem, std::string_view letters) {
  std::vector<SpriteRef> frames;
  for (char letter : letters) frames.push_back(Art(stem + "_" + letter));
  return frames;
}

const std::vector<std::string>& ArtNames() {
  // The lambda runs once, on the first call; later calls return the same vector, so the reference
  // stays valid.
  static const std::vector<std::string> names = [] {
    // Numbered single pictures such as weather/cloud_1 are spelled out here, because AddFrames can
    // only append letters.
    std::vector<std::string> n = {
        "sky/morning_start",
        "sky/morning_end",
        "sky/day_start",
        "sky/day_end",
        "sky/evening_start",
        "sky/evening_end",
        "sky/night_start",
        "sky/night_end",
        "sky/overcast",
        "city/skyline",
        "sea/sea",
        "sea/waves_front",
        "ship/hull",
        "ship/balance_screen",
        "ship/balance_needle",
        "ship/balance_alarm",
        "containers/ship_container",
        "containers/muffi_container",
        "containers/ong_logo",
        "containers/weight_light",
        "containers/weight_medium",
        "containers/weight_heavy",
        "crane/boom",
        "crane/trolley",
        "crane/leg_left",
        "crane/leg_right",
        "crane/cable",
        "crane/spreader_ship",
        "crane/spreader_muffi",
        "quay/quay",
        "quay/bollard",
        "trailer/truck",
        "trailer/trailer",
        "trailer/wheel_dust",
        "radio/speaker",
        "radio/bubble_short",
        "radio/bubble_long",
        "hud/clock_face",
        "hud/clock_ring",
        "hud/weight_gauge",
        "hud/weight_marker",
        "hud/productivity_frame",
        "hud/productivity_fill",
        "hud/coin",
        "hud/no_coin",
        "hud/medal",
        "hud/score_plate",
        "hud/icon_load",
        "hud/icon_balance",
        "hud/touchdown_ok",
        "hud/touchdown_fast",
        "fx/landing_perfect",
        "fx/landing_good",
        "fx/dust",
        "fx/hit",
        "fx/cargo_shadow",
        "containers/muffi_outline",
        "sky_bodies/sun",
        "sky_bodies/moon",
        "sky_bodies/star",
        "weather/cloud_1",
        "weather/cloud_2",
        "weather/cloud_3",
        "weather/cloud_4",
        "weather/fog_1",
        "weather/fog_2",
        "weather/fog_3",
        "weather/rain_streak",
        "weather/rain_drop",
        "weather/rain_drop_tail",
        "weather/lightning_flash",
        "weather/flash_sheet",
        "ship/deck_door",
        "quay/lamp_post",
        "quay/lamp_post_lit",
        "crane/floodlight",
        "crane/floodlight_lit",
        "crane/beacon_off",
        "crane/beacon_on",
        "lights/glow",
        "lights/cone",
    };
    // With i = 1 this adds weather/wave_1_a, weather/wave_1_b and weather/wave_1_c; nine names
    // over the loop.
    for (int i = 1; i <= 3; ++i) AddFrames(n, "weather/wave_" + std::to_string(i), "abc");
    AddFrames(n, "wildlife/seagull_idle", "ab");
    // Each letter stands once here, even where an animation plays a frame twice.
    AddFrames(n, "wildlife/seagull_fly", "abc");
    AddFrames(n, "wildlife/seagull_flutter", "abc");
    AddFrames(n, "wildlife/whale_swim", "abc");
    AddFrames(n, "wildlife/whale_tailblow", "abcd");
    for (int i = 1; i <= 3; ++i) {
      const std::string docker = "people/docker_" + std::to_string(i);
      AddFrames(n, docker + "_walk", "abcd");
      // The poses bring their own leading underscore, as AddFrames puts one only before the
      // letter: people/docker_2_greet_b. Each docker gets 4 walk frames and 4 poses of 2, 12
      // names.
      for (const char* pose : {"_idle", "_greet", "_laugh", "_cheer"}) AddFrames(n, docker + pose, "ab");
    }
    AddFrames(n, "people/captain_walk", "abcd");
    AddFrames(n, "people/captain_angry", "ab");
    AddFrames(n, "people/shipdocker_walk", "abcd");
    AddFrames(n, "people/shipdocker_idle", "ab");
    AddFrames(n, "people/shipdocker_cheer", "ab");
    return n;
  }();
  return names;
}

}  // namespace qs::game_scene
