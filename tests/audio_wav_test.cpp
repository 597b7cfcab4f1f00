// audio_wav_test.cpp -- the WAV reader on fixtures, and the choice of reader by file name
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "audio/sound_file.h"
#include "audio_test_support.h"

using namespace audiotest;

namespace {

// The default name ends in ".wav", so the WAV reader is the one chosen.
DecodedSound Decode(const std::string& fileBytes, const std::string& name = "sound.wav") {
    return DecodeSound(fileBytes, name);
}

// Deterministic filler: byte i is (i*7+seed) mod 256, so seed 1 gives 1, 8, 15 and so on; 7 is
// odd, so 256 bytes in a row take every value once.
std::string Bytes(int count, int seed) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += char((i * 7 + seed) & 0xff);
    return bytes;
}

}  // namespace

// ---- files that load ----

struct LoadCase {
    const char* what;
    WavLayout layout;
    // Expected values: length in frames and format in bytes per sample, the units LoadSoundFile
    // reports.
    int length, channels, format, hertz;
};

TEST(AudioWav, ReadsPcmLayouts) {
    auto pcm = [](unsigned channels, unsigned bits, int dataBytes) {
        WavLayout s;
        s.channels = channels;
        s.bits = bits;
        // Seeding with channels+bits gives each layout different data.
        s.data = Bytes(dataBytes, int(channels + bits));
        return s;
    };
    WavLayout fmt18 = pcm(1, 16, 200);
    // Two extra bytes make an 18-byte format chunk, which the reader has to step over to reach the
    // next chunk.
    fmt18.fmtExtra = U16(0);
    fmt18.hertz = 44100;
    WavLayout listFirst = pcm(2, 8, 64);
    // A 16-byte LIST chunk and a 4-byte fact chunk come before the data, so the reader has to walk
    // past both.
    listFirst.chunksBeforeData = Chunk("LIST", "INFOISFT" + U32(4) + "glim") + Chunk("fact", U32(32));
    // 16-bit stereo frames are 4 bytes, so 402 bytes are 100 frames and 2 bytes left over.
    WavLayout oddData = pcm(2, 16, 402);  // a trailing part frame is not counted

    // Length is data bytes over bytes per frame: 400 bytes of 16-bit stereo make 4-byte frames, so
    // 100; 30 bytes of 24-bit mono make 10.
    const LoadCase cases[] = {
        {"8-bit mono", pcm(1, 8, 100), 100, 1, 1, 22050},
        {"16-bit stereo, 400 data bytes", pcm(2, 16, 400), 100, 2, 2, 22050},
        {"18-byte format chunk", fmt18, 100, 1, 2, 44100},
        {"other chunks before the data", listFirst, 32, 2, 1, 22050},
        {"part of a frame at the end", oddData, 100, 2, 2, 22050},
        {"24-bit: decoded, left for OpenAL to refuse", pcm(1, 24, 30), 10, 1, 3, 22050},
        {"three channels: decoded, left for OpenAL to refuse", pcm(3, 8, 30), 10, 3, 1, 22050},
        {"empty data chunk", pcm(1, 8, 0), 0, 1, 1, 22050},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedSound out = Decode(MakeWav(c.layout));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.length, c.length);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.format, c.format);
        EXPECT_EQ(out.hertz, c.hertz);
        // The decoded bytes are compared with the start of the data chunk, so a part frame left
        // off at the end still matches; an empty chunk compares two empty strings.
        EXPECT_EQ(out.bytes, c.layout.data.substr(0, out.bytes.size()));
    }
}

// ---- files that are refused ----

