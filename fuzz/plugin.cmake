# libFuzzer target for the plug-in description reader. Seed corpus: fuzz/corpus/plugin/.
vortel_fuzz(plugin_description_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_description_fuzz.cpp DEPS vortel_plugins)
