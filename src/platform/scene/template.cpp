#include "platform/scene/template.h"

#include <map>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene.h"

namespace qs {

Template::Template(std::string name, Builder builder)
    : data_(std::make_shared<const Data>(Data{std::move(name), std::move(builder)})) {}

const std::string& Template::name() const {
  static const std::string none;
  return data_ ? data_->name : none;
}

SceneObject& Template::Instantiate(Transform* parent) const {
  Scene& scene = Runtime::Current().scene();
  BuildScope scope(scene);
  if (!data_ || !data_->builder) {
    Log::Error("Instantiate of an empty template");
    return scene.CreateObject("(empty template)", parent);
  }
  return data_->builder(parent);
}

SceneObject& Template::Instantiate(Transform* parent, const glm::vec3& position, const glm::quat& rotation) const {
  Scene& scene = Runtime::Current().scene();
  BuildScope scope(scene);
  SceneObject& o = Instantiate(parent);
  o.transform().SetPosition(position);
  o.transform().SetRotation(rotation);
  return o;
}

namespace {
// Process-wide: the program's code (builders of the screens every scene may open), registered
// once at start-up, and the same for every runtime.
std::map<std::string, Template>& ProgramTemplates() {
  static std::map<std::string, Template> m;
  return m;
}
// The runtime's templates by name.
struct TemplateTable {
  std::map<std::string, Template> byName = ProgramTemplates();
};
std::map<std::string, Template>& TemplateMap() { return Runtime::Current().Service<TemplateTable>().byName; }
// Process-wide: the program's code, registered once before any runtime (the command line
// checks --scene against it), and the same for every runtime.
std::map<std::string, SceneRegistry::Builder>& SceneMap() {
  static std::map<std::string, SceneRegistry::Builder> m;
  return m;
}
}  // namespace

void Templates::Register(const Template& t) { TemplateMap()[t.name()] = t; }

void Templates::RegisterForEveryRuntime(const Template& t) {
  ProgramTemplates()[t.name()] = t;
  if (Runtime::HasCurrent()) TemplateMap().try_emplace(t.name(), t);
}

Template Templates::Get(const std::string& name) {
  auto it = TemplateMap().find(name);
  if (it == TemplateMap().end()) {
    Log::Error("Unknown template: " + name);
    return {};
  }
  return it->second;
}

bool Templates::Has(const std::string& name) { return TemplateMap().count(name) > 0; }

void SceneRegistry::Register(const std::string& name, Builder builder) { SceneMap()[name] = std::move(builder); }

const SceneRegistry::Builder* SceneRegistry::Find(const std::string& name) {
  auto it = SceneMap().find(name);
  return it == SceneMap().end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : SceneMap()) out.push_back(k);
  return out;
}

}  // namespace qs
