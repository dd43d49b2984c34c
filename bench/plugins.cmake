# Song export through our FLAC export plug-in against the plain WAV render of the same song.
if(TARGET vortel-flac-export)
  vortel_bench(vortel_export_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/song_export.cpp
            ${PROJECT_SOURCE_DIR}/tests/core/engine/EngineSongs.cpp
    DEPS vortel_plugins)
  target_include_directories(vortel_export_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/engine)
  target_compile_definitions(vortel_export_bench PRIVATE VORTEL_OWN_PLUGINS="${PROJECT_BINARY_DIR}/data/plugins")
  add_dependencies(vortel_export_bench vortel-flac-export)
endif()
