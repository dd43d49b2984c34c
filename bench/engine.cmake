# Engine render speed: seconds of audio rendered per CPU second, stress and plain songs.
vortel_bench(vortel_engine_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_render.cpp
          ${PROJECT_SOURCE_DIR}/tests/core/engine/EngineSongs.cpp
  DEPS vortel_engine)
target_include_directories(vortel_engine_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/engine)

# The benchmark songs as song files, for whole-process timings of vortel-render.
vortel_bench(vortel_make_bench_songs
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/make_bench_songs.cpp
          ${PROJECT_SOURCE_DIR}/tests/core/engine/EngineSongs.cpp
  DEPS vortel_engine vortel_song)
target_include_directories(vortel_make_bench_songs PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/engine)
