include_guard(GLOBAL)

# quillon_encipher(OUTPUT file INPUT file VERSION 0|1)
# Enciphers the plain INPUT (relative to the calling folder's sources) into
# the container OUTPUT (relative to its build folder) with the container
# tool; VERSION 0 writes "ENCRYPTED_FILE_V_01.00", 1 "ENCRYPTED_FILE_V_01.01".
# A target of the same folder must use OUTPUT (as a source, or in DEPENDS of
# quillon_embed_resources or a custom target) for it to be built.
function(quillon_encipher)
  cmake_parse_arguments(ARG "" "OUTPUT;INPUT;VERSION" "" ${ARGN})
  if(NOT ARG_OUTPUT OR NOT ARG_INPUT OR NOT "${ARG_VERSION}" MATCHES "^[01]$")
    message(FATAL_ERROR "quillon_encipher: OUTPUT, INPUT and VERSION 0|1 are required")
  endif()
  get_filename_component(input ${ARG_INPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:zorcrypt> encipher ${ARG_VERSION} ${input} ${output}
    DEPENDS zorcrypt ${input}
    COMMENT "Enciphering ${ARG_INPUT}"
    VERBATIM)
endfunction()
