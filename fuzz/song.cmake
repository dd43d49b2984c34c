vortel_fuzz(song_reader_fuzz SOURCES song_reader_fuzz.cpp DEPS vortel_song)
vortel_fuzz(bank_reader_fuzz SOURCES bank_reader_fuzz.cpp DEPS vortel_bank)
