// framework_text_fuzz.cpp -- any text, alignment, size and rotation lays out without leaving the command list
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/game.h"

// Input: alignX, alignY, size and rotation bytes, the control method, then the text as 16-bit units.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BBGame game;  // the blink of button glyphs reads its clock
    bb_app__game = &game;
    if (size < 5) return 0;
    std::vector<char16_t> units;
    for (size_t i = 5; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    String text(units.data(), static_cast<int>(units.size()));

    bb_truv_TRUV_Font = (data[4] & 1) ? 65 : 99;
    bb_truv_TRUV_ImgD[bb_truv_TRUV_Font] = 128;
    bb_truv_KeyPadMouse = data[4] >> 1 & 3;
    bb_truv_jscrw = 800;
    bb_truv_jscrh = 600;
    bb_truv_ResetDraw();
    bb_truv_SetSize((data[2] - 128) / 32.0f);
    bb_truv_SetRot(data[3] * 360.0f / 256);
    bb_truv_Sprtup = 4990;  // close to full, so the cap is crossed too
    bb_truv_Text(400, 300, text, data[0] % 3, data[1] % 3, 0, data[1] & 8);
    if (bb_truv_Sprtup > 5001) std::abort();
    for (int n = 4990; n < bb_truv_Sprtup; ++n) {
        int frame = static_cast<int>(bb_truv_TRUV_Draw[20 * n + 13]);
        if (frame < 1 || frame > 127) std::abort();
    }
    bb_truv_Sprtup = 0;
    return 0;
}
