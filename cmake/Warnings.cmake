# The warnings every target of ours builds with. They are errors only with QS_WARNINGS_AS_ERRORS,
# which scripts/build.sh (and so the tests and CI) turn on: someone configuring the project with
# another compiler, build type or a packager's flags gets warnings, not a failed build.
option(QS_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (on in scripts/build.sh and CI)" OFF)

add_library(qs_warnings INTERFACE)
target_compile_options(qs_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(QS_WARNINGS_AS_ERRORS)
  target_compile_options(qs_warnings INTERFACE -Werror)
endif()
# GCC 12 inlines libstdc++'s `"text" + std::string&&` at -O2 and above and then warns of a memcpy
# of 2^63 bytes that may overlap (-Wrestrict): a known false alarm of that compiler, raised in
# over a dozen of our files (most through json_fields.h), so that one check is off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(qs_warnings INTERFACE -Wno-restrict)
endif()
