# Sample manager: a 10-minute stereo WAV-file imported into the slot table; the sample list.
vortel_bench(vortel_sample_manager_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sample_manager.cpp DEPS vortel_session)
