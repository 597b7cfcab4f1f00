// audio_test_support.h -- shared by the audio tests: WAV fixtures, temporary files, OpenAL Soft set-up, recordings
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/sound_file.h"
#include "core/string.h"

namespace audiotest {

// ---- files ----

// A file in the test's temporary folder, unique to this process so parallel test runs never share one.
inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "glim_audio_" + std::to_string(getpid()) + "_" + name;
}

inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- decoding through our readers ----

// A sound file decoded by the reader its name selects, as the game loads it.
struct DecodedSound {
    bool ok = false;
    int length = -7, channels = -7, format = -7, hertz = -7;  // -7: the reader did not write it
    std::string bytes;

    int16_t Sample(size_t index) const {
        int16_t value;
        std::memcpy(&value, bytes.data() + index * sizeof value, sizeof value);
        return value;
    }
};

inline DecodedSound DecodeSound(const std::string& fileBytes, const std::string& name) {
    std::string path = WriteFile(name, fileBytes);
    FILE* file = std::fopen(path.c_str(), "rb");
    DecodedSound out;
    unsigned char* data = LoadSoundFile(file, String(name.c_str()), &out.length, &out.channels, &out.format,
                                        &out.hertz);
    std::fclose(file);
    if (data) {
        out.ok = true;
        out.bytes.assign(reinterpret_cast<char*>(data), size_t(out.length) * out.channels * out.format);
        std::free(data);
    }
    return out;
}

// ---- WAV fixtures ----

inline std::string U16(unsigned value) { return {char(value & 0xff), char(value >> 8 & 0xff)}; }
inline std::string U32(uint32_t value) { return U16(value & 0xffff) + U16(value >> 16); }
inline std::string Chunk(const std::string& tag, const std::string& body) { return tag + U32(body.size()) + body; }

struct WavLayout {
    unsigned formatTag = 1;
    unsigned channels = 1;
    uint32_t hertz = 22050;
    unsigned bits = 8;
    std::string data;              // the data chunk's bytes
    std::string fmtExtra;          // bytes appended to the 16-byte format chunk
    std::string chunksBeforeData;  // whole chunks placed between "fmt " and "data"
};

inline std::string MakeWav(const WavLayout& layout) {
    unsigned block = layout.channels * layout.bits / 8;
    std::string fmt = U16(layout.formatTag) + U16(layout.channels) + U32(layout.hertz) + U32(layout.hertz * block) +
                      U16(block) + U16(layout.bits) + layout.fmtExtra;
    std::string body = "WAVE" + Chunk("fmt ", fmt) + layout.chunksBeforeData + Chunk("data", layout.data);
    return "RIFF" + U32(body.size()) + body;
}

// A square wave of 16-bit mono frames, loud enough to find in a recording; the period is 100 frames.
inline std::string SquareWave16(int frames, int amplitude = 12000) {
    std::string bytes;
    for (int i = 0; i < frames; ++i) bytes += U16(uint16_t(int16_t((i / 50) % 2 ? amplitude : -amplitude)));
    return bytes;
}

// A mono 16-bit 44100 Hz square-wave WAV file of the given length, written to the temporary folder.
inline std::string WriteToneWav(const std::string& name, int frames) {
    WavLayout layout;
    layout.hertz = 44100;
    layout.bits = 16;
    layout.data = SquareWave16(frames);
    return WriteFile(name, MakeWav(layout));
}

// ---- OpenAL Soft ----

// Chooses the OpenAL Soft backend for this process with a configuration file of its own; must run before the
// first OpenAL call, because OpenAL Soft reads both once. Plain 16-bit stereo at 44100 Hz without dither,
// limiter or HRTF, so that a recording holds the mixed samples unchanged.
inline void UseOpenAlBackend(const std::string& driver, const std::string& extraGeneral = "",
                             const std::string& waveFile = "") {
    std::string conf = "[general]\ndrivers = " + driver +
                       "\nchannels = stereo\nsample-type = int16\nfrequency = 44100\ndither = false\n"
                       "output-limiter = false\nhrtf = false\n" +
                       extraGeneral + "\n[wave]\nfile = " + waveFile + "\n";
    setenv("ALSOFT_CONF", WriteFile("alsoft.conf", conf).c_str(), 1);
    setenv("ALSOFT_DRIVERS", driver.c_str(), 1);
}

// Polls until the condition holds; false after the time limit (generous: the machine may be loaded).
inline bool WaitUntil(const std::function<bool()>& done, int limitMillis = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMillis);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// ---- recordings of the wave backend ----

// What the wave backend wrote: interleaved 16-bit frames.
struct Recording {
    int channels = 0;
    int hertz = 0;
    std::vector<int16_t> samples;

    int Frames() const { return channels ? int(samples.size()) / channels : 0; }
    int At(int frame, int channel) const { return samples[size_t(frame) * channels + channel]; }
};

inline uint32_t ReadLe(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// Reads the backend's RIFF file (its format chunk is the extensible kind, so our own reader refuses it).
inline Recording ReadRecording(const std::string& path) {
    std::string bytes = ReadFile(path);
    Recording recording;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string tag = bytes.substr(at, 4);
        size_t size = ReadLe(bytes, at + 4, 4);
        size_t body = at + 8;
        if (tag == "fmt ") {
            recording.channels = int(ReadLe(bytes, body + 2, 2));
            recording.hertz = int(ReadLe(bytes, body + 4, 4));
        } else if (tag == "data") {
            size_t end = std::min(bytes.size(), body + size);
            for (size_t i = body; i + 1 < end; i += 2) recording.samples.push_back(int16_t(ReadLe(bytes, i, 2)));
            break;
        }
        at = body + size + (size & 1);
    }
    return recording;
}

}  // namespace audiotest
