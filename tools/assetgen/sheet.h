// sheet.h -- frame sheets: one painter call per frame, frames laid out in reading order as the image loaders cut them
#pragma once

#include <functional>

#include "tools/assetgen/canvas.h"

// Paints frame `index` into a canvas of exactly one frame's size.
using FramePainter = std::function<void(int index, Canvas& frame)>;

struct SheetLayout {
  int frameWidth, frameHeight, frameCount, columns;
};

Canvas BuildSheet(const SheetLayout& layout, const FramePainter& paint);
