// assets_test.cpp -- the generated data folder holds every file the game loads, cut and decoded as the loaders do
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/sound_file.h"
#include "game/game_number.h"

namespace fs = std::filesystem;

// ---- helpers ---------------------------------------------------------------------------------------------------

namespace {

// The root of the generated data folder, fixed at build time by GLIM_DATA_DIR; LoadPicture,
// LoadSound and the generator test all join it to a relative path with "/".
const std::string kData = GLIM_DATA_DIR;
// Files for this game live in a folder named after its game number, so kGame ends in "/" and is
// put in front of names like "gfx.png".
const std::string kGame = std::to_string(kGlimmerdeckGameNumber) + "/";

// A decoded image with four bytes per pixel (red, green, blue, alpha), row after row. Width and
// height stay 0 and rgba stays empty when decoding fails, which is why the tests check width > 0
// first.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Pixel (x, y) starts at byte (y*width + x)*4, and +3 picks its alpha: with width 1024, pixel
  // (2, 1) has its alpha at (1024+2)*4+3 = 4107. There is no bounds check, so callers keep x and y
  // inside the picture.
  int Alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
  // Brightness as the plain mean of red, green and blue, with alpha ignored: pure red (255, 0, 0)
  // gives 85.
  int Luma(int x, int y) const {
    const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
    return (p[0] + p[1] + p[2]) / 3;
  }
};

Picture LoadPicture(const std::string& relative) {
  Picture picture;
  int depth = 0;
  // The final 4 makes stb_image convert any source to RGBA; depth receives the file's own channel
  // count and is not used further.
  unsigned char* pixels = stbi_load((kData + "/" + relative).c_str(), &picture.width, &picture.height, &depth, 4);
  if (!pixels) return picture;
  // The pixels are copied out of stb's buffer so that it can be freed at once; from here the
  // vector owns the picture.
  picture.rgba.assign(pixels, pixels + size_t(picture.width) * picture.height * 4);
  stbi_image_free(pixels);
  return picture;
}

struct Rect {
  // The top-left corner of one frame on a sheet; callers pass the frame size separately.
  int x, y;
};

// Frame corners as the image loader cuts a sheet in reading order; empty when a frame falls outside the surface.
std::vector<Rect> CutReadingOrder(int width, int height, int frameWidth, int frameHeight, int frames) {
  // Frames go left to right and wrap to a new row whenever the next one would cross the right
  // edge.
  std::vector<Rect> cut;
  int x = 0, y = 0;
  for (int i = 0; i < frames; ++i) {
    // Example: width 100 with 36-pixel frames puts frames at x 0 and 36; a third at 72 would end
    // at 108 > 100, so it wraps to x 0, y 36.
    if (x + frameWidth > width) {
      // A frame wider than the sheet could never fit, so the whole cut is dropped instead of
      // wrapping forever at x 0.
      if (frameWidth > width) return {};
      x = 0;
      y += frameHeight;
    }
    // Running off the bottom also drops the whole cut, so a caller comparing the size with its
    // frame count sees 0.
    if (y + frameHeight > height) return {};
    cut.push_back({x, y});
    x += frameWidth;
  }
  return cut;
}

// Counts the pixels whose alpha is above 0 in a width by height box at "at"; the box must lie
// inside the picture.
int VisiblePixels(const Picture& picture, Rect at, int width, int height) {
  int count = 0;
  for (int y = at.y; y < at.y + height; ++y)
    for (int x = at.x; x < at.x + width; ++x) count += picture.Alpha(x, y) > 0;
  return count;
}

// length counts frames (one sample per channel); format is whatever the reader reports, and pcm is
// filled only when that is 2.
struct Sound {
  int length = 0, channels = 0, format = 0, hertz = 0;
  std::vector<short> pcm;  // interleaved, 16-bit
};

