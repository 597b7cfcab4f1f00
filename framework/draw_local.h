// draw_local.h -- what the framework's drawing files share privately: command recording and clamping
#pragma once

namespace truv {

constexpr int kCommandFloats = 20;
constexpr int kLastRecordable = 5000;  // a list records while it holds this many commands or fewer
constexpr int kMaxReplayed = 4999;

enum CommandKind { kImage = 1, kRectangle = 2, kOval = 3, kTriangle = 4, kLine = 5, kSkewChange = 101 };

// Appends a command of the given kind carrying the current style and returns its 20 floats, with the operand
// elements zeroed; null when the list is full.
float* RecordCommand(int kind);

inline float Clamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace truv
