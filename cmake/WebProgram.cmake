# The browser build's program (with cmake/WebDependencies.cmake): quayside.js and .wasm, the
# preloaded data package quayside.data and our own page, all in ${CMAKE_BINARY_DIR}/site.
# The data package holds what an installed copy keeps in share/quayside (the assets and the
# version file, at /quayside, see install_layout_web.cpp), the art pre-rasterised at the
# game-area heights the page draws at (/raster, web/prerasterize.py) and the DejaVu fonts
# (/fonts), since the browser has neither librsvg nor fontconfig.

# Game-area heights (drawable pixels) the art is pre-rasterised for: the page's own size on a
# plain screen (and the headless screenshot's) and twice that for dense phone screens. Other
# sizes are resampled from the nearest larger set.
set(QS_WEB_RASTER_HEIGHTS "960,1920" CACHE STRING "Game-area heights the art is pre-rasterised for")
set(QS_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")

function(qs_web_program target)
  set(site "${CMAKE_BINARY_DIR}/site")
  set(stage "${CMAKE_BINARY_DIR}/web-data")
  get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  file(GLOB_RECURSE svgs CONFIGURE_DEPENDS "${root}/assets/art/*.svg")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${root}/assets/*")

  # The camera's half height in world units, from the game's layout, so the pictures come out
  # at exactly the sizes the game asks for.
  file(READ "${root}/src/content/game_layout.h" layout)
  if(NOT layout MATCHES "kCameraHalfHeight = ([0-9.]+)")
    message(FATAL_ERROR "kCameraHalfHeight not found in src/content/game_layout.h")
  endif()
  set(half "${CMAKE_MATCH_1}")
  add_custom_command(OUTPUT "${stage}/raster/manifest.json"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}/raster"
    COMMAND python3 "${root}/web/prerasterize.py" --art "${root}/assets/art" --out "${stage}/raster"
      --heights "${QS_WEB_RASTER_HEIGHTS}" --half-height "${half}"
    DEPENDS ${svgs} "${root}/web/prerasterize.py" "${root}/src/content/game_layout.h"
    COMMENT "Pre-rasterising the art for the page" VERBATIM)
  # Our page and its script, beside the program.
  set(pages "")
  foreach(page index.html quayside_page.js)
    add_custom_command(OUTPUT "${site}/${page}"
      COMMAND "${CMAKE_COMMAND}" -E copy "${root}/web/page/${page}" "${site}/${page}"
      DEPENDS "${root}/web/page/${page}" VERBATIM)
    list(APPEND pages "${site}/${page}")
  endforeach()
  add_custom_target(${target}_page_data DEPENDS "${stage}/raster/manifest.json" ${pages})
  add_dependencies(${target} ${target}_page_data)

  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sFETCH=1              # the online client (https_transport_web.cpp)
    -lidbfs.js             # the persistent folder in IndexedDB (device_web.cpp)
    -sINITIAL_MEMORY=134217728
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
    "SHELL:--pre-js ${root}/web/pre.js"
    "SHELL:--preload-file ${root}/assets@/quayside"
    "SHELL:--preload-file ${QS_VERSION_FILE}@/quayside/version.json"
    "SHELL:--preload-file ${stage}/raster@/raster"
    "SHELL:--preload-file ${QS_WEB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${QS_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf"
    "SHELL:--exclude-file *.md")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets} "${stage}/raster/manifest.json" "${QS_VERSION_FILE}"
    "${root}/web/pre.js")
endfunction()
