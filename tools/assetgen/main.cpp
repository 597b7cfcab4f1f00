// main.cpp -- assetgen: writes the whole data folder (pictures, fonts, effects, the tune) from nothing but code
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/game_number.h"
#include "tools/assetgen/app_icon.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/audio_files.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: assetgen <data folder> [<desktop icon file>]\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  int failures = 0;
  auto prepare = [&](const std::string& relative) {
    const std::filesystem::path path = root / relative;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return path.string();
  };
  auto report = [&](bool ok, const std::string& path) {
    if (!ok) {
      std::fprintf(stderr, "assetgen: could not write %s\n", path.c_str());
      ++failures;
    }
  };

  for (const ImageFile& image : ImageFiles(kGlimmerdeckGameNumber)) {
    const std::string path = prepare(image.path);
    report(image.build().WritePng(path), path);
  }
  for (const SoundFile& sound : SoundFiles(kGlimmerdeckGameNumber)) {
    const std::string path = prepare(sound.path);
    const Wave wave = sound.make();
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    report(ogg ? WriteOgg(path, wave) : WriteWav(path, wave), path);
  }
  // The icon belongs to the desktop, not to the game's data: it goes where the caller asks.
  if (argc == 3) report(BuildAppIcon().WritePng(argv[2]), argv[2]);
  return failures == 0 ? 0 : 1;
}
