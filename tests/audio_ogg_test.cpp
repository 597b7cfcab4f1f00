// audio_ogg_test.cpp -- the Ogg Vorbis reader on streams encoded by the test
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "audio/ogg_header_check.h"
#include "audio/sound_file.h"
#include "audio_ogg_encoder.h"
#include "audio_test_support.h"

using namespace audiotest;

namespace {

struct Decoded : DecodedSound {
    double Rms(int channel) const {
        double sum = 0;
        for (int i = 0; i < length; ++i) {
            double value = Sample(size_t(i) * channels + channel);
            sum += value * value;
        }
        return length ? std::sqrt(sum / length) : 0;
    }
};

Decoded Decode(const std::string& bytes, const std::string& name = "tune.ogg") {
    return Decoded{DecodeSound(bytes, name)};
}

// A 441 Hz sine at half scale on the given channel of every frame, silence on the others.
std::vector<float> Sine(int frames, int channels, int loudChannel, int hertz) {
    std::vector<float> samples(size_t(frames) * channels, 0.0f);
    for (int i = 0; i < frames; ++i) {
        samples[size_t(i) * channels + loudChannel] = 0.5f * std::sin(2 * float(M_PI) * 441.0f * i / hertz);
    }
    return samples;
}

}  // namespace

// Longer than the 4096 frames the decode buffer starts with, so it has to grow; every frame comes back.
TEST(AudioOgg, DecodesWholeStreamsOfOneAndTwoChannels) {
    const struct {
        int frames, channels, hertz;
    } cases[] = {{10000, 1, 44100}, {30000, 2, 22050}, {1000, 1, 8000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        Decoded out = Decode(EncodeOgg(Sine(c.frames, c.channels, 0, c.hertz), c.channels, c.hertz));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.length, c.frames);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.format, 2);
        EXPECT_EQ(out.hertz, c.hertz);
        // A half-scale sine has an RMS of about 11585; lossy coding keeps it close.
        EXPECT_NEAR(out.Rms(0), 11585, 1200);
        if (c.channels == 2) {
            EXPECT_LT(out.Rms(1), 300);
        }
    }
}

TEST(AudioOgg, CapitalExtensionUsesTheOggReader) {
    Decoded out = Decode(EncodeOgg(Sine(5000, 1, 0, 44100), 1, 44100), "TUNE.OGG");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.length, 5000);
}

TEST(AudioOgg, DamagedStreamsNeverCrash) {
    const std::string good = EncodeOgg(Sine(20000, 2, 1, 44100), 2, 44100);
    std::string flipped = good;
    for (size_t i = flipped.size() / 2; i < flipped.size(); i += 97) flipped[i] = char(flipped[i] ^ 0x5a);
    const struct {
        const char* what;
        std::string bytes;
        bool mayLoad;
    } cases[] = {
        {"cut in its headers", good.substr(0, 200), false},
        {"cut in half", good.substr(0, good.size() / 2), true},
        {"bytes flipped in the audio", flipped, true},
        {"not Ogg at all", std::string(5000, 'x'), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded out = Decode(c.bytes);
        if (!c.mayLoad) {
            EXPECT_FALSE(out.ok);
        }
        if (out.ok) {
            EXPECT_LE(out.length, 20000 + 4096);
        }
    }
}

// The decoder believes the comment header's lengths and count; a stream where they do not fit is refused first.
TEST(AudioOgg, CommentHeaderThatDoesNotFitItsPacketIsRefused) {
    const std::string good = EncodeOgg(Sine(5000, 1, 0, 44100), 1, 44100);
    // The comment packet begins the second page: "\x03vorbis", the vendor's length and text, the comment count.
    size_t page = good.find("OggS", 4);
    size_t packet = page + 27 + uint8_t(good[page + 26]);
    ASSERT_EQ(good.substr(packet, 7), "\x03vorbis");
    size_t count = packet + 11 + ReadLe(good, packet + 7, 4);
    auto patched = [&](size_t at, uint32_t value) { return good.substr(0, at) + U32(value) + good.substr(at + 4); };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"vendor longer than the packet", patched(packet + 7, 0x7ffffff0u)},
        {"vendor length of -1", patched(packet + 7, 0xffffffffu)},
        {"count that overflows the table of comments", patched(count, 0x20000001u)},
        {"more comments than the packet can hold", patched(count, 1000)},
        {"found by fuzzing", ReadFile(GLIM_TEST_SOURCE_DIR "/fuzz/stb_vorbis_faults/comment_vendor_length.ogg")},
        {"crashes the decoder", ReadFile(GLIM_TEST_SOURCE_DIR "/fuzz/stb_vorbis_faults/comment_count_overflow.ogg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 1000u);
        EXPECT_FALSE(Decode(c.bytes).ok);
    }
    EXPECT_TRUE(Decode(good).ok);
}

// Codebooks of millions of entries fit in a few bytes; the decoder would allocate gigabytes for them.
TEST(AudioOgg, SetupHeaderClaimingHugeCodebooksIsRefused) {
    std::string bytes = ReadFile(GLIM_TEST_SOURCE_DIR "/fuzz/stb_vorbis_faults/setup_codebooks_memory.ogg");
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_FALSE(Decode(bytes).ok);
}

// The limit on codebooks leaves genuine encoder output far below it, whatever the channels, rate and quality.
TEST(AudioOgg, GenuineStreamsStayFarBelowTheCodebookLimit) {
    const struct {
        int channels, hertz;
        float quality;
    } cases[] = {{1, 8000, -0.1f}, {1, 22050, 0.4f}, {2, 44100, 0.4f}, {2, 48000, 1.0f}, {6, 48000, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.hertz << " Hz, quality " << c.quality);
        std::string bytes = EncodeOgg(Sine(c.hertz / 10, c.channels, 0, c.hertz), c.channels, c.hertz, c.quality);
        std::string path = WriteFile("genuine.ogg", bytes);
        FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_LT(OggCodebookCost(file), kMaxCodebookCost / 8);
        std::fclose(file);
        Decoded out = Decode(bytes);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.channels, c.channels);
    }
}

