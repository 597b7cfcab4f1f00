// framework_sound_test.cpp -- effects on their rotating channels and tunes with their play state, on OpenAL
// Soft's null backend, with effect and tune files written into the test program's data folder
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "audio/audio.h"
#include "audio_ogg_encoder.h"
#include "audio_test_support.h"
#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"
#include "runtime/platform.h"

using namespace audiotest;

namespace {

// Also the folder name the sound files are written under, which SetUp selects through
// TRUV_GameNum, so LoadSFX(5) finds the 005.wav written for this number.
constexpr int kTestGame = 9073;  // a data folder of its own, beside the real game's

std::filesystem::path DataFolder() {
    // Resolved from the executable's own path, not the working directory, so the tests find the
    // files wherever they are started from.
    return std::filesystem::path(platform::ExecutablePath()).parent_path() / "data";
}

// Written aside and renamed into place, so that test processes running side by side never read a half file.
void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path aside = path;
    // The process id gives each process its own aside name, and the rename stays within one
    // folder.
    aside += "." + std::to_string(getpid());
    std::ofstream(aside, std::ios::binary) << bytes;
    std::filesystem::rename(aside, path);
}

// Two seconds of a quiet mono sine as an Ogg tune, and a short square-wave effect as game effect 5 and as the
// shared interface effect 98.
void WriteSoundFiles() {
    // 2 × 22050 samples at 22050 Hz is two seconds, long enough for the restart test to wait past
    // half a second.
    std::vector<float> tune(2 * 22050);
    for (size_t i = 0; i < tune.size(); ++i) tune[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    Put(DataFolder() / std::to_string(kTestGame) / "sfx" / "tune.ogg", EncodeOgg(tune, 1, 22050));
    WavLayout effect;
    effect.hertz = 22050;
    effect.bits = 16;
    effect.data = SquareWave16(22050);
    Put(DataFolder() / std::to_string(kTestGame) / "sfx" / "005.wav", MakeWav(effect));
    Put(DataFolder() / "common" / "098.wav", MakeWav(effect));
}

class SoundTest : public ::testing::Test {
protected:
    // Runs once before any SetUp, so the files exist before the first LoadSFX.
    static void SetUpTestSuite() { WriteSoundFiles(); }

    void SetUp() override {
        // The game is set before any loading because it decodes the sound files; the assertion
        // stops here if no OpenAL context could be made.
        bb_app__game = &game;
        audio = std::make_shared<gxtkAudio>();
        ASSERT_NE(audio->context, nullptr);
        bb_audio_SetAudioDevice(audio);
        bb_truv_TRUV_GameNum = kTestGame;
        bb_truv_TRUV_Set[0] = 7;
        bb_truv_TRUV_Set[1] = 7;
        // LChan starts at 0, so the first effect lands on channel 1, as the rotation test expects.
        bb_truv_TRUV_LChan = 0;
        bb_truv_TRUV_MusicPlaying = 0;
        bb_truv_TRUV_LastTune = String();
        bb_truv_LoadSFX(5);
        bb_truv_LoadSFX(98);
        // Both slots must load, or every effect test would pass on silence.
        ASSERT_TRUE(bb_truv_TRUV_SFX[5]);
        ASSERT_TRUE(bb_truv_TRUV_SFX[98]);
    }
    void TearDown() override {
        // Sound is stopped and slots emptied before the device is dropped, so nothing still refers
        // to the old context.
        bb_truv_StopTune();
        for (auto& slot : bb_truv_TRUV_SFX) slot = nullptr;
        bb_audio_SetAudioDevice(nullptr);
        audio = nullptr;
        bb_app__game = nullptr;
    }

    float SourceValue(int channel, ALenum what) {
        // Stays -1 if the query leaves it untouched.
        float value = -1;
        alGetSourcef(audio->channels[channel].source, what, &value);
        return value;
    }
    float TunePosition() {
        float seconds = -1;
        alGetSourcef(audio->channels[kMusicChannel].source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    BBGlfwGame game;  // decodes the sound files
    Ref<gxtkAudio> audio;
};

}  // namespace

// ---- effects ----

TEST_F(SoundTest, ThirtyThreeEffectsRotateThroughTheChannels) {
    std::vector<int> used;
    for (int i = 0; i < 33; ++i) {
        bb_truv_PlaySFX(5);
        used.push_back(bb_truv_TRUV_LChan);
        EXPECT_EQ(audio->ChannelState(bb_truv_TRUV_LChan), kChannelPlaying);
    }
    // The channel advances before each play and wraps at 32. Calls 1 to 31 use channels 1 to 31,
    // call 32 uses channel 0, and call 33 reuses channel 1.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(used[i], i + 1);
    EXPECT_EQ(used[31], 0);
    EXPECT_EQ(used[32], 1);  // the 33rd takes the first one's channel
}

TEST_F(SoundTest, InterfaceEffectsKeepTheirPitchAndGameEffectsVary) {
    for (int i = 0; i < 20; ++i) {
        bb_truv_PlaySFX(98);
        EXPECT_FLOAT_EQ(SourceValue(bb_truv_TRUV_LChan, AL_PITCH), 1.0f);
        bb_truv_PlaySFX(5);
        float pitch = SourceValue(bb_truv_TRUV_LChan, AL_PITCH);
        EXPECT_GE(pitch, 0.7f);
        EXPECT_LE(pitch, 1.3f);
    }
    // A given rate is clamped to 0.4..3.
    bb_truv_PlaySFX(5, 9);
    // Rate 9 is above the upper bound, so the pitch comes out at 3.
    EXPECT_FLOAT_EQ(SourceValue(bb_truv_TRUV_LChan, AL_PITCH), 3.0f);
}

TEST_F(SoundTest, EffectVolumeScalesAndZeroStillTakesAChannel) {
    struct Case {
        int setting;
        float volume;
        float gain;
        int settingAfter;
    };
    // Settings outside 0 to 10 are clamped and written back, so 40 becomes 10 and -3 becomes 0. At
    // setting 5 and volume 1 the gain is 0.495.
    const Case cases[] = {{10, 0.5f, 0.5f, 10}, {5, 1.0f, 0.495f, 5}, {0, 1.0f, 0.0f, 0}, {40, 0.5f, 0.5f, 10},
                          {-3, 1.0f, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        bb_truv_TRUV_Set[1] = c.setting;
        int before = bb_truv_TRUV_LChan;
        bb_truv_PlaySFX(5, 1, c.volume);
        // A silent effect still advances the channel by one, wrapping at 32.
        EXPECT_EQ(bb_truv_TRUV_LChan, (before + 1) % 32);
        EXPECT_NEAR(SourceValue(bb_truv_TRUV_LChan, AL_GAIN), c.gain, 1e-4);
        EXPECT_EQ(bb_truv_TRUV_Set[1], c.settingAfter);
    }
}

TEST_F(SoundTest, EmptyOrUnknownSlotsPlayNothing) {
    bb_truv_LoadSFX(7);  // no such file: the slot stays empty
    EXPECT_FALSE(bb_truv_TRUV_SFX[7]);
    for (int slot : {7, -1, 100, 5000}) bb_truv_PlaySFX(slot);
    // No empty or out-of-range slot moves the channel counter.
    EXPECT_EQ(bb_truv_TRUV_LChan, 0);
    // The second argument is the file number. At 150 nothing is loaded, so slot 3 stays empty.
    bb_truv_LoadSFX(3, 150);  // file numbers from 100 on load nothing
    EXPECT_FALSE(bb_truv_TRUV_SFX[3]);
}

// ---- tunes ----

TEST_F(SoundTest, LastTuneRestartsFromTheBeginning) {
    bb_truv_PlayTune(String("tune"), 1);
    EXPECT_EQ(bb_truv_TRUV_MusicPlaying, 1);
    EXPECT_EQ(audio->MusicState(), kChannelPlaying);
    // Waits until playback is past 0.5 s, so a restart to near zero can be told apart from simply
    // continuing.
    ASSERT_TRUE(WaitUntil([&] { return TunePosition() > 0.5f; }));
    // "-1" replays LastTune, which keeps its name instead of becoming "-1".
    bb_truv_PlayTune(String("-1"), 1);
    EXPECT_EQ(bb_truv_TRUV_LastTune, String("tune"));
    EXPECT_EQ(audio->MusicState(), kChannelPlaying);
    EXPECT_LT(TunePosition(), 0.5f);
}

TEST_F(SoundTest, PausedTwiceAndResumedOnceIsPlaying) {
    bb_truv_PlayTune(String("tune"), 1);
    bb_truv_PauseTune();
    bb_truv_PauseTune();
    // A second pause leaves MusicPlaying at 2. One resume goes back to 1, and a further resume
    // leaves it there.
    EXPECT_EQ(bb_truv_TRUV_MusicPlaying, 2);
    EXPECT_EQ(audio->MusicState(), kChannelPaused);
    bb_truv_ResumeTune();
    EXPECT_EQ(bb_truv_TRUV_MusicPlaying, 1);
    EXPECT_EQ(audio->MusicState(), kChannelPlaying);
    bb_truv_ResumeTune();
    EXPECT_EQ(bb_truv_TRUV_MusicPlaying, 1);
    bb_truv_StopTune();
    EXPECT_EQ(bb_truv_TRUV_MusicPlaying, 0);
    EXPECT_EQ(audio->MusicState(), kChannelStopped);
}

TEST_F(SoundTest, TuneThatCannotLoadLeavesNothingPlaying) {
    bb_truv_PlayTune(String("tune"), 1);
    // The failed load stops the tune that was playing, yet LastTune still records the failed name,
    // as the last check shows.
    bb_truv_PlayTune(String("no such tune"), 1);
    EXPECT_EQ(bb_truv_TRUV_MusicPlaying, 0);
    EXPECT_EQ(audio->MusicState(), kChannelStopped);
    bb_truv_PauseTune();
    EXPECT_EQ(bb_truv_TRUV_MusicPlaying, 0);
    bb_truv_PlayTune(String(), 1);  // an empty name changes nothing
    EXPECT_EQ(bb_truv_TRUV_LastTune, String("no such tune"));
}

TEST_F(SoundTest, MusicVolumeFollowsTheSettingEveryUpdate) {
    bb_truv_PlayTune(String("tune"), 1);
    // Setting 7 at 0.0999 per step gives about 0.699.
    EXPECT_NEAR(SourceValue(kMusicChannel, AL_GAIN), 7 * 0.0999f, 1e-5);
    const struct { int setting; float gain; int after; } cases[] = {{10, 0.999f, 10}, {0, 0, 0}, {12, 0.999f, 10},
                                                                    {-4, 0, 0}, {3, 0.2997f, 3}};
    for (const auto& c : cases) {
        bb_truv_TRUV_Set[0] = c.setting;
        bb_truv_TRUV_Set[1] = c.setting;
        // The gain is expected to follow the settings only after RefreshVolumes, not merely after
        // they are written.
        bb_truv_RefreshVolumes();
        EXPECT_NEAR(SourceValue(kMusicChannel, AL_GAIN), c.gain, 1e-5);
        EXPECT_EQ(bb_truv_TRUV_Set[0], c.after);
        EXPECT_EQ(bb_truv_TRUV_Set[1], c.after);
    }
}