Sound LoadSound(const std::string& relative) {
  Sound sound;
  FILE* file = std::fopen((kData + "/" + relative).c_str(), "rb");
  if (!file) return sound;
  // The OGG reader is picked only by a lower-case ".ogg" ending; every other name, including one
  // of four characters or fewer, goes to the WAV reader.
  const bool ogg = relative.size() > 4 && relative.substr(relative.size() - 4) == ".ogg";
  unsigned char* bytes = ogg ? LoadOGG(file, &sound.length, &sound.channels, &sound.format, &sound.hertz)
                             : LoadWAV(file, &sound.length, &sound.channels, &sound.format, &sound.hertz);
  // The file is closed as soon as the reader returns, so the reader has to take in all it needs
  // during the call.
  std::fclose(file);
  // A fresh Sound is returned so that no value a failed reader wrote can survive.
  if (!bytes) return Sound{};
  if (sound.format == 2) {
    const short* values = reinterpret_cast<const short*>(bytes);
    // The sample count is frames times channels: 22050 stereo frames give 44100 shorts.
    sound.pcm.assign(values, values + size_t(sound.length) * sound.channels);
  }
  // The reader's buffer is released with free, once its samples have been copied.
  std::free(bytes);
  return sound;
}

// The effect naming rule: the game's own effects below 10 and 10..69 in its sfx folder, 70..99 shared.
std::string EffectPath(int number) {
  char name[32];
  // Examples: 5 gives "<game>/sfx/005.wav", 42 gives "<game>/sfx/042.wav" and 96 gives
  // "common/096.wav", with no game folder.
  if (number < 10) std::snprintf(name, sizeof name, "sfx/00%d.wav", number);
  else if (number < 70) std::snprintf(name, sizeof name, "sfx/0%d.wav", number);
  else return "common/0" + std::to_string(number) + ".wav";
  return kGame + name;
}

// Reads a whole file as bytes; a file that cannot be opened yields an empty vector.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- images ----------------------------------------------------------------------------------------------------

struct SheetCase {
  std::string path;  // as the loading sequence names it, folder chosen by the image slot
  // The frame size in pixels and how many frames to cut in reading order; the cut has to yield
  // exactly this many.
  int frameWidth, frameHeight, frames;
  std::vector<int> drawn;  // frames the game and the framework draw
};

// Both ends are included: Range(7, 20) has 14 entries.
std::vector<int> Range(int from, int to) {
  std::vector<int> frames;
  for (int f = from; f <= to; ++f) frames.push_back(f);
  return frames;
}

std::vector<SheetCase> Sheets() {
  // On the sprite sheet, frames 0 to 4 and 7 to 20 must show something; frames 5 and 6 carry no
  // such check.
  std::vector<int> sprites = {0, 1, 2, 3, 4};
  for (int f : Range(7, 20)) sprites.push_back(f);
  // One file can appear twice with different grids, such as the logo, which is checked both as
  // 1024 small tiles and as a single frame.
  return {
      {"common/TRUVLogo.png", 32, 32, 1024, {}},  // the tiles that fall into place while loading
      {"common/TRUVLogo.png", 1024, 1024, 1, {0}},
      {"common/part-shapefull.png", 32, 32, 16, Range(0, 15)},
      {"common/parts_shape.png", 32, 32, 16, Range(0, 15)},
      {"common/parts_smoke.png", 32, 32, 16, Range(0, 15)},
      {"common/parts_cluster.png", 32, 32, 16, Range(0, 15)},
      {"common/parts_stars.png", 32, 32, 16, Range(0, 15)},
      {"common/Buttons.png", 64, 64, 16, Range(0, 15)},
      {"common/icons.png", 128, 128, 16, {0, 1, 3, 6, 9, 10, 11, 12, 13, 14}},
      {"common/circle.png", 256, 256, 4, Range(0, 3)},
      {"common/options.png", 68, 68, 49, {0, 1, 2, 3, 4, 5, 47, 48}},
      {"common/scoreboard.png", 256, 256, 1, {0}},
      {"common/light.png", 128, 128, 4, {0}},
      {kGame + "logo.png", 1024, 512, 1, {0}},
      {kGame + "menu.png", 1024, 1024, 4, {0, 1, 2}},
      {kGame + "gfx.png", 36, 36, 49, sprites},
  };
}

}  // namespace

