# Adds each listed folder that has a CMakeLists.txt.
function(quillon_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# Adds every immediate subfolder of PARENT that has a CMakeLists.txt.
function(quillon_add_subdirectories_under parent)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${child})
      add_subdirectory(${child} ${CMAKE_BINARY_DIR}/${rel})
    endif()
  endforeach()
endfunction()

# quillon_embed_resources(TARGET MANIFEST file [DEPENDS files...])
# Embeds the resources a manifest lists into TARGET as the exported table
# ZorResourceTable. Manifest lines: "<type> <id> <path>"; a relative path is
# taken from the manifest's folder; '#' starts a comment.
function(quillon_embed_resources target)
  cmake_parse_arguments(ARG "" "MANIFEST" "DEPENDS" ${ARGN})
  get_filename_component(manifest ${ARG_MANIFEST} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND quillon_embed ${manifest} ${out}
    DEPENDS quillon_embed ${manifest} ${ARG_DEPENDS}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE quillon_shared)
endfunction()

# Runs a command on the display ctest gives a test that asks for one
# (RESOURCE_GROUPS display:1), when the run has a resource file.
set(QUILLON_ON_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/../tests/support/on-display.sh)

# quillon_add_test(NAME SOURCES src... [LIBS libs...] [UI] [XVFB])
# One GoogleTest executable; UI tests get a QApplication, XVFB tests run
# under xvfb-run (label "xvfb") instead of the offscreen platform.
function(quillon_add_test name)
  cmake_parse_arguments(ARG "UI;XVFB;DATA" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_DATA)
    # Runs the program's pieces against the built data folder and outside libraries.
    target_compile_definitions(${name} PRIVATE QUILLON_DATA_FOLDER="${CMAKE_BINARY_DIR}/data")
    add_dependencies(${name} ProtoZor Languages QuillonBrand Baseset Vehset quillon_data)
  endif()
  if(ARG_UI OR ARG_XVFB)
    target_link_libraries(${name} PRIVATE quillon_test_main_ui)
  else()
    target_link_libraries(${name} PRIVATE quillon_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(labels unit)
  # intercept_tls_get_addr=0: this sanitizer runtime takes the 16 bytes in
  # front of a dynamic thread-local block that starts 16 bytes into a page
  # (an allocator chunk header) for the block's bounds, and the leak check at
  # exit dies scanning them ("Tracer caught signal 11"). The blocks are the
  # loader's allocations, which the check scans as roots anyway.
  set(environment LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
  set(emulator env)
  set(resources)
  if(ARG_XVFB)
    set(labels xvfb)
    # An X server with GLX instead of the offscreen platform (listing the
    # tests needs none): xvfb-run's, or one display of the resource file.
    list(APPEND environment QUILLON_TEST_X=1)
    set(emulator sh ${QUILLON_ON_DISPLAY} env)
    set(resources RESOURCE_GROUPS display:1)
  endif()
  # Set through env: test discovery splits a list given as the ENVIRONMENT
  # property, so only its first variable would arrive.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator};${environment}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${labels} TIMEOUT 300 ${resources})
endfunction()
