// app_icon.h -- the desktop icon: a picture for menus and docks, written beside the game rather than in its data
#pragma once

#include "tools/assetgen/canvas.h"

// 256 x 256: the runner on a crossing of the glowing grid, chased by an enemy, on a dark rounded tile.
Canvas BuildAppIcon();
