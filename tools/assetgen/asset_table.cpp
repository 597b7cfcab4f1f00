// asset_table.cpp -- every file of the data folder: where it goes, its frame grid, and what makes it
#include "tools/assetgen/asset_table.h"

#include "tools/assetgen/fonts.h"
#include "tools/assetgen/painters.h"
#include "tools/assetgen/sheet.h"
#include "tools/assetgen/sounds.h"

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

// Captures the layout and painter by value, so nothing is painted until the entry's build is
// called; only then does BuildSheet run with them.
ImageFile Sheet(std::string path, SheetLayout layout, void (*paint)(int, Canvas&)) {
  return {std::move(path), [layout, paint] { return BuildSheet(layout, paint); }};
}

}  // namespace

// ---- the table -------------------------------------------------------------------------------------------------

// Frame sizes and counts are the ones the loaders cut with; columns only choose the sheet's shape.
std::vector<ImageFile> ImageFiles(int gameNumber) {
  // Prefix for the game's own pictures, so 4127 gives "4127/gfx.png"; the "common/" sheets and the
  // top-level font ignore it.
  const std::string game = std::to_string(gameNumber) + "/";
  // The last two entries carry no layout: their builders are the font makers themselves, which
  // return a finished Canvas.
  return {
      Sheet(game + "gfx.png", {36, 36, 49, 7}, PaintGameSprite),
      Sheet(game + "menu.png", {1024, 1024, 4, 2}, PaintTitleLayer),
      Sheet(game + "logo.png", {1024, 512, 1, 1}, PaintGameLogo),
      Sheet("common/TRUVLogo.png", {1024, 1024, 1, 1}, PaintMakerLogo),
      Sheet("common/part-shapefull.png", {32, 32, 16, 4}, PaintFilledParticle),
      Sheet("common/parts_shape.png", {32, 32, 16, 4}, PaintOutlineParticle),
      Sheet("common/parts_smoke.png", {32, 32, 16, 4}, PaintSmokeParticle),
      Sheet("common/parts_cluster.png", {32, 32, 16, 4}, PaintClusterParticle),
      Sheet("common/parts_stars.png", {32, 32, 16, 4}, PaintStarParticle),
      Sheet("common/Buttons.png", {64, 64, 16, 4}, PaintPadButton),
      Sheet("common/icons.png", {128, 128, 16, 4}, PaintInterfaceIcon),
      Sheet("common/circle.png", {256, 256, 4, 2}, PaintRing),
      Sheet("common/options.png", {68, 68, 49, 7}, PaintOptionIcon),
      Sheet("common/scoreboard.png", {256, 256, 1, 1}, PaintScorePanel),
      Sheet("common/light.png", {128, 128, 4, 2}, PaintNestLight),
      {"common/bandwidth.png", BuildBandwidthFont},
      {"tazo_font.png", BuildTerminalFont},
  };
}

// Same folder scheme as ImageFiles, but under the game's "sfx/" subfolder; the shared effects sit
// in "common/" without the number.
std::vector<SoundFile> SoundFiles(int gameNumber) {
  const std::string sfx = std::to_string(gameNumber) + "/sfx/";
  // Files 004 to 007 share one maker with variants 0 to 3, wrapped in lambdas because make takes
  // no arguments.
  return {
      {sfx + "002.wav", MakeBonusChime},
      {sfx + "003.wav", MakeLevelSweep},
      {sfx + "004.wav", [] { return MakeEnemyBurst(0); }},
      {sfx + "005.wav", [] { return MakeEnemyBurst(1); }},
      {sfx + "006.wav", [] { return MakeEnemyBurst(2); }},
      {sfx + "007.wav", [] { return MakeEnemyBurst(3); }},
      {sfx + "008.wav", MakeCaughtCrash},
      {sfx + "009.wav", MakeCaughtLament},
      {"common/096.wav", MakeJingle},
      {"common/098.wav", MakeTick},
      {"common/099.wav", MakeConfirm},
      {sfx + "Questions.ogg", MakeQuestionsTune},
  };
}
