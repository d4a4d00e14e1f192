find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl libcrypto)
find_package(box2d REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

add_library(qs_deps INTERFACE)
target_link_libraries(qs_deps INTERFACE PkgConfig::SDL2 PkgConfig::RSVG PkgConfig::FONTCONFIG
  PkgConfig::OPENAL PkgConfig::SNDFILE PkgConfig::CURL box2d::box2d glm::glm
  nlohmann_json::nlohmann_json Threads::Threads)
# Library headers are not ours to keep warning-free.
get_target_property(_inc box2d::box2d INTERFACE_INCLUDE_DIRECTORIES)
target_compile_definitions(qs_deps INTERFACE GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)
