// ogg_header_check.h -- checks an Ogg Vorbis stream's headers for what Debian's stb_vorbis would trust blindly
#pragma once

#include <cstdint>
#include <cstdio>

// The most codebook entries (plus their lookup values) a stream may declare; genuine encoders stay far below.
constexpr uint64_t kMaxCodebookCost = uint64_t(1) << 21;

// True when the comment header's lengths fit its packet and the codebooks of the setup header stay within
// kMaxCodebookCost. Reads from the file's current position and puts it back.
bool OggHeadersLookSafe(FILE* file);

// The codebooks' total cost in entries and lookup values, or UINT64_MAX when the headers cannot be read.
uint64_t OggCodebookCost(FILE* file);
