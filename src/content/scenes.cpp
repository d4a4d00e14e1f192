#include "content/scenes.h"

#include "content/game_scene.h"
#include "platform/scene/template.h"

namespace qs {

void RegisterScenes() {
  SceneRegistry::Register("Empty", BuildEmptyScene);
  SceneRegistry::Register("Game", BuildGameScene);
  SceneRegistry::Register("Sandbox", BuildSandbox);
}

}  // namespace qs
