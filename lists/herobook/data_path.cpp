// The two data files lie in one directory fixed at build time. The build
// writes that directory as a string literal into herobook_data_dir.h.
#include "herobook_data_dir.h"
#include "roster.hpp"

extern const char input_path[] = HEROBOOK_DATA_DIR "/input.dat";
extern const char output_path[] = HEROBOOK_DATA_DIR "/output.dat";
