// audio_fuzz.cpp -- any bytes given to the WAV reader and the Ogg Vorbis reader decode or fail, never crash
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/sound_file.h"

namespace {

using Reader = unsigned char* (*)(FILE*, int*, int*, int*, int*);

// A decoded buffer must hold every byte its sizes promise; touching the last one lets the sanitizer check that.
void Check(Reader reader, const uint8_t* data, size_t size, size_t byteLimit) {
    FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
    if (!file) return;
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* decoded = reader(file, &length, &channels, &format, &hertz);
    std::fclose(file);
    if (!decoded) return;
    long long bytes = (long long)length * channels * format;
    if (length < 0 || channels < 1 || format < 1 || (byteLimit && bytes > (long long)byteLimit)) std::abort();
    if (bytes > 0) {
        volatile unsigned char last = decoded[bytes - 1];
        (void)last;
    }
    std::free(decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // WAV data is copied from the file, so it can never be more than the file.
    Check(LoadWAV, data, size, size);
    Check(LoadOGG, data, size, 0);
    return 0;
}
