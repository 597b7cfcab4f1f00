// wav_writer.cpp -- writes samples as a RIFF WAVE file of 16-bit little-endian PCM
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/assetgen/audio_files.h"

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

// Little-endian byte order: 0x1234 is written as 34 then 12.
void Put16(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(value & 255);
  out.push_back((value >> 8) & 255);
}

void Put32(std::vector<unsigned char>& out, uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

// Copies exactly four characters with no terminator.
void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// ---- the writer ------------------------------------------------------------------------------------------------

bool WriteWav(const std::string& path, const Wave& wave) {
  // Two bytes per sample, counted over every interleaved channel.
  const uint32_t dataBytes = uint32_t(wave.samples.size() * 2);
  std::vector<unsigned char> out;
  PutTag(out, "RIFF");
  // The RIFF size excludes its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus the data.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // integer PCM
  Put16(out, unsigned(wave.channels));
  Put32(out, kSampleRate);
  // Bytes per second; stereo gives 44100 × 2 × 2 = 176400, and the block align below gives 4.
  Put32(out, uint32_t(kSampleRate * wave.channels * 2));
  Put16(out, unsigned(wave.channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (float s : wave.samples) {
    // Clamps before scaling, so the samples span -32767 to 32767.
    const long value = std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767.0f);
    // Casting through int16_t keeps the two's complement bits for negative values.
    Put16(out, unsigned(uint16_t(int16_t(value))));
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // Reports false if the write was short or closing the file failed.
  return std::fclose(file) == 0 && written;
}
