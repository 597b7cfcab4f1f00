// button_glyphs.cpp -- the pad and keyboard button glyphs that inline hints draw as characters of the bandwidth font
#include <cmath>
#include <string>

#include "tools/assetgen/fonts.h"
#include "tools/assetgen/neon.h"
#include "tools/assetgen/typeface.h"

// ---- state -----------------------------------------------------------------------------------------------------

namespace {

// Ink is centred a little right of the frame's middle: the layout gives a button glyph a wider advance.
constexpr float kCx = 34, kCy = 32;

// The four directions share one order across ArrowHead, DirectionPad, ArrowKey and ArrowCluster.
enum class Arrow { kUp, kDown, kLeft, kRight };

// Paired by index with kFaceLetters and chosen by pad numbers 0 to 3, so frame 96 is green "A" and
// frame 99 yellow "Y".
const Rgba kFaceColours[4] = {Hex(0x3cff6a), Hex(0xff3b4e), Hex(0x3c8cff), Hex(0xffd83c)};
const char* const kFaceLetters[4] = {"A", "B", "X", "Y"};
// Letters for keyboard frames 112 to 117, indexed by key number 0 to 5.
const char* const kKeyLetters[6] = {"Z", "X", "C", "V", "B", "N"};

// ---- internal helpers ------------------------------------------------------------------------------------------

Shape ArrowHead(float cx, float cy, float size, Arrow way) {
  // Each head is a triangle with its tip s from the centre in the given direction and its base
  // 0.6s behind, 2s wide; kUp with size 5 at (34, 18) gives tip (34, 13) and base corners (39, 21)
  // and (29, 21).
  const float s = size;
  switch (way) {
    case Arrow::kUp: return Polygon({cx, cy - s, cx + s, cy + s * 0.6f, cx - s, cy + s * 0.6f});
    case Arrow::kDown: return Polygon({cx, cy + s, cx - s, cy - s * 0.6f, cx + s, cy - s * 0.6f});
    case Arrow::kLeft: return Polygon({cx - s, cy, cx + s * 0.6f, cy - s, cx + s * 0.6f, cy + s});
    case Arrow::kRight: return Polygon({cx + s, cy, cx - s * 0.6f, cy + s, cx - s * 0.6f, cy - s});
  }
  // Reached only if way holds none of the four enumerators; a zero-radius circle draws at most a
  // faint dot.
  return Circle(cx, cy, 0);
}

// Pressed uses a smaller disc, a stronger and wider glow, a brightened fill and a dark letter;
// unpressed has a darkened fill and a light letter. A null letter draws no text, as frame 109
// needs.
void FaceButton(Canvas& c, Rgba colour, const char* letter, bool pressed) {
  const Shape disc = Circle(kCx, kCy, pressed ? 19 : 21);
  c.Glow(disc, WithAlpha(colour, pressed ? 0.8f : 0.45f), pressed ? 9 : 5);
  c.Fill(disc, pressed ? Brighten(colour, 0.5f) : Darken(colour, 0.3f));
  c.Stroke(disc, Brighten(colour, 0.3f), 3);
  if (letter) DrawCentredText(c, Face::kBold, letter, kCx, kCy, 20, pressed ? Hex(0x202020) : Brighten(colour, 0.6f));
}

// The body is a 52 by 30 capsule-like box sitting 2 pixels below the glyph centre, and the label
// follows it down.
void ShoulderButton(Canvas& c, const char* label, bool pressed) {
  const Rgba colour = Hex(0xc8d2ff);
  const Shape body = RoundBox(kCx, kCy + 2, 26, 15, 12);
  c.Glow(body, WithAlpha(colour, pressed ? 0.8f : 0.35f), pressed ? 9 : 5);
  c.Fill(body, pressed ? Brighten(colour, 0.4f) : Hex(0x1c2238));
  c.Stroke(body, colour, 3);
  if (label) DrawCentredText(c, Face::kBold, label, kCx, kCy + 2, 15, pressed ? Hex(0x202020) : colour);
}

// symbol 0 draws the menu bars; any other value draws the view windows.
void SmallRoundButton(Canvas& c, int symbol) {
  const Rgba colour = Hex(0xdde4ff);
  const Shape body = Circle(kCx, kCy, 17);
  c.Glow(body, WithAlpha(colour, 0.35f), 5);
  c.Fill(body, Hex(0x1c2238));
  c.Stroke(body, colour, 3);
  // Bars at vertical offsets -6, 0 and 6 from the centre, each 16 wide.
  if (symbol == 0) {  // menu: three bars
    for (int i = -1; i <= 1; ++i) c.Fill(Capsule(kCx - 8, kCy + 6.0f * float(i), kCx + 8, kCy + 6.0f * float(i), 1.6f), colour);
  } else {  // view: two overlapping windows
    c.Stroke(RoundBox(kCx - 2, kCy - 2, 7, 5, 1.5f), colour, 2.2f);
    c.Fill(RoundBox(kCx + 3, kCy + 3, 7, 5, 1.5f), colour);
  }
}

// lit indexes the arms and ways arrays below, so both must keep the up, down, left, right order.
void DirectionPad(Canvas& c, int lit) {  // lit: -1 none, else 0 up, 1 down, 2 left, 3 right
  const Rgba colour = Hex(0xdde4ff), glowColour = Hex(0x66f6ff);
  const Shape cross = Union(RoundBox(kCx, kCy, 8, 23, 3), RoundBox(kCx, kCy, 23, 8, 3));
  c.Glow(cross, WithAlpha(colour, 0.3f), 5);
  c.Fill(cross, Hex(0x1c2238));
  c.Stroke(cross, colour, 2.5f);
  // Each arrowhead sits 14 pixels out from the centre along its arm, inside the 23-pixel
  // half-length of the cross.
  const float arms[4][2] = {{0, -14}, {0, 14}, {-14, 0}, {14, 0}};
  const Arrow ways[4] = {Arrow::kUp, Arrow::kDown, Arrow::kLeft, Arrow::kRight};
  for (int i = 0; i < 4; ++i) {
    const Shape head = ArrowHead(kCx + arms[i][0], kCy + arms[i][1], 5, ways[i]);
    // Only the matching arm glows; the others stay dim at 55% alpha, and lit -1 matches none.
    if (i == lit) {
      c.Glow(head, WithAlpha(glowColour, 0.9f), 9);
      c.Fill(head, Brighten(glowColour, 0.5f));
    } else {
      c.Fill(head, WithAlpha(colour, 0.55f));
    }
  }
}

// Two concentric circles, an outer well of radius 22 and an inner knob of radius 12, each filled
// before it is outlined.
void AnalogueStick(Canvas& c) {
  const Rgba colour = Hex(0xdde4ff);
  c.Glow(Circle(kCx, kCy, 22), WithAlpha(colour, 0.3f), 5);
  c.Fill(Circle(kCx, kCy, 22), Hex(0x1c2238));
  c.Stroke(Circle(kCx, kCy, 22), colour, 2.5f);
  c.Fill(Circle(kCx, kCy, 12), Hex(0x39415e));
  c.Stroke(Circle(kCx, kCy, 12), colour, 2.5f);
}

// The dark key side is filled first, 3 pixels lower, so the cap drawn over it leaves a shadow lip
// at the bottom. Wider keys pass a larger halfWidth and a smaller labelSize so longer words fit;
// an empty label draws no text.
void KeyCap(Canvas& c, float halfWidth, const std::string& label, bool pressed, float labelSize = 20) {
  const Rgba rim = Hex(0xf0f0f0);
  const Shape cap = RoundBox(kCx, kCy, halfWidth, 21, 7);
  c.Fill(RoundBox(kCx, kCy + 3, halfWidth, 21, 7), WithAlpha(Hex(0x000000), 0.6f));  // key side
  c.Glow(cap, WithAlpha(rim, pressed ? 0.8f : 0.25f), pressed ? 9 : 4);
  c.Fill(cap, pressed ? Hex(0xd8f8ff) : Hex(0x2a2f40));
  c.Stroke(cap, rim, 2.5f);
  if (!label.empty()) DrawCentredText(c, Face::kBold, label, kCx, kCy - 1, labelSize, pressed ? Hex(0x202020) : rim);
}

// The blank cap comes first so the arrow, raised 1 pixel like key labels, lands on top.
void ArrowKey(Canvas& c, Arrow way) {
  KeyCap(c, 21, "", false);
  c.Fill(ArrowHead(kCx, kCy - 1, 9, way), Hex(0xf0f0f0));
}

// Four small caps in an inverted T: up 11 above the centre, and left, down and right 11 below,
// spaced 18 apart.
void ArrowCluster(Canvas& c) {
  const Rgba rim = Hex(0xf0f0f0);
  const float keys[4][2] = {{0, -11}, {-18, 11}, {0, 11}, {18, 11}};
  const Arrow ways[4] = {Arrow::kUp, Arrow::kLeft, Arrow::kDown, Arrow::kRight};
  for (int i = 0; i < 4; ++i) {
    const Shape cap = RoundBox(kCx + keys[i][0], kCy + keys[i][1], 8, 9, 3);
    c.Fill(cap, Hex(0x2a2f40));
    c.Stroke(cap, rim, 1.8f);
    c.Fill(ArrowHead(kCx + keys[i][0], kCy + keys[i][1], 4, ways[i]), rim);
  }
}

}  // namespace

