vortel_bench(vortel_song_bench SOURCES song_file.cpp DEPS vortel_song)
