#include "platform/render/renderer.h"

#include <algorithm>
#include <unordered_set>

#include "platform/device/log.h"
#include "platform/device/log_once.h"
#include "platform/loop/runtime.h"
#include "platform/render/render_system.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {

// The runtime's sorting layers. Ids stay stable for a name once seen (renderers keep their id
// across a re-Define); the drawing order is the order of the last Define.
struct LayerTable {
  std::vector<std::string> byId{"Default"};
  std::vector<int> order{0};                  // ids in drawing order
  std::vector<std::string> names{"Default"};  // the same by name
  std::unordered_set<std::string> reportedUnknown;
};

LayerTable& Table() { return Runtime::Current().Service<LayerTable>(); }

int FindId(const LayerTable& t, const std::string& name) {
  auto it = std::find(t.byId.begin(), t.byId.end(), name);
  return it == t.byId.end() ? -1 : static_cast<int>(it - t.byId.begin());
}

}  // namespace

void SortingLayers::Define(const std::vector<std::string>& namesInOrder) {
  LayerTable& t = Table();
  t.order.clear();
  bool hasDefault = false;
  for (const std::string& name : namesInOrder) {
    int id = FindId(t, name);
    if (id < 0) {
      id = static_cast<int>(t.byId.size());
      t.byId.push_back(name);
    }
    if (std::find(t.order.begin(), t.order.end(), id) != t.order.end()) continue;  // listed twice
    if (id == 0) hasDefault = true;
    t.order.push_back(id);
  }
  // Default always exists; a list that leaves it out draws it first.
  if (!hasDefault) t.order.insert(t.order.begin(), 0);
  t.names.clear();
  for (int id : t.order) t.names.push_back(t.byId[static_cast<size_t>(id)]);
  t.reportedUnknown.clear();
}

int SortingLayers::IdOf(const std::string& name) {
  LayerTable& t = Table();
  int id = FindId(t, name);
  if (id >= 0 && std::find(t.order.begin(), t.order.end(), id) != t.order.end()) return id;
  if (t.reportedUnknown.insert(name).second) Log::Error("Unknown sorting layer '" + name + "'; using Default");
  return 0;
}

int SortingLayers::OrderOf(int id) {
  const LayerTable& t = Table();
  auto it = std::find(t.order.begin(), t.order.end(), id);
  if (it == t.order.end()) it = std::find(t.order.begin(), t.order.end(), 0);
  return static_cast<int>(it - t.order.begin());
}

const std::string& SortingLayers::NameOf(int id) {
  const LayerTable& t = Table();
  if (id < 0 || id >= static_cast<int>(t.byId.size())) return t.byId[0];
  return t.byId[static_cast<size_t>(id)];
}

const std::vector<std::string>& SortingLayers::Names() { return Table().names; }

float Renderer::sortDepth() const { return transform().position().z; }

void Renderer::OnEnable() {
  if (!Runtime::HasCurrent()) return;
  if (RenderSystem* system = Runtime::Current().GetSystem<RenderSystem>()) {
    system->Register(this);
    return;
  }
  static LogOnce noSystem;
  noSystem.Warning("A renderer was enabled in a runtime without a RenderSystem; nothing is drawn");
}

void Renderer::OnDisable() {
  if (registeredWith) registeredWith->Unregister(this);
}

Renderer::~Renderer() {
  // A subclass that overrides OnDisable without calling ours must not leave a dangling entry.
  if (registeredWith) registeredWith->Unregister(this);
}

}  // namespace qs
