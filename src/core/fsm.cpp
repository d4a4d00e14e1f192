#include "core/fsm.h"

namespace qs {
namespace {
FSMTrace::Observer& TraceObserver() {
  static FSMTrace::Observer o;
  return o;
}
}  // namespace

void FSMTrace::SetObserver(Observer o) { TraceObserver() = std::move(o); }

void FSMTrace::Notify(const char* actor, const char* state) {
  if (TraceObserver()) TraceObserver()(actor, state);
}

}  // namespace qs
