// files.h -- game paths for data files, the sound reader's int reader, and saving and loading the state text
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/string.h"

// A bare data file name becomes "velkor://data/" + name; schemes, drive prefixes, "./" and "/" pass unchanged.
String bb_data_FixDataPath(String path);

// Upper bounds for files read whole, far above any real one, so that a huge or endless file (a link to /dev/zero)
// is refused instead of taking all memory.
constexpr size_t kMaxStateBytes = size_t{1} << 20;       // a full record is about 60 KB
constexpr size_t kMaxWholeFileBytes = size_t{64} << 20;  // LoadString, LoadData

// The rest of the file read into bytes, when it holds at most maxBytes; otherwise false with the bytes cleared.
// Memory grows with what is read, so a file's stated or apparent size never decides an allocation.
bool bbReadAtMost(FILE* file, size_t maxBytes, std::string& bytes);

// A little-endian int32 from the file; -1 when fewer than 4 bytes are left.
int readInt(FILE* file);

// The state text in "./.velkorstate"; a failed save is silent and keeps the previous file. A state file that is
// longer than kMaxStateBytes, never ends or is no plain file loads as empty text, as a damaged record, and stays
// on disk until the next save.
int bb_app_SaveState(String state);
String bb_app_LoadState();
