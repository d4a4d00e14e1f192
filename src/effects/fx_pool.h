// FXPool: the scene's registry of object pools, one per template, shared by effect visuals
// and the scenery spawners. Found in the scene or created as "FXPool" on first use; it dies
// with its scene, and so do its pools.
#pragma once

#include <map>

#include "core/object_pool.h"
#include "core/singleton.h"
#include "platform/scene/template.h"

namespace qs {

class SceneObject;

class FXPool : public Singleton<FXPool> {
 public:
  static constexpr const char* OBJECT_NAME = "FXPool";

  // A free copy of the template from its pool (made on first use with `poolSize` inactive
  // copies under the FXPool object; later sizes do not change it). The copy is not activated.
  static SceneObject* getFXObject(const Template& tmpl, int poolSize);
  // Makes the template's pool now (as getFXObject would on first use) without handing out a
  // copy: a spawner fills its pools before play, so no copy or its art is made mid-play.
  static void Prefill(const Template& tmpl, int poolSize);

  // Keyed by the template's identity (Template::id), which the pool's own copy keeps alive.
  std::map<const void*, ObjectPool> fxPool;
};

}  // namespace qs
