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

// Memory the sound device owns, offered to a reader that knows a stream's length before decoding it: a tune
// decoded straight into the memory it plays from never exists twice.
class SampleStorage {
public:
    virtual ~SampleStorage() = default;
    // Room for exactly frames*channels*format bytes, or null to decline.
    virtual unsigned char* Reserve(int frames, int channels, int format, int hertz) = 0;
};

// Decodes into storage when the stream states its length and decodes to exactly that many frames; false when
// it cannot (the storage may then hold part of the sound and should be dropped).
bool LoadOGGInto(FILE* file, SampleStorage& storage);
// Picks the reader by the path's extension; only Ogg Vorbis knows its length in advance.
bool LoadSoundFileInto(FILE* file, const String& path, SampleStorage& storage);
