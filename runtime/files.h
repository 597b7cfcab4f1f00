// files.h -- game paths for data files, the sound reader's int reader, and saving and loading the state text
#pragma once

#include <cstdio>

#include "core/string.h"

// A bare data file name becomes "velkor://data/" + name; schemes, drive prefixes, "./" and "/" pass unchanged.
String bb_data_FixDataPath(String path);

// A little-endian int32 from the file; -1 when fewer than 4 bytes are left.
int readInt(FILE* file);

// The state text in "./.velkorstate"; a failed save is silent and keeps the previous file.
int bb_app_SaveState(String state);
String bb_app_LoadState();
