add_library(qs_warnings INTERFACE)
target_compile_options(qs_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