TEST(AssetsImages, EverySheetDecodesHoldsItsFrameGridAndTheDrawnFramesShowSomething) {
  for (const SheetCase& sheet : Sheets()) {
    SCOPED_TRACE(sheet.path);
    const Picture picture = LoadPicture(sheet.path);
    ASSERT_GT(picture.width, 0) << "missing or undecodable";
    const std::vector<Rect> cut =
        CutReadingOrder(picture.width, picture.height, sheet.frameWidth, sheet.frameHeight, sheet.frames);
    // ASSERT stops the whole test at the first sheet whose grid does not fit, because cut[frame]
    // below would index past the end.
    ASSERT_EQ(int(cut.size()), sheet.frames) << "frame grid does not fit " << picture.width << "x" << picture.height;
    for (int frame : sheet.drawn)
      EXPECT_GE(VisiblePixels(picture, cut[frame], sheet.frameWidth, sheet.frameHeight), 20) << "frame " << frame;
  }
}

TEST(AssetsImages, LoadingTilesAssembleIntoAPictureThatCoversMostOfTheLogo) {
  const Picture logo = LoadPicture("common/TRUVLogo.png");
  ASSERT_EQ(logo.width, 1024);
  ASSERT_EQ(logo.height, 1024);
  int opaqueTiles = 0;
  // A tile counts as opaque when more than half of its 32*32 = 1024 pixels are visible; more than
  // 700 of the 1024 tiles, about 68%, must be.
  for (const Rect& tile : CutReadingOrder(1024, 1024, 32, 32, 1024)) opaqueTiles += VisiblePixels(logo, tile, 32, 32) > 512;
  EXPECT_GT(opaqueTiles, 700);
}

TEST(AssetsImages, SpriteKindsDifferFromEachOtherAndBetweenTheirTwoAnimationFrames) {
  const Picture sheet = LoadPicture(kGame + "gfx.png");
  const std::vector<Rect> cut = CutReadingOrder(sheet.width, sheet.height, 36, 36, 49);
  ASSERT_EQ(cut.size(), 49u);
  // Counts the channel values that differ by more than 40 between frames a and b; each pixel can
  // count up to four times, so the maximum is 36*36*4 = 5184.
  auto differing = [&](int a, int b) {
    int count = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 36; ++x)
        for (int c = 0; c < 4; ++c)
          count += std::abs(int(sheet.rgba[(size_t(cut[a].y + y) * sheet.width + cut[a].x + x) * 4 + c]) -
                            int(sheet.rgba[(size_t(cut[b].y + y) * sheet.width + cut[b].x + x) * 4 + c])) > 40;
    return count;
  };
  // Kind k is looked up at frame k+6 for its first pose and k+13 for its second: kind 1 uses 7 and
  // 14, kind 7 uses 13 and 20.
  for (int kind = 1; kind <= 7; ++kind) {
    EXPECT_GT(differing(kind + 6, kind + 13), 20) << "kind " << kind << " does not animate";
    // Each pair of kinds is compared once, and looking alike needs far fewer differences (150)
    // than the two poses of one kind must show (20).
    for (int other = kind + 1; other <= 7; ++other)
      EXPECT_GT(differing(kind + 6, other + 6), 150) << "kinds " << kind << " and " << other << " look alike";
  }
  EXPECT_GT(differing(3, 4), 20) << "the bonus does not blink";
}

// ---- fonts -----------------------------------------------------------------------------------------------------

TEST(AssetsFonts, BandwidthHasAnEmptySpaceVisibleGlyphsAndButtonGlyphs) {
  const Picture font = LoadPicture("common/bandwidth.png");
  ASSERT_GT(font.width, 0);
  const std::vector<Rect> cut = CutReadingOrder(font.width, font.height, 64, 64, 128);
  ASSERT_EQ(cut.size(), 128u);
  // The frame index is the character code minus 32, so frame 0 is the space and must be fully
  // transparent.
  EXPECT_EQ(VisiblePixels(font, cut[0], 64, 64), 0) << "space";
  // Codes 33 to 126 map to frames 1 to 94.
  for (int c = 33; c <= 126; ++c) EXPECT_GE(VisiblePixels(font, cut[c - 32], 64, 64), 20) << "character " << c;
  // Pad glyphs J K L I U O Q E F W S A D and the two blink frames, then their keyboard forms.
  for (int frame = 96; frame <= 110; ++frame) {
    // Pad glyphs in frames 96 to 110 and their keyboard forms 16 frames later (112 to 126) need at
    // least 200 visible pixels, ten times the bar for ordinary characters.
    EXPECT_GE(VisiblePixels(font, cut[frame], 64, 64), 200) << "pad glyph " << frame;
    EXPECT_GE(VisiblePixels(font, cut[frame + 16], 64, 64), 200) << "keyboard glyph " << frame + 16;
  }
}

