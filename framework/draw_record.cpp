// draw_record.cpp -- appending shape and image commands to the list recorded during an update
#include "framework/draw.h"
#include "framework/draw_local.h"
#include "framework/state.h"

// ---- internal helpers ----

float* truv::RecordCommand(int kind) {
    // The list's current length is also the index of the next command; past kLastRecordable
    // nothing is written and callers get null.
    int index = bb_truv_Sprtup;
    if (index > kLastRecordable) return nullptr;
    float* command = bb_truv_TRUV_Draw.begin() + index * kCommandFloats;
    // Fields 0..8 take the style as it stands now (alpha, colour, size, rotation, skew), so later
    // style changes do not touch commands already recorded.
    for (int field = 0; field < 9; field++) command[field] = bb_truv_TRUV_DrawStyle[field];
    command[9] = static_cast<float>(kind);
    // Operands 10..19 start at zero, so a recorder sets only the ones its kind uses.
    for (int field = 10; field < kCommandFloats; field++) command[field] = 0;
    bb_truv_Sprtup = index + 1;
    return command;
}

namespace {

int RecordBox(int kind, float x, float y, float width, float height, float handleX, float handleY) {
    float* command = truv::RecordCommand(kind);
    if (!command) return 0;
    // The handle shifts the box to its top-left corner: at x 100 with width 40, handle 1 records
    // 80 and handle 0 records 100.
    command[11] = x - width * handleX * 0.5f;
    command[12] = y - height * handleY * 0.5f;
    command[13] = width;
    command[14] = height;
    return 0;
}

}  // namespace

// ---- recorders ----

int bb_truv_Rect(float x, float y, float width, float height, float handleX, float handleY) {
    return RecordBox(truv::kRectangle, x, y, width, height, handleX, handleY);
}

int bb_truv_Oval(float x, float y, float width, float height, float handleX, float handleY) {
    return RecordBox(truv::kOval, x, y, width, height, handleX, handleY);
}

int bb_truv_Line(float x1, float y1, float x2, float y2) {
    float* command = truv::RecordCommand(truv::kLine);
    if (!command) return 0;
    command[11] = x1;
    command[12] = y1;
    command[13] = x2;
    command[14] = y2;
    return 0;
}

int bb_truv_Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    float* command = truv::RecordCommand(truv::kTriangle);
    if (!command) return 0;
    command[11] = x1;
    command[12] = y1;
    command[13] = x2;
    command[14] = y2;
    command[15] = x3;
    command[16] = y3;
    return 0;
}

int bb_truv_DrawImg(int slot, float x, float y, int frame) {
    // Slot 0 and slots past 99 are ignored, so nothing is recorded for them.
    if (slot < 1 || slot > 99) return 0;
    // A slot nobody loaded yet counts as one frame rather than dividing by zero.
    int frames = bb_truv_TRUV_ImgD[slot] > 0 ? bb_truv_TRUV_ImgD[slot] : 1;
    float* command = truv::RecordCommand(truv::kImage);
    if (!command) return 0;
    command[10] = static_cast<float>(slot);
    command[11] = x;
    command[12] = y;
    // The frame wraps by the slot's frame count: frame 7 of a five-frame image records frame 2.
    command[13] = static_cast<float>(frame % frames);
    return 0;
}
