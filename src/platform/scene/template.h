// Template objects: named builder functions that make a fresh object tree each time they
// are instantiated (the game's prefabs). Registered by name in the current runtime so content
// and pools share them; the scenes, by name for the whole program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace qs {

class SceneObject;
class Transform;

class Template {
 public:
  // The builder makes the root (under `parent`, in the current scene) and everything below it.
  using Builder = std::function<SceneObject&(Transform* parent)>;

  Template() = default;
  Template(std::string name, Builder builder);

  bool valid() const { return static_cast<bool>(data_); }
  explicit operator bool() const { return valid(); }
  const std::string& name() const;
  // Identity of the template (copies of one Template share it); pools are keyed by it.
  const void* id() const { return data_.get(); }
  bool operator==(const Template& o) const { return data_ == o.data_; }

  // Builds a new copy under `parent` (null: the scene root); its components wake once the
  // whole tree exists.
  SceneObject& Instantiate(Transform* parent = nullptr) const;
  // The same, placed at a world position and rotation before it wakes.
  SceneObject& Instantiate(Transform* parent, const glm::vec3& position, const glm::quat& rotation) const;

 private:
  struct Data {
    std::string name;
    Builder builder;
  };
  std::shared_ptr<const Data> data_;
};

// The registry of named templates: the current runtime's, which starts with the program's own.
class Templates {
 public:
  // For the current runtime only (a name registered again is replaced).
  static void Register(const Template& t);
  // The program's own, which every runtime made from now on starts with: registered at
  // start-up, before any runtime, as the scenes are. The current runtime, if any, gets it too
  // unless it has one of that name already.
  static void RegisterForEveryRuntime(const Template& t);
  static Template Get(const std::string& name);  // invalid (and an error logged) if unknown
  static bool Has(const std::string& name);
};

// Named scene builders: "MainMenu", "Game", "Sandbox" ... The program registers its content's
// scenes at start-up (content/scenes.h), before it looks one up.
class SceneRegistry {
 public:
  using Builder = std::function<void()>;  // builds into Runtime::Current().scene()
  static void Register(const std::string& name, Builder builder);
  static const Builder* Find(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace qs