// ---- decoding into storage the device owns ----

namespace {

// Storage in a vector that remembers what it was asked for; it can also decline, as a device without room would.
struct VectorStorage : SampleStorage {
    bool offers = true;
    int frames = -1, channels = 0, format = 0, hertz = 0;
    std::string bytes;
    unsigned char* Reserve(int f, int c, int fmt, int hz) override {
        frames = f, channels = c, format = fmt, hertz = hz;
        if (!offers) return nullptr;
        bytes.assign(size_t(f) * c * fmt, '\xee');  // anything left unwritten shows
        return reinterpret_cast<unsigned char*>(bytes.data());
    }
};

// Decodes the bytes into storage; false when the reader would not.
bool DecodeInto(const std::string& bytes, VectorStorage& storage) {
    std::string path = WriteFile("in_place.ogg", bytes);
    FILE* file = std::fopen(path.c_str(), "rb");
    bool whole = LoadSoundFileInto(file, String(path.c_str()), storage);
    std::fclose(file);
    return whole;
}

}  // namespace

// In place or not, a stream decodes to the same samples; what may not be placed exactly is not placed at all.
TEST(AudioOgg, DecodedIntoStorageGivesExactlyTheSamplesOfAWholeDecode) {
    const std::string stereo = EncodeOgg(Sine(30000, 2, 1, 22050), 2, 22050);
    std::string flipped = stereo;
    for (size_t i = flipped.size() / 2; i < flipped.size(); i += 97) flipped[i] = char(flipped[i] ^ 0x5a);
    const struct {
        const char* what;
        std::string bytes;
        bool mustPlace;
    } cases[] = {
        {"mono, longer than one packet", EncodeOgg(Sine(10000, 1, 0, 44100), 1, 44100), true},
        {"stereo", stereo, true},
        {"shorter than a packet", EncodeOgg(Sine(1000, 1, 0, 8000), 1, 8000), true},
        {"cut in half", stereo.substr(0, stereo.size() / 2), false},
        {"bytes flipped in the audio", flipped, false},
        {"cut in its headers", stereo.substr(0, 200), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VectorStorage storage;
        bool placed = DecodeInto(c.bytes, storage);
        if (c.mustPlace) {
            EXPECT_TRUE(placed);
        }
        if (!placed) continue;
        Decoded whole = Decode(c.bytes);
        ASSERT_TRUE(whole.ok);
        EXPECT_EQ(storage.frames, whole.length);
        EXPECT_EQ(storage.channels, whole.channels);
        EXPECT_EQ(storage.format, 2);
        EXPECT_EQ(storage.hertz, whole.hertz);
        EXPECT_TRUE(storage.bytes == whole.bytes) << "the samples differ";
    }
}

TEST(AudioOgg, NothingIsPlacedWhereTheStorageDeclinesOrTheFileIsNoOgg) {
    const std::string tune = EncodeOgg(Sine(5000, 1, 0, 44100), 1, 44100);
    VectorStorage declining;
    declining.offers = false;
    EXPECT_FALSE(DecodeInto(tune, declining));
    EXPECT_EQ(declining.frames, 5000) << "asked for the stream's own length";

    VectorStorage storage;
    std::string path = WriteFile("tune.wav", tune);
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_FALSE(LoadSoundFileInto(file, String(path.c_str()), storage));
    std::fclose(file);
    EXPECT_EQ(storage.frames, -1) << "a WAV name never reaches the Ogg reader";
}