TEST(AudioWav, RefusesDamagedOrForeignFiles) {
    WavLayout good;
    good.data = Bytes(100, 1);
    // This layout is 8-bit mono with 100 data bytes: "RIFF" and its size take bytes 0..7, "WAVE"
    // 8..11, the format chunk header 12..19 and its body 20..35, the data header 36..43, then the
    // samples; the offsets in the cases below rely on it.
    const std::string wav = MakeWav(good);
    auto with = [&](auto change) {
        WavLayout s = good;
        change(s);
        return MakeWav(s);
    };
    std::string shortFmt = wav;
    // Bytes 16..19 hold the format chunk's size; 14 stops the chunk before its bits-per-sample
    // field.
    shortFmt.replace(16, 4, U32(14));  // a format chunk without the sample size
    // Keeps everything through the "data" tag, then claims 0xffffffff data bytes where only 100
    // follow.
    std::string hugeData = wav.substr(0, 40) + U32(0xffffffffu) + good.data;

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"non-PCM (float)", with([](WavLayout& s) { s.formatTag = 3; })},
        {"non-PCM (extensible)", with([](WavLayout& s) { s.formatTag = 0xfffe; })},
        {"data cut short", wav.substr(0, wav.size() - 10)},
        {"cut inside the format chunk", wav.substr(0, 30)},
        {"cut inside a chunk header", wav.substr(0, 38)},
        {"no data chunk", wav.substr(0, 36)},
        {"not RIFF", "RIFX" + wav.substr(4)},
        {"not WAVE", wav.substr(0, 8) + "AVI " + wav.substr(12)},
        {"format chunk not first", wav.substr(0, 12) + Chunk("LIST", "xx") + wav.substr(12)},
        {"format chunk shorter than 16 bytes", shortFmt},
        {"no channels", with([](WavLayout& s) { s.channels = 0; })},
        {"under 8 bits per sample", with([](WavLayout& s) { s.bits = 4; })},
        {"data longer than the file", hugeData},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refused means LoadSoundFile gave back no data.
        EXPECT_FALSE(Decode(c.bytes).ok);
    }
}

// A chunk length that would wrap around when taken as signed must not send the reader back to the same chunk.
TEST(AudioWav, ChunkLengthNearFourGigabytesEndsTheSearch) {
    WavLayout layout;
    layout.data = Bytes(10, 3);
    // Taken as signed, 0xfffffff8 is -8; added to the 8-byte chunk header, that would lead back to
    // the start of this same chunk.
    layout.chunksBeforeData = "junk" + U32(0xfffffff8u);
    EXPECT_FALSE(Decode(MakeWav(layout)).ok);
}

// A sound's samples are bounded however large its file: 64 MiB load, a byte more is refused before any of it is
// read. The file is sparse, so it costs no disk.
TEST(AudioWav, SampleDataPastTheBoundIsRefused) {
    // 64 MiB is 67108864 bytes; the second case is one 16-bit frame more.
    constexpr uint32_t kBound = uint32_t{64} << 20;
    for (uint32_t dataBytes : {kBound, kBound + 2}) {
        SCOPED_TRACE(dataBytes);
        WavLayout layout;
        layout.bits = 16;
        std::string header = MakeWav(layout);
        // The data chunk is empty, so the header's last 4 bytes are its size field, which now
        // claims dataBytes.
        header.replace(header.size() - 4, 4, U32(dataBytes));
        std::string path = WriteFile("big.wav", header);
        // Extending the file with truncate fills it with zeros up to the claimed size.
        ASSERT_EQ(truncate(path.c_str(), off_t(header.size()) + dataBytes), 0);
        FILE* file = std::fopen(path.c_str(), "rb");
        int length = -7, channels = -7, format = -7, hertz = -7;
        unsigned char* data = LoadSoundFile(file, String("big.wav"), &length, &channels, &format, &hertz);
        std::fclose(file);
        std::remove(path.c_str());
        // Only the case exactly at the bound may load.
        EXPECT_EQ(data != nullptr, dataBytes == kBound);
        if (data) {
            // 16-bit mono frames are 2 bytes: 67108864 bytes give 33554432 frames.
            EXPECT_EQ(length, int(dataBytes / 2));
        }
        std::free(data);
    }
}

// ---- choosing the reader ----

TEST(AudioSoundFile, PicksTheReaderByExtensionInAnyCase) {
    WavLayout layout;
    layout.data = Bytes(20, 5);
    // 20 bytes of 8-bit mono audio, which the WAV reader accepts under any of the ".wav" names.
    const std::string wav = MakeWav(layout);
    const struct {
        const char* name;
        bool loads;
    } cases[] = {
        {"blip.wav", true}, {"BLIP.WAV", true}, {"Blip.Wav", true},
        {"blip.ogg", false},  // the Ogg reader refuses WAV bytes
        {"blip.mp3", false}, {"blip.wav.bak", false}, {"blipwav", false},
    };
    // The extension is matched in any case, and only a final ".wav" picks the WAV reader;
    // "blip.wav.bak" and "blipwav" load with neither reader.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(wav, c.name).ok, c.loads);
    }
}
