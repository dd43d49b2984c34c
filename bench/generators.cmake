# DRoX and SWooN renders as seconds of audio per CPU second, and the prerender of 400 patterns.
vortel_bench(vortel_generators_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/generators.cpp DEPS vortel_generators)
# The patch audio of the generator tests.
target_include_directories(vortel_generators_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/generators
                                                           ${PROJECT_SOURCE_DIR}/tests)
