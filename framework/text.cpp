// text.cpp -- laying out bitmap-font text and recording one image command per visible glyph
#include <cmath>

#include "framework/draw.h"
#include "framework/state.h"
#include "framework/text.h"
#include "runtime/app.h"

// ---- internal helpers ----

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;
constexpr int kMonospaceFont = 65;      // the slot whose font advances every glyph by a fixed 60 pixels
constexpr float kScreenMargin = 128;    // glyphs this far off screen are not recorded
constexpr int kKeyboardGlyphOffset = 16;

double SinDeg(double degrees) { return std::sin(degrees * kRadians); }
double CosDeg(double degrees) { return std::cos(degrees * kRadians); }

int Kern(int code) {
    return (code >= 32 && code <= 141) ? bb_truv_TRUV_FontKern[code - 32] : 0;
}

// The frame of a button glyph: the pad's button, its keyboard twin 16 frames on, or the blink frame that
// catches the eye for the first 200 ms of every 500 while a pad is in use.
int ButtonGlyphFrame(int letter) {
    static const struct { char letter; int frame; int blink; } kGlyphs[] = {
        {'J', 96, 109},  {'K', 97, 109},  {'L', 98, 109}, {'I', 99, 109}, {'U', 100, 110},
        {'O', 101, 110}, {'Q', 102, -1},  {'E', 103, -1}, {'F', 104, -1}, {'W', 105, 104},
        {'S', 106, 104}, {'A', 107, 104}, {'D', 108, 104},
    };
    int frame = letter;
    int blink = -1;
    for (const auto& glyph : kGlyphs) {
        if (glyph.letter == letter) {
            frame = glyph.frame;
            blink = glyph.blink;
        }
    }
    if (bb_truv_KeyPadMouse == 1 && blink >= 0 && bb_app_Millisecs() % 500 <= 199) return blink;
    return bb_truv_KeyPadMouse == 0 ? frame + kKeyboardGlyphOffset : frame;
}

// Width in pixels of every character but the last; each addition is truncated, as the layout always was.
int TextWidth(const String& text, float sizeX, int font) {
    int width = 0;
    for (int index = 0; index < text.Length() - 1; index++) {
        int code = text[index];
        float advance;
        if (code == kButtonGlyphMark) {
            advance = 30 * sizeX;
            index++;
        } else if (font == kMonospaceFont) {
            advance = 64 * sizeX;
        } else {
            advance = Kern(code) * sizeX;
        }
        width = static_cast<int>(width + advance);
    }
    return width;
}

}  // namespace

// ---- text ----

int bb_truv_Text(float x, float y, String text, int alignX, int alignY, float wavePhase, float waveAmp) {
    int font = bb_truv_TRUV_Font;
    if (font == 0) return 0;
    const Array<float>& style = bb_truv_TRUV_DrawStyle;
    double sizeX = style[4];
    double sizeY = style[5];
    int rotation = static_cast<int>(style[6]);
    String line = String(" ") + text;
    int width = TextWidth(line, static_cast<float>(sizeX), font);

    double alongA = -(90.0 + rotation);
    double alongB = -rotation;
    double originX = x + 0.5 * alignX * width * SinDeg(alongA) + 0.5 * (alignY - 1) * 44 * sizeX * SinDeg(alongB);
    double originY = y - 0.5 * alignX * width * CosDeg(alongA) - 0.5 * (alignY - 1) * 44 * sizeY * CosDeg(alongB);
    double penX = originX;
    double penY = originY;
    int lineCount = 0;

    for (int index = 0; index < line.Length(); index++) {
        int code = line[index];
        int kern = (code >= 32 && code <= 141) ? Kern(code) - 28 : 0;
        if (font == kMonospaceFont) kern = 32;
        int frame = code - 32;
        if (code == kButtonGlyphMark) {
            if (index + 1 >= line.Length()) break;
            frame = ButtonGlyphFrame(line[++index]);
            kern = 28;
        } else if (code == '\\' && index + 1 < line.Length() && line[index + 1] == 'n') {
            index++;
            lineCount++;
            penX = originX + lineCount * (kern + 28) * sizeY * SinDeg(180.0 - rotation) +
                   (kern + 44) * sizeX * SinDeg(90.0 - rotation);
            penY = originY - lineCount * (kern + 44) * sizeY * CosDeg(180.0 - rotation);
            continue;
        }
        if (code == 0) continue;
        bool onScreen = penX > -kScreenMargin && penX < bb_truv_jscrw + kScreenMargin && penY > -kScreenMargin &&
                        penY < bb_truv_jscrh + kScreenMargin;
        if (frame >= 1 && frame <= 127 && onScreen) {
            double glyphY = waveAmp > 0 ? penY + waveAmp * SinDeg(penX * 0.5 + wavePhase) : penY;
            bb_truv_DrawImg(font, static_cast<float>(penX), static_cast<float>(glyphY), frame);
        }
        penX += (kern + 28) * sizeX * SinDeg(90.0 - rotation);
        penY -= (kern + 21) * sizeX * CosDeg(90.0 - rotation);
    }
    return static_cast<int>(penX);
}
