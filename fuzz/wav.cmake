# libFuzzer target for the sample-file readers (WAV, raw and single-sample files).
# Seed corpus: fuzz/corpus/wav/.
vortel_fuzz(wav_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/wav_reader_fuzz.cpp DEPS vortel_wav)
