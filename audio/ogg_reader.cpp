// ogg_reader.cpp -- Ogg Vorbis decoded whole into 16-bit PCM through Debian's stb_vorbis library
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The header carries the decoder's source too; the compiled library supplies it.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "audio/sound_file.h"

// ---- internal helpers ----

namespace {

constexpr int kFramesPerStep = 4096;  // room kept free for one decoded packet, per channel

// The decoded bytes must stay countable in an int, which is what OpenAL takes as a buffer size.
constexpr long long kMaxDecodedValues = INT_MAX / 2;

uint32_t Le32(const unsigned char* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }

// Reads one Ogg page's lacing values and body; false at the end of the file or on anything but a page.
bool ReadPage(FILE* file, std::string* lacing, std::string* body) {
    unsigned char header[27];
    if (std::fread(header, 1, 27, file) != 27 || std::memcmp(header, "OggS", 4) != 0) return false;
    lacing->resize(header[26]);
    if (std::fread(&(*lacing)[0], 1, lacing->size(), file) != lacing->size()) return false;
    size_t bodySize = 0;
    for (unsigned char value : *lacing) bodySize += value;
    body->resize(bodySize);
    return std::fread(&(*body)[0], 1, bodySize, file) == bodySize;
}

// The second packet, which holds the comments, joined from the pages after the first as the decoder joins it.
bool ReadCommentPacket(FILE* file, std::string* packet) {
    std::string lacing, body;
    if (!ReadPage(file, &lacing, &body)) return false;  // the identification page
    while (ReadPage(file, &lacing, &body)) {
        size_t at = 0;
        for (unsigned char value : lacing) {
            packet->append(body, at, value);
            at += value;
            if (value < 255) return true;
        }
    }
    return false;
}

// Debian's stb_vorbis trusts the lengths and the count in the comment header: a stated length past the packet
// makes it allocate and fill gigabytes, a large count overflows its pointer table and writes past it, and a
// failure half-way through frees pointers it never set. Every genuine file states lengths that fit its packet,
// so a stream whose comment header does not add up is refused before the decoder sees it.
bool CommentHeaderFits(FILE* file) {
    long start = std::ftell(file);
    std::string packet;
    bool read = ReadCommentPacket(file, &packet);
    if (start < 0 || std::fseek(file, start, SEEK_SET) != 0 || !read) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(packet.data());
    size_t size = packet.size();
    if (size < 7 || bytes[0] != 3 || std::memcmp(bytes + 1, "vorbis", 6) != 0) return false;
    size_t at = 7;
    if (size - at < 4 || Le32(bytes + at) > size - at - 4) return false;  // vendor
    at += 4 + Le32(bytes + at);
    if (size - at < 4) return false;
    uint32_t comments = Le32(bytes + at);
    at += 4;
    if (comments > (size - at) / 4) return false;
    for (uint32_t i = 0; i < comments; ++i) {
        if (size - at < 4 || Le32(bytes + at) > size - at - 4) return false;
        at += 4 + Le32(bytes + at);
    }
    return true;
}

}  // namespace

// ---- the reader ----

unsigned char* LoadOGG(FILE* file, int* length, int* channels, int* format, int* hertz) {
    if (!CommentHeaderFits(file)) return nullptr;
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_file(file, 0, &error, nullptr);
    if (!decoder) return nullptr;
    stb_vorbis_info info = stb_vorbis_get_info(decoder);
    int channelCount = info.channels;
    if (channelCount < 1) {
        stb_vorbis_close(decoder);
        return nullptr;
    }

    long long capacity = (long long)channelCount * kFramesPerStep;  // in 16-bit values
    auto* pcm = static_cast<short*>(std::malloc(size_t(capacity) * sizeof(short)));
    long long frames = 0;
    while (pcm) {
        long long room = capacity - frames * channelCount;
        if (room < (long long)channelCount * kFramesPerStep) {
            short* larger = nullptr;
            if (capacity * 2 <= kMaxDecodedValues) {
                larger = static_cast<short*>(std::realloc(pcm, size_t(capacity * 2) * sizeof(short)));
            }
            if (!larger) {
                std::free(pcm);
                pcm = nullptr;
                break;
            }
            pcm = larger;
            capacity *= 2;
            room = capacity - frames * channelCount;
        }
        int got = stb_vorbis_get_frame_short_interleaved(decoder, channelCount, pcm + frames * channelCount,
                                                          int(room));
        if (got <= 0) break;
        frames += got;
    }
    stb_vorbis_close(decoder);
    if (!pcm) return nullptr;

    *length = int(frames);
    *channels = channelCount;
    *format = 2;
    *hertz = int(info.sample_rate);
    return reinterpret_cast<unsigned char*>(pcm);
}
