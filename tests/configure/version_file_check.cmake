# Configures the project into two fresh build folders with different build numbers and checks
# that each writes its own version.json into itself and that nothing under the source tree's
# assets/ is created or changed (two build folders once overwrote each other's number there).
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P version_file_check.cmake
foreach(var SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

# What assets/ holds: every file with its time stamp and content hash.
function(snapshot out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${SOURCE_DIR}/assets/*")
  list(SORT files)
  set(lines "")
  foreach(f ${files})
    file(TIMESTAMP "${f}" stamp "%s")
    file(SHA256 "${f}" hash)
    list(APPEND lines "${f}@${stamp}:${hash}")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

snapshot(before)
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(number 7101 7202)
  set(dir "${WORK_DIR}/build_${number}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}"
      -DQS_BUILD_NUMBER=${number} -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCH=OFF
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring ${dir} failed (${rc}):\n${out}\n${err}")
  endif()
  if(NOT EXISTS "${dir}/version.json")
    message(FATAL_ERROR "configuring wrote no version.json into the build folder ${dir}")
  endif()
  file(READ "${dir}/version.json" text)
  string(JSON bundle ERROR_VARIABLE json_error GET "${text}" bundle)
  if(json_error OR NOT bundle STREQUAL "${number}")
    message(FATAL_ERROR "${dir}/version.json holds '${text}', not build ${number}")
  endif()
endforeach()
snapshot(after)
file(REMOVE_RECURSE "${WORK_DIR}")

if(NOT before STREQUAL after)
  message(FATAL_ERROR "configuring changed the source tree's assets/:\nbefore: ${before}\nafter:  ${after}")
endif()
message(STATUS "each build folder keeps its own version.json; assets/ untouched")
