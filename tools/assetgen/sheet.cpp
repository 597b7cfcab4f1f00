// sheet.cpp -- frame sheets: one painter call per frame, frames laid out in reading order as the image loaders cut them
#include "tools/assetgen/sheet.h"

Canvas BuildSheet(const SheetLayout& layout, const FramePainter& paint) {
  const int rows = (layout.frameCount + layout.columns - 1) / layout.columns;
  Canvas sheet(layout.frameWidth * layout.columns, layout.frameHeight * rows);
  for (int index = 0; index < layout.frameCount; ++index) {
    Canvas frame(layout.frameWidth, layout.frameHeight);
    paint(index, frame);
    sheet.Paste(frame, (index % layout.columns) * layout.frameWidth, (index / layout.columns) * layout.frameHeight);
  }
  return sheet;
}
