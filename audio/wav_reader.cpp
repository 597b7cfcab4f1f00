// wav_reader.cpp -- RIFF WAVE reader for integer PCM, trusting no size the file states
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/sound_file.h"

// ---- internal helpers ----

namespace {

// Data chunks are read in steps of this size, so a stated length larger than the file costs no more memory
// than the file holds.
constexpr size_t kReadStep = 1 << 16;

// Far above the game's longest effect (about 160 KB): a longer sound is refused like a damaged one, whatever its
// file may hold.
constexpr uint32_t kMaxSampleBytes = uint32_t{64} << 20;

bool ReadBytes(FILE* file, void* into, size_t count) { return std::fread(into, 1, count, file) == count; }

bool ReadU16(FILE* file, uint32_t* value) {
    unsigned char b[2];
    if (!ReadBytes(file, b, 2)) return false;
    *value = b[0] | (b[1] << 8);
    return true;
}

bool ReadU32(FILE* file, uint32_t* value) {
    unsigned char b[4];
    if (!ReadBytes(file, b, 4)) return false;
    *value = b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool ReadTag(FILE* file, char tag[4]) { return ReadBytes(file, tag, 4); }

bool ExpectTag(FILE* file, const char* expected) {
    char tag[4];
    return ReadTag(file, tag) && std::memcmp(tag, expected, 4) == 0;
}

// Moves forward without relying on seeking, so that a chunk length past the end simply runs into the end.
bool SkipBytes(FILE* file, uint32_t count) {
    if (count == 0) return true;
    if (std::fseek(file, long(count), SEEK_CUR) == 0) return true;
    unsigned char scrap[4096];
    while (count > 0) {
        size_t step = count < sizeof scrap ? count : sizeof scrap;
        if (!ReadBytes(file, scrap, step)) return false;
        count -= uint32_t(step);
    }
    return true;
}

// The whole chunk or null; never more than the file delivers is allocated.
unsigned char* ReadChunk(FILE* file, uint32_t size) {
    size_t capacity = size < kReadStep ? (size > 0 ? size : 1) : kReadStep;
    auto* data = static_cast<unsigned char*>(std::malloc(capacity));
    size_t filled = 0;
    while (data && filled < size) {
        if (filled == capacity) {
            size_t grown = capacity * 2 < size ? capacity * 2 : size;
            auto* larger = static_cast<unsigned char*>(std::realloc(data, grown));
            if (!larger) break;
            data = larger;
            capacity = grown;
        }
        size_t step = capacity - filled;
        size_t got = std::fread(data + filled, 1, step, file);
        filled += got;
        if (got < step) break;
    }
    if (data && filled == size) return data;
    std::free(data);
    return nullptr;
}

}  // namespace

// ---- the reader ----

unsigned char* LoadWAV(FILE* file, int* length, int* channels, int* format, int* hertz) {
    if (!ExpectTag(file, "RIFF")) return nullptr;
    uint32_t riffSize, fmtSize, formatTag, channelCount, sampleRate, byteRate, blockAlign, bits;
    if (!ReadU32(file, &riffSize) || !ExpectTag(file, "WAVE")) return nullptr;
    if (!ExpectTag(file, "fmt ") || !ReadU32(file, &fmtSize)) return nullptr;
    // A shorter format chunk has no sample size, and reading on would take bytes of the next chunk for it.
    if (fmtSize < 16) return nullptr;
    if (!ReadU16(file, &formatTag) || formatTag != 1) return nullptr;
    if (!ReadU16(file, &channelCount) || !ReadU32(file, &sampleRate) || !ReadU32(file, &byteRate) ||
        !ReadU16(file, &blockAlign) || !ReadU16(file, &bits)) {
        return nullptr;
    }
    int bytesPerSample = int(bits / 8);
    // No channels or under 8 bits would leave no frame size to count the frames with.
    if (channelCount == 0 || bytesPerSample == 0) return nullptr;
    if (fmtSize > 16 && !SkipBytes(file, fmtSize - 16)) return nullptr;

    for (;;) {
        char tag[4];
        uint32_t chunkSize;
        if (!ReadTag(file, tag) || !ReadU32(file, &chunkSize)) return nullptr;
        if (std::memcmp(tag, "data", 4) != 0) {
            if (!SkipBytes(file, chunkSize)) return nullptr;
            continue;
        }
        if (chunkSize > kMaxSampleBytes) return nullptr;
        unsigned char* data = ReadChunk(file, chunkSize);
        // A short data chunk means the file ends inside it; nothing can follow.
        if (!data) return nullptr;
        *length = int(chunkSize / (uint32_t(bytesPerSample) * channelCount));
        *channels = int(channelCount);
        *format = bytesPerSample;
        *hertz = int(sampleRate);
        return data;
    }
}
