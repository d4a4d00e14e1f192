# Which backend sources a build compiles. A platform facility whose browser backend differs
# keeps it beside the native one as <name>_web.cpp: the browser build (emscripten) compiles
# that file in place of <name>.cpp, every other build leaves it out. The choice is made here,
# per file, so no #ifdef spreads through the facility.
function(qs_pick_backend_sources var)
  set(kept "")
  foreach(src ${${var}})
    if(src MATCHES "_web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND kept "${src}")
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" "_web.cpp" twin "${src}")
      if(NOT EMSCRIPTEN OR NOT EXISTS "${twin}")
        list(APPEND kept "${src}")
      endif()
    endif()
  endforeach()
  set(${var} "${kept}" PARENT_SCOPE)
endfunction()
