/*
 * Demangles a type's name, keeping the raw name on failure and freeing the malloc-allocated
 * buffer.
 */
#include "core/singleton.h"

namespace qs {

std::string DemangledTypeName(const std::type_info& info) {
  int status = 0;
  char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && name) ? name : info.name();
  std::free(name);
  return out;
}

}  // namespace qs