// The layout puts each glyph's frame centre on the pen and moves on by the character's advance: a glyph body
// wider than its advance would touch its neighbour.
TEST(AssetsFonts, BandwidthGlyphBodiesFitTheirAdvanceWidths) {
  const Picture font = LoadPicture("common/bandwidth.png");
  ASSERT_GT(font.width, 0);
  const std::vector<Rect> cut = CutReadingOrder(font.width, font.height, 64, 64, 128);
  const struct {
    char c;
    int advance;
  } cases[] = {{'A', 22}, {'M', 22}, {'W', 22}, {'m', 22}, {'0', 22}, {'i', 11}, {'l', 9}, {'!', 9},
               {'.', 9},  {'(', 15}, {'[', 15}, {'j', 18}, {'{', 18}, {'*', 23}, {'"', 17}, {'|', 9}};
  for (const auto& glyph : cases) {
    // 'A' (65) sits in frame 33.
    const Rect at = cut[glyph.c - 32];
    // left starts past the last column and right before the first, so right >= left holds only
    // once some body pixel is found.
    int left = 64, right = -1;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (font.Alpha(at.x + x, at.y + y) > 128 && font.Luma(at.x + x, at.y + y) > 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, left) << glyph.c;
    // The width includes both ends: columns 20 to 41 make 22, which just fits the 22 allowed for
    // 'A'.
    EXPECT_LE(right - left + 1, glyph.advance) << glyph.c;
  }
}

TEST(AssetsFonts, DefaultFontIsOneRowOfNinetySixPaddedGlyphs) {
  const Picture font = LoadPicture("tazo_font.png");
  ASSERT_GT(font.width, 0);
  ASSERT_EQ(font.width % 96, 0);
  // Glyph frames are the width shared out evenly: 1152 pixels make 12-pixel frames.
  const int frame = font.width / 96;
  // More than 2 columns, so that one blank column on each side still leaves room for the glyph.
  ASSERT_GT(frame, 2);
  for (int i = 0; i < 96; ++i) {
    const Rect at = {i * frame, 0};
    // The first and last column of every frame must be fully transparent over the whole height.
    for (int y = 0; y < font.height; ++y) {
      ASSERT_EQ(font.Alpha(at.x, y), 0) << "left padding of glyph " << i;
      ASSERT_EQ(font.Alpha(at.x + frame - 1, y), 0) << "right padding of glyph " << i;
    }
    const int visible = VisiblePixels(font, at, frame, font.height);
    // Glyph i is character i+32: index 0 is the space and must be empty, and 1 to 94 ('!' to '~')
    // must show something; index 95 has no check.
    if (i == 0) {
      EXPECT_EQ(visible, 0) << "space";
    } else if (i <= 94) {
      EXPECT_GT(visible, 0) << "character " << i + 32;
    }
  }
}

// ---- sounds ----------------------------------------------------------------------------------------------------

TEST(AssetsSounds, EveryEffectDecodesThroughOurWavReaderWithASensibleLengthAndNoClipping) {
  const struct {
    int number;
    double shortest, longest;  // seconds
  } effects[] = {{2, 0.1, 1.0}, {3, 0.1, 1.0}, {4, 0.1, 1.0}, {5, 0.1, 1.0}, {6, 0.1, 1.0}, {7, 0.1, 1.0},
                 {8, 0.3, 3.0}, {9, 0.3, 3.0}, {96, 0.3, 3.0}, {98, 0.02, 0.5}, {99, 0.05, 0.5}};
  for (const auto& effect : effects) {
    // Numbers below 70 resolve to this game's sfx folder, while 96, 98 and 99 come from common.
    const std::string path = EffectPath(effect.number);
    SCOPED_TRACE(path);
    const Sound sound = LoadSound(path);
    ASSERT_GT(sound.length, 0) << "missing or undecodable";
    EXPECT_EQ(sound.format, 2);
    EXPECT_TRUE(sound.channels == 1 || sound.channels == 2);
    // Duration is frames over sample rate: 11025 frames at 22050 Hz make 0.5 s.
    const double seconds = double(sound.length) / sound.hertz;
    EXPECT_GE(seconds, effect.shortest);
    EXPECT_LE(seconds, effect.longest);
    int peak = 0;
    // The sample is widened to int before abs, so -32768 gives 32768 and a full-scale negative
    // sample also counts as clipped.
    for (short s : sound.pcm) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 3000) << "too quiet to hear";
  }
}

