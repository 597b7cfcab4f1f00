// sound_file.h -- decoding whole sound files (RIFF WAVE PCM, Ogg Vorbis) into interleaved PCM
#pragma once

#include <cstdio>

#include "core/string.h"

// Every reader returns a malloc'd buffer (the caller free()s it) or null when the file cannot be decoded.
// length is the number of sample frames, channels 1 or 2 for playable sounds, format the bytes per sample
// (1 unsigned, 2 signed little-endian) and hertz the sample rate; the buffer holds length*channels*format bytes.
// The file is read from its current position and left open.

unsigned char* LoadWAV(FILE* file, int* length, int* channels, int* format, int* hertz);
unsigned char* LoadOGG(FILE* file, int* length, int* channels, int* format, int* hertz);

// Picks the reader by the path's extension, ".wav" or ".ogg" in any case; null for any other extension.
unsigned char* LoadSoundFile(FILE* file, const String& path, int* length, int* channels, int* format, int* hertz);
