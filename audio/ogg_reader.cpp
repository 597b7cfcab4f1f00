// ogg_reader.cpp -- Ogg Vorbis decoded whole into 16-bit PCM through Debian's stb_vorbis library
#include <cstdlib>
#include <cstring>
#include <vector>

// The header carries the decoder's source too; the compiled library supplies it.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "audio/ogg_header_check.h"
#include "audio/sound_file.h"

// ---- internal helpers ----

namespace {

constexpr int kFramesPerStep = 4096;  // room kept free for one decoded packet, per channel

// A tune decodes to at most 128 MiB of samples (some twelve minutes of 44.1 kHz stereo; the game's tune needs a
// fraction of that): a longer stream is refused like a damaged one instead of taking gigabytes.
constexpr long long kMaxDecodedValues = 64ll << 20;

// Opens a stream whose headers are safe to hand to the decoder and that has at least one channel; null otherwise.
stb_vorbis* OpenStream(FILE* file, int* channelCount) {
    // Debian's stb_vorbis believes the lengths and sizes its headers state; a stream whose headers would make
    // it write out of bounds or claim gigabytes is refused before it sees them.
    if (!OggHeadersLookSafe(file)) return nullptr;
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_file(file, 0, &error, nullptr);
    if (!decoder) return nullptr;
    *channelCount = stb_vorbis_get_info(decoder).channels;
    if (*channelCount < 1) {
        stb_vorbis_close(decoder);
        return nullptr;
    }
    return decoder;
}

}  // namespace

// ---- the readers ----

unsigned char* LoadOGG(FILE* file, int* length, int* channels, int* format, int* hertz) {
    int channelCount = 0;
    stb_vorbis* decoder = OpenStream(file, &channelCount);
    if (!decoder) return nullptr;
    stb_vorbis_info info = stb_vorbis_get_info(decoder);

    // The stream says how long it is: room for exactly that (and one packet more, which the decoder wants free)
    // saves growing a copy of the tune by doubling. A stream that does not say grows as before.
    long long stated = stb_vorbis_stream_length_in_samples(decoder);
    long long capacity = (long long)channelCount * kFramesPerStep;  // in 16-bit values
    if (stated > 0 && (stated + kFramesPerStep) * channelCount <= kMaxDecodedValues) {
        capacity = (stated + kFramesPerStep) * channelCount;
    }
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
    // What was kept free past the end goes back.
    if (frames > 0 && frames * channelCount < capacity) {
        if (auto* exact = static_cast<short*>(std::realloc(pcm, size_t(frames * channelCount) * sizeof(short)))) {
            pcm = exact;
        }
    }

    *length = int(frames);
    *channels = channelCount;
    *format = 2;
    *hertz = int(info.sample_rate);
    return reinterpret_cast<unsigned char*>(pcm);
}

bool LoadOGGInto(FILE* file, SampleStorage& storage) {
    int channelCount = 0;
    stb_vorbis* decoder = OpenStream(file, &channelCount);
    if (!decoder) return false;
    long long stated = stb_vorbis_stream_length_in_samples(decoder);
    unsigned char* room = nullptr;
    if (stated > 0 && stated * channelCount <= kMaxDecodedValues) {
        room = storage.Reserve(int(stated), channelCount, 2, int(stb_vorbis_get_info(decoder).sample_rate));
    }
    // Packets pass through a small buffer: the decoder wants a whole packet's room, the storage has none spare.
    std::vector<short> packet(size_t(channelCount) * kFramesPerStep);
    long long frames = 0;
    while (room) {
        int got = stb_vorbis_get_frame_short_interleaved(decoder, channelCount, packet.data(), int(packet.size()));
        if (got <= 0) break;
        if (frames + got > stated) break;  // longer than it said: not this way
        std::memcpy(room + frames * channelCount * sizeof(short), packet.data(),
                    size_t(got) * channelCount * sizeof(short));
        frames += got;
    }
    stb_vorbis_close(decoder);
    return room && frames == stated;
}
