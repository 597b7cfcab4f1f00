// audio_ogg_encoder.h -- Ogg Vorbis fixtures for the audio tests, encoded on the spot with libvorbisenc
#pragma once

#include <vorbis/vorbisenc.h>

#include <string>
#include <vector>

namespace audiotest {

// Encodes interleaved samples in -1..1 as one Ogg Vorbis stream (quality -0.1..1) and returns the file's bytes.
inline std::string EncodeOgg(const std::vector<float>& interleaved, int channels, int hertz, float quality = 0.4f) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Configures variable-bitrate encoding at the given quality; this must come before
    // vorbis_analysis_init, which builds its state from the configured info.
    vorbis_encode_init_vbr(&info, channels, hertz, quality);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Serial number 1 identifies the single logical stream that every page in the file belongs to.
    ogg_stream_init(&stream, 1);

    std::string file;
    ogg_page page;
    // Copies one finished page into the file: the header bytes first, then the body, the order
    // pages take in an Ogg file.
    auto appendPage = [&] {
        file.append(reinterpret_cast<char*>(page.header), size_t(page.header_len));
        file.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
    };
    ogg_packet header, commentHeader, codebooks;
    // Produces the three Vorbis header packets from the encoder state and the empty comment block.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    // After the three headers go in, the flush that follows pushes them out as pages of their own,
    // so audio packets start on a fresh page.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page)) appendPage();

    // Moves every block the analysis has ready through bitrate management into packets and then
    // into pages; pageout only hands back full pages, so a partial page waits for the final flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) appendPage();
            }
        }
    };
    // A trailing part frame is dropped: 5 samples over 2 channels give 2 frames.
    const int frames = int(interleaved.size()) / channels;
    // Feeds the encoder at most 1024 frames at a time; 2500 frames go in as 1024, 1024 and 452.
    for (int start = 0; start < frames; start += 1024) {
        int count = std::min(1024, frames - start);
        float** buffers = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i) {
            // De-interleaves: sample c of frame start+i goes to channel c's own buffer.
            for (int c = 0; c < channels; ++c) buffers[c][i] = interleaved[size_t(start + i) * channels + c];
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    // Writing zero frames marks the end of the stream, so the drain that follows gets the last
    // blocks and the final flush writes the last partial page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page)) appendPage();

    // Releases the encoder objects in the reverse order of their set-up.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

}  // namespace audiotest
