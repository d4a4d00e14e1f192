// The scene's pictures by art name. A name with a file under assets/art is that file; the
// few pictures the artist has not drawn yet (clouds, waves, fog, sun and moon, rain, animals,
// figures) have stand-ins drawn here in the palette's colours, kept under the same names, so a
// file of that name replaces its stand-in without a change to the scene.
#pragma once

#include <string>
#include <vector>

#include "platform/render/sprite.h"

namespace qs::game_scene {

// The picture of an art name: the file if there is one, else the stand-in (an error and the
// placeholder when neither exists).
SpriteRef Art(const std::string& name);
// Whether the name is drawn here until the artist's file exists.
bool HasStandIn(const std::string& name);
// Every art name the scene and its templates use.
const std::vector<std::string>& ArtNames();

}  // namespace qs::game_scene
