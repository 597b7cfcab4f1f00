// ogg_writer.cpp -- encodes samples as Ogg Vorbis with libvorbisenc; a fixed stream serial keeps the bytes repeatable
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

#include "tools/assetgen/audio_files.h"

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

// A fixed serial means the same wave always encodes to the same bytes.
constexpr int kStreamSerial = 4127;
constexpr float kQuality = 0.5f;  // about 160 kbit/s for stereo at 44.1 kHz
// Frames handed to the analysis buffer per chunk. The last chunk takes only what is left.
constexpr int kBlock = 4096;

// Returns false on a short write of either part. The body is not attempted once the header write
// fails.
bool WritePage(FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, size_t(page.header_len), file) == size_t(page.header_len) &&
         std::fwrite(page.body, 1, size_t(page.body_len), file) == size_t(page.body_len);
}

// Everything libvorbis needs for one encoding, torn down in reverse order.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set only after VBR setup succeeds. The destructor uses it to clear just the structures that
  // were initialised. info is initialised first in every case, so it is always cleared.
  bool ready = false;

  explicit Encoder(int channels) {
    vorbis_info_init(&info);
    // On failure ready stays false, so WriteOgg returns before opening any file.
    if (vorbis_encode_init_vbr(&info, channels, kSampleRate, kQuality) != 0) return;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Questions");
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, kStreamSerial);
    ready = true;
  }
  ~Encoder() {
    if (ready) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
      vorbis_comment_clear(&comment);
    }
    vorbis_info_clear(&info);
  }

  // Encodes whatever analysis has buffered and writes the finished pages.
  bool Drain(FILE* file) {
    ogg_packet packet;
    ogg_page page;
    // blockout returns 1 while a full block is waiting. The inner loops then take every packet it
    // yields and every page that is complete.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page))
          if (!WritePage(file, page)) return false;
      }
    }
    return true;
  }
};

}  // namespace

// ---- the writer ------------------------------------------------------------------------------------------------

bool WriteOgg(const std::string& path, const Wave& wave) {
  Encoder encoder(wave.channels);
  if (!encoder.ready) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = true;

  ogg_packet header, commentHeader, codeHeader;
  // The three header packets must enter the stream before any audio. The flush below forces them
  // onto their own pages.
  vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&encoder.stream, &header);
  ogg_stream_packetin(&encoder.stream, &commentHeader);
  ogg_stream_packetin(&encoder.stream, &codeHeader);
  ogg_page page;
  while (ok && ogg_stream_flush(&encoder.stream, &page)) ok = WritePage(file, page);

  const size_t frames = wave.Frames();
  for (size_t done = 0; ok && done < frames; done += kBlock) {
    const int count = int(std::min<size_t>(kBlock, frames - done));
    float** buffer = vorbis_analysis_buffer(&encoder.dsp, count);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < wave.channels; ++c) buffer[c][i] = wave.samples[(done + size_t(i)) * size_t(wave.channels) + size_t(c)];
    vorbis_analysis_wrote(&encoder.dsp, count);
    ok = encoder.Drain(file);
  }
  // Writing zero frames marks the end of the stream, so the final Drain emits the remaining
  // packets. This still runs after a failed write, but the Drain is then skipped.
  vorbis_analysis_wrote(&encoder.dsp, 0);  // end of stream
  if (ok) ok = encoder.Drain(file);
  while (ok && ogg_stream_flush(&encoder.stream, &page)) ok = WritePage(file, page);
  // A failing fclose also makes the result false. The flush above writes the last, partly filled
  // page.
  return std::fclose(file) == 0 && ok;
}
