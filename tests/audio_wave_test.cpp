// audio_wave_test.cpp -- what the device makes heard, recorded by OpenAL Soft's wave-file backend
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "audio/audio.h"
#include "audio_ogg_encoder.h"
#include "audio_test_support.h"
#include "runtime/glfw_game.h"

using namespace audiotest;

namespace {

const std::string kRecordingPath = TempPath("recording.wav");
const bool kBackendChosen = (UseOpenAlBackend("wave", "", kRecordingPath), true);

constexpr int kToneFrames = 11025;  // a quarter of a second at 44100 Hz
constexpr int kLoud = 1000;         // well above silence, well below the tone's level

// The stretch of frames louder than kLoud in either output channel.
struct Span {
    int first = -1, last = -1;
    int Length() const { return first < 0 ? 0 : last - first + 1; }
};

Span LoudSpan(const Recording& recording, int from = 0, int to = -1) {
    Span span;
    if (to < 0) to = recording.Frames();
    for (int frame = from; frame < to; ++frame) {
        for (int channel = 0; channel < recording.channels; ++channel) {
            if (std::abs(recording.At(frame, channel)) <= kLoud) continue;
            if (span.first < 0) span.first = frame;
            span.last = frame;
        }
    }
    return span;
}

double Rms(const Recording& recording, int channel, const Span& span) {
    double sum = 0;
    for (int frame = span.first; frame <= span.last; ++frame) {
        double value = recording.At(frame, channel);
        sum += value * value;
    }
    return std::sqrt(sum / std::max(1, span.Length()));
}

class AudioWave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kBackendChosen);
        audio = std::make_shared<gxtkAudio>();
        ASSERT_NE(audio->context, nullptr);
        bb_audio_SetAudioDevice(audio);
    }
    void TearDown() override { bb_audio_SetAudioDevice(nullptr); }

    // Waits for the channel's sound to end, then closes the device so that the recording is complete.
    Recording RecordUntilStopped(int channel) {
        EXPECT_TRUE(WaitUntil([&] { return audio->ChannelState(channel) == 0; }));
        // A little silence after the end, so the end is inside the recording.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        bb_audio_SetAudioDevice(nullptr);
        audio = nullptr;
        Recording recording = ReadRecording(kRecordingPath);
        EXPECT_EQ(recording.channels, 2);
        EXPECT_EQ(recording.hertz, 44100);
        return recording;
    }

    BBGlfwGame game;  // the game object decodes the sound files
    const std::string tonePath = WriteToneWav("tone.wav", kToneFrames);
    Ref<gxtkAudio> audio;
};

}  // namespace

// An Ogg tune is decoded straight into OpenAL's memory where the library allows it: heard all the same.
TEST_F(AudioWave, PlayedSoundIsHeardForItsLengthAtItsRate) {
    std::vector<float> sine(kToneFrames);
    for (int i = 0; i < kToneFrames; ++i) sine[size_t(i)] = 0.5f * std::sin(2 * float(M_PI) * 441.0f * i / 44100);
    const std::string oggPath = WriteFile("tone.ogg", EncodeOgg(sine, 1, 44100));
    const struct {
        const std::string& path;
        float rate;
        int frames;
    } cases[] = {{tonePath, 1.0f, kToneFrames}, {tonePath, 2.0f, kToneFrames / 2}, {oggPath, 1.0f, kToneFrames}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " at rate " + std::to_string(c.rate));
        if (!audio) SetUp();
        Ref<c_Sound> tone = bb_audio_LoadSound(String(c.path.c_str()));
        ASSERT_TRUE(tone);
        bb_audio_SetChannelRate(3, c.rate);
        bb_audio_PlaySound(tone, 3, 0);
        Recording recording = RecordUntilStopped(3);
        Span heard = LoudSpan(recording);
        // Resampling smears the edges by a few frames at most.
        EXPECT_NEAR(heard.Length(), c.frames, 64);
        EXPECT_GT(Rms(recording, 0, heard), 3 * kLoud);
    }
}

TEST_F(AudioWave, PanOneIsLouderOnTheRightAndMinusOneOnTheLeft) {
    const struct {
        float pan;
        double rightOverLeftAtLeast, rightOverLeftAtMost;
    } cases[] = {{1.0f, 1.5, 1e9}, {-1.0f, 0, 1 / 1.5}, {0.0f, 0.95, 1.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pan);
        if (!audio) SetUp();
        Ref<c_Sound> tone = bb_audio_LoadSound(String(tonePath.c_str()));
        bb_audio_SetChannelPan(0, c.pan);
        bb_audio_PlaySound(tone, 0, 0);
        Recording recording = RecordUntilStopped(0);
        Span heard = LoudSpan(recording);
        ASSERT_GT(heard.Length(), 0);
        double ratio = Rms(recording, 1, heard) / std::max(1.0, Rms(recording, 0, heard));
        EXPECT_GE(ratio, c.rightOverLeftAtLeast);
        EXPECT_LE(ratio, c.rightOverLeftAtMost);
    }
}

TEST_F(AudioWave, MusicVolumeSetBeforeTheMusicStartsIsHeard) {
    // First the tone as a sound at full volume, then as music at a quarter.
    Ref<c_Sound> tone = bb_audio_LoadSound(String(tonePath.c_str()));
    bb_audio_PlaySound(tone, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return audio->ChannelState(0) == 0; }));
    bb_audio_SetMusicVolume(0.25f);
    ASSERT_EQ(bb_audio_PlayMusic(String(tonePath.c_str()), 0), 0);
    Recording recording = RecordUntilStopped(kMusicChannel);

    Span sound = LoudSpan(recording);
    ASSERT_GT(sound.Length(), 0);
    // The sound is one unbroken stretch; the music starts after it.
    int soundEnd = sound.first + kToneFrames + 64;
    Span soundOnly = LoudSpan(recording, 0, soundEnd);
    Span music;
    for (int frame = soundEnd; frame < recording.Frames(); ++frame) {
        if (std::abs(recording.At(frame, 0)) > kLoud / 4) {
            music = LoudSpan(recording, frame);
            break;
        }
    }
    ASSERT_GT(music.Length(), 0);
    double ratio = Rms(recording, 0, music) / Rms(recording, 0, soundOnly);
    EXPECT_NEAR(ratio, 0.25, 0.03);
}
