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

# What the game's own headers use: math and JSON. Every layer sees these.
add_library(qs_game_deps INTERFACE)
target_link_libraries(qs_game_deps INTERFACE glm::glm nlohmann_json::nlohmann_json Threads::Threads)
target_compile_definitions(qs_game_deps INTERFACE GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)
# The libraries behind platform's backends: private to platform, so a header the game includes
# cannot name them (SDL's headers are not even on the game's include path).
add_library(qs_backend_deps INTERFACE)
target_link_libraries(qs_backend_deps INTERFACE PkgConfig::SDL2 PkgConfig::RSVG PkgConfig::FONTCONFIG
  PkgConfig::OPENAL PkgConfig::SNDFILE PkgConfig::CURL box2d::box2d)
# Both, for programs that test the backends themselves.
add_library(qs_deps INTERFACE)
target_link_libraries(qs_deps INTERFACE qs_game_deps qs_backend_deps)