TEST(AssetsSounds, TheTuneDecodesThroughOurOggReaderLastsAMinuteAndLoopsWithoutAClick) {
  // The ".ogg" ending sends this file through the OGG reader.
  const Sound tune = LoadSound(kGame + "sfx/Questions.ogg");
  ASSERT_GT(tune.length, 0) << "missing or undecodable";
  ASSERT_EQ(tune.format, 2);
  ASSERT_GE(double(tune.length) / tune.hertz, 60.0);
  int peak = 0;
  for (short s : tune.pcm) peak = std::max(peak, std::abs(int(s)));
  EXPECT_LT(peak, 32767) << "clipped";
  EXPECT_GT(peak, 8000);

  // A click is a jump between neighbouring samples far beyond what the music itself does; the seam (last frame
  // to first frame) must look like any ordinary step.
  const int channels = tune.channels;
  // Samples are interleaved, so frame i of channel c sits at index i*channels + c.
  for (int c = 0; c < channels; ++c) {
    std::vector<int> steps;
    for (int i = 0; i + 1 < tune.length; ++i)
      steps.push_back(std::abs(tune.pcm[size_t(i + 1) * channels + c] - tune.pcm[size_t(i) * channels + c]));
    // nth_element puts the 99th-percentile step in place without a full sort: with 1,000,000 steps
    // that is index 990000.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int ordinary = steps[steps.size() * 99 / 100];
    // The seam is the step the loop takes when it wraps from the last frame back to the first.
    const int seam = std::abs(tune.pcm[size_t(c)] - tune.pcm[size_t(tune.length - 1) * channels + c]);
    EXPECT_LE(seam, ordinary) << "channel " << c;
  }
  // Nor may the loop end or begin in a gap of silence (padding left by the encoder, a note cut short): the
  // last and first 20 ms carry a fair share of the tune's average loudness.
  const int window = tune.hertz / 50;
  // Root mean square over count frames starting at frame "from", taken across all channels.
  auto rms = [&](int from, int count) {
    double sum = 0;
    for (size_t i = size_t(from) * channels; i < size_t(from + count) * channels; ++i) sum += double(tune.pcm[i]) * tune.pcm[i];
    return std::sqrt(sum / (double(count) * channels));
  };
  const double overall = rms(0, tune.length);
  EXPECT_GT(rms(0, window), 0.2 * overall);
  EXPECT_GT(rms(tune.length - window, window), 0.2 * overall);
}

// ---- the generator ---------------------------------------------------------------------------------------------

TEST(AssetsGenerator, ASecondRunWritesTheSameFilesByteForByte) {
  // A folder per process under the temp directory, so that runs at the same time cannot clash; any
  // leftover from before is removed first.
  const fs::path again = fs::temp_directory_path() / ("glim-assets-" + std::to_string(::getpid()));
  fs::remove_all(again);
  // The generator path comes from GLIM_ASSETGEN; both words are single-quoted so that spaces
  // survive the shell, and the fresh folder is the only argument.
  const std::string command = std::string("'") + GLIM_ASSETGEN + "' '" + again.string() + "'";
  // system returns 0 only when the shell ran and the generator exited with 0.
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::vector<std::string> first, second;
  // The .assetgen-stamp file is skipped only in the data folder; the fresh folder has no such
  // filter.
  for (const auto& entry : fs::recursive_directory_iterator(kData))
    if (entry.is_regular_file() && entry.path().filename() != ".assetgen-stamp")
      first.push_back(fs::relative(entry.path(), kData).string());
  for (const auto& entry : fs::recursive_directory_iterator(again))
    if (entry.is_regular_file()) second.push_back(fs::relative(entry.path(), again).string());
  // Directory iteration order is unspecified, so both lists are sorted before they are compared.
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  EXPECT_EQ(first, second);
  for (const std::string& file : second)
    EXPECT_TRUE(ReadBytes(fs::path(kData) / file) == ReadBytes(again / file)) << file << " differs";
  fs::remove_all(again);
}