// ---- the glyphs ------------------------------------------------------------------------------------------------

void PaintButtonGlyph(int frame, Canvas& canvas) {
  // Frames from 96 on are button glyphs; pad counts from there, so frame 96 is pad 0.
  const int pad = frame - 96;
  // Pads 0-15 are gamepad glyphs: 0-3 face, 4-5 shoulders, 6-7 small round, 8 plain cross, 9-12
  // one lit direction, 13-14 blank pressed face and shoulder, 15 the stick. Any pad below 0 also
  // takes the default branch.
  if (pad < 16) {
    switch (pad) {
      case 0: case 1: case 2: case 3: FaceButton(canvas, kFaceColours[pad], kFaceLetters[pad], false); return;
      case 4: ShoulderButton(canvas, "LB", false); return;
      case 5: ShoulderButton(canvas, "RB", false); return;
      case 6: SmallRoundButton(canvas, 0); return;
      case 7: SmallRoundButton(canvas, 1); return;
      case 8: DirectionPad(canvas, -1); return;
      case 9: DirectionPad(canvas, 0); return;
      case 10: DirectionPad(canvas, 1); return;
      case 11: DirectionPad(canvas, 2); return;
      case 12: DirectionPad(canvas, 3); return;
      case 13: FaceButton(canvas, Hex(0xffffff), nullptr, true); return;
      case 14: ShoulderButton(canvas, nullptr, true); return;
      default: AnalogueStick(canvas); return;
    }
  }
  // Keyboard glyphs start at frame 112; frame 117, for example, gives key 5, the "N" cap, and
  // every key from 15 up draws the Space cap.
  const int key = pad - 16;
  switch (key) {
    case 0: case 1: case 2: case 3: case 4: case 5: KeyCap(canvas, 21, kKeyLetters[key], false); return;
    // Longer words get wider caps and smaller text: Esc 26 wide at size 14, Enter 28 at 12, Space
    // 29 at 11.
    case 6: KeyCap(canvas, 26, "Esc", false, 14); return;
    case 7: KeyCap(canvas, 28, "Enter", false, 12); return;
    case 8: ArrowCluster(canvas); return;
    case 9: ArrowKey(canvas, Arrow::kUp); return;
    case 10: ArrowKey(canvas, Arrow::kDown); return;
    case 11: ArrowKey(canvas, Arrow::kLeft); return;
    case 12: ArrowKey(canvas, Arrow::kRight); return;
    // Blank pressed caps in the narrow letter width and the wide Enter width.
    case 13: KeyCap(canvas, 21, "", true); return;
    case 14: KeyCap(canvas, 28, "", true); return;
    default: KeyCap(canvas, 29, "Space", false, 11); return;
  }
}
