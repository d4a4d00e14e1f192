# The browser build's libraries (with cmake/WebToolchain.cmake): the ones scripts/web.sh
# builds into its prefix, emscripten's own OpenAL, and the header-only glm and nlohmann-json
# copied there. No librsvg, fontconfig or libcurl: on the web the art is rasterised at build
# time, the font file is bundled and the online service goes through the browser's fetch.
find_package(SDL2 2.26 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image 2.6.3's config asks for libjpeg and libpng even when built with its stb backend,
# which decodes both inside the library: empty stand-ins answer it.
foreach(_qs_unused JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${_qs_unused})
    add_library(${_qs_unused} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2_image CONFIG REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)
find_package(SndFile CONFIG REQUIRED)

# The same three targets as the native build (cmake/Dependencies.cmake): what the game's
# headers use (math, JSON), the libraries behind platform's backends, and both.
add_library(qs_game_deps INTERFACE)
# Library headers are not ours to keep warning-free.
target_include_directories(qs_game_deps SYSTEM INTERFACE "${QS_WEB_PREFIX}/include")
target_compile_definitions(qs_game_deps INTERFACE GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)
# Failed tasks carry exceptions; emscripten leaves them off unless asked, at compile and link.
# Clang 14 hands one coroutine to the next (an await_suspend returning a handle) with a
# guaranteed tail call, which wasm has only with its tail-call feature (Chrome 112,
# Firefox 121, Safari 18.2); without it every file with a frame routine fails to compile.
target_compile_options(qs_game_deps INTERFACE -fexceptions -mtail-call)
target_link_options(qs_game_deps INTERFACE -fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)
add_library(qs_backend_deps INTERFACE)
target_link_libraries(qs_backend_deps INTERFACE SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static
  SDL2_image::SDL2_image-static box2d::box2d SndFile::sndfile openal)
add_library(qs_deps INTERFACE)
target_link_libraries(qs_deps INTERFACE qs_game_deps qs_backend_deps)

include("${CMAKE_CURRENT_LIST_DIR}/WebProgram.cmake")
