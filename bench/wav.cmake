# WAV import throughput: a large stereo WAV-file read and merged to mono.
vortel_bench(vortel_wav_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wav_read.cpp DEPS vortel_wav)
