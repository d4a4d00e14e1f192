// The scene's pictures by art name: each name is a file under assets/art (a name without its
// file loads as the placeholder, with an error).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/transform.h"

namespace qs::game_scene {

// The picture of an art name.
SpriteRef Art(const std::string& name);
// The frames of one animation: the stem followed by "_" and each frame letter, in order,
// e.g. Frames("wildlife/seagull_fly", "abcb") plays the wings up, level, down, level.
std::vector<SpriteRef> Frames(const std::string& stem, std::string_view letters);
// Every art name the scene and its templates use.
const std::vector<std::string>& ArtNames();
// A new object under `parent` at local position `at`, showing the art on a sorting layer.
SpriteRenderer& Picture(const char* name, const std::string& art, Transform* parent, glm::vec3 at, const char* layer,
                        int order);

}  // namespace qs::game_scene
