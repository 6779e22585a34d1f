# The unity build (KAVAN_UNITY): scripts/unity-groups puts each target's files
# into batches, each compiled as one file that includes them, so that no two
# files of a batch define the same name at namespace scope. Files it cannot
# judge are listed here, relative to the repository, and compile alone.
set(KAVAN_UNITY_SKIP
  # Its header and StringResources.h both define CP_ACP.
  Platform/Win32/TextConversion.cpp
  # The game's classes (Font) beside the X11 headers of the other SDL tests.
  tests/Platform/Sdl/SdlGameKeysXvfbTest.cpp
  tests/Platform/Sdl/SdlQuickStartXvfbTest.cpp
  tests/Platform/Sdl/SdlScoreboardKeysXvfbTest.cpp
  tests/Platform/Sdl/SdlSecondControllerXvfbTest.cpp
  tests/Platform/Sdl/SdlWaysXvfbTest.cpp
  tests/Platform/Sdl/WindowPicture.cpp
  tests/Platform/Sdl/SdlWideFullScreenXvfbTest.cpp
)

# kavan_unity_groups(): at the end of a CMakeLists.txt, batches the sources of
# the targets it made (source file properties belong to the directory). The
# batches are rewritten at each configure, which a new source file starts.
function(kavan_unity_groups)
  foreach(f IN LISTS KAVAN_UNITY_SKIP)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  if(NOT KAVAN_UNITY)
    return()
  endif()
  find_program(KAVAN_PYTHON python3 REQUIRED)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  set(listing "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    set(batchable "")
    foreach(s IN LISTS sources)
      get_filename_component(s ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      # Files with options of their own never join a batch.
      get_source_file_property(skip ${s} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(options ${s} COMPILE_OPTIONS)
      get_source_file_property(definitions ${s} COMPILE_DEFINITIONS)
      if(s MATCHES "\\.cpp$" AND NOT skip AND NOT options AND NOT definitions)
        list(APPEND batchable ${s})
      endif()
    endforeach()
    string(APPEND listing "${t}|${batchable}\n")
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  file(WRITE ${dir}/sources.txt "${listing}")
  execute_process(COMMAND ${KAVAN_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/unity-groups
                          ${dir}/sources.txt ${KAVAN_UNITY_BATCH} ${dir}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scripts/unity-groups failed (${result})")
  endif()
  include(${dir}/batches.cmake)
endfunction()
