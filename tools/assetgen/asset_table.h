// asset_table.h -- every file of the data folder: where it goes and what makes it
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/synth.h"

struct ImageFile {
  std::string path;  // relative to the data folder
  std::function<Canvas()> build;
};

struct SoundFile {
  std::string path;
  std::function<Wave()> make;
};

// The game's pictures go to "<number>/", the shared interface pictures to "common/", the default font to the top.
std::vector<ImageFile> ImageFiles(int gameNumber);
// Effects below 10 are "<number>/sfx/00n.wav", shared ones "common/0nn.wav"; tunes "<number>/sfx/<name>.ogg".
std::vector<SoundFile> SoundFiles(int gameNumber);
