vortel_bench(vortel_bench_song SOURCES song_file.cpp DEPS vortel_song)
