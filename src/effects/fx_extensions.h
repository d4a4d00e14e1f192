// The effect helpers every raiser and spawner uses: RaiseFX (raise a preset that may be
// missing) and InstanceFromPool (an active copy of a template from the shared pools).
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/template.h"

namespace qs {

struct FXSO;
class SceneObject;
class Transform;

namespace ExtensionMethods {

// fx->Raise(...) when there is a preset; 0 and nothing raised otherwise.
float RaiseFX(FXSO* fx, const glm::vec3& position, const glm::quat& rotation, Transform* parent, float scale);

// A copy of the template from FXPool, moved under `parent` (null: the scene root) keeping its
// world position, and activated.
SceneObject* InstanceFromPool(const Template& tmpl, int poolSize, Transform* parent);
// The same with a template drawn uniformly from the first k of `templates`, k being
// `maxIndex` limited to [0, size]; k = 0 takes the first. Null (logged) for an empty array.
SceneObject* InstanceFromPool(const std::vector<Template>& templates, int maxIndex, int poolSize, Transform* parent);

}  // namespace ExtensionMethods
}  // namespace qs
