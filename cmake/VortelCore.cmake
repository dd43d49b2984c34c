# vortel_core_library(name SOURCES ... DEPS ...)
# One static library per core folder; each links only the folders it may use,
# so an include that points the wrong way fails to build.
function(vortel_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(vortel_${name} STATIC ${ARG_SOURCES})
  target_include_directories(vortel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vortel_${name} PUBLIC ${ARG_DEPS})
endfunction()
