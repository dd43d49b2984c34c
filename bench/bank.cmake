# Sample manager import: a 10-minute stereo WAV-file read, split and stored into the slot table.
vortel_bench(vortel_import_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sample_import.cpp DEPS vortel_session)
