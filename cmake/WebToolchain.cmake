# Toolchain of the browser build: Debian's emscripten, with libraries found only in the
# dependency prefix that scripts/web.sh builds (build-web/prefix) and in emscripten's sysroot.
# Emscripten's SDL and freetype "ports" are never asked for: they download at build time.
# Run cmake through scripts/web.sh, or after `eval "$(./scripts/web.sh env)"`: emcc needs
# EM_CACHE (a writable cache) and NODE_PATH (Debian's node modules) in its environment.

if(NOT DEFINED ENV{EM_CACHE} OR NOT DEFINED ENV{NODE_PATH})
  message(FATAL_ERROR "EM_CACHE and NODE_PATH are not set: run eval \"$(./scripts/web.sh env)\" first")
endif()

if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_qs_em_root "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(_qs_em_root /usr/share/emscripten)
endif()
include("${_qs_em_root}/cmake/Modules/Platform/Emscripten.cmake")

# The environment, not a cache entry, so try_compile projects see the same prefix.
if(DEFINED ENV{QS_WEB_PREFIX})
  set(QS_WEB_PREFIX "$ENV{QS_WEB_PREFIX}")
else()
  get_filename_component(QS_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-web/prefix" ABSOLUTE)
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${QS_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${QS_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${QS_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
