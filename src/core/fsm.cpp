#include "core/fsm.h"

#include "platform/loop/runtime.h"

namespace qs {
namespace {
// The runtime's observer of state changes.
struct TraceObserver {
  FSMTrace::Observer observer;
};
}  // namespace

void FSMTrace::SetObserver(Observer o) { Runtime::Current().Service<TraceObserver>().observer = std::move(o); }

void FSMTrace::Notify(const char* actor, const char* state) {
  if (const FSMTrace::Observer& o = Runtime::Current().Service<TraceObserver>().observer) o(actor, state);
}

}  // namespace qs
