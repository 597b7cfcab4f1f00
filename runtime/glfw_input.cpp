// glfw_input.cpp -- GLFW keys, characters and mouse turned into game key codes and events for the lifecycle hub
#include <GLFW/glfw3.h>

#include "runtime/glfw_game.h"

// ---- internal helpers ----

namespace {

// Game key codes of GLFW keys 32..345 outside the digit and letter ranges; 0 = the game ignores the key.
int TranslateOtherKey(int key) {
    // Left and right Shift both give 16, as do both Controls give 17, so the game cannot tell the
    // sides apart.
    switch (key) {
        case GLFW_KEY_SPACE: return 32;
        case GLFW_KEY_APOSTROPHE: return 222;
        case GLFW_KEY_COMMA: return 188;
        case GLFW_KEY_MINUS: return 189;
        case GLFW_KEY_PERIOD: return 190;
        case GLFW_KEY_SLASH: return 191;
        case GLFW_KEY_SEMICOLON: return 186;
        case GLFW_KEY_EQUAL: return 187;
        case GLFW_KEY_LEFT_BRACKET: return 219;
        case GLFW_KEY_BACKSLASH: return 220;
        case GLFW_KEY_RIGHT_BRACKET: return 221;
        case GLFW_KEY_GRAVE_ACCENT: return 192;
        case GLFW_KEY_ESCAPE: return 27;
        case GLFW_KEY_ENTER: return 13;
        case GLFW_KEY_TAB: return 9;
        case GLFW_KEY_BACKSPACE: return 8;
        case GLFW_KEY_INSERT: return 45;
        case GLFW_KEY_DELETE: return 46;
        case GLFW_KEY_RIGHT: return 39;
        case GLFW_KEY_LEFT: return 37;
        case GLFW_KEY_DOWN: return 40;
        case GLFW_KEY_UP: return 38;
        case GLFW_KEY_PAGE_UP: return 33;
        case GLFW_KEY_PAGE_DOWN: return 34;
        case GLFW_KEY_HOME: return 36;
        case GLFW_KEY_END: return 35;
        case GLFW_KEY_KP_DECIMAL: return 110;
        case GLFW_KEY_KP_DIVIDE: return 111;
        case GLFW_KEY_KP_MULTIPLY: return 106;
        case GLFW_KEY_KP_SUBTRACT: return 109;
        case GLFW_KEY_KP_ADD: return 107;
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT: return 16;
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL: return 17;
        default: break;
    }
    // F1..F12 give 112..123 (F5 gives 116); keypad 0..9 give 96..105 (keypad 3 gives 99).
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return 96 + (key - GLFW_KEY_KP_0);
    return 0;
}

}  // namespace

// ---- translation ----

int BBGlfwGame::TransKey(int key) {
    // GLFW's codes for digits and letters equal their ASCII characters and pass through unchanged:
    // 'A' is 65 and gives 65.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
    // Codes below 32, such as GLFW's unknown key -1, and above 345 give 0.
    if (key < 32 || key > 345) return 0;
    return TranslateOtherKey(key);
}

int BBGlfwGame::KeyToChar(int key) {
    // Codes 8, 9, 13 and 27 are typed as themselves; 46 is typed as 127.
    switch (key) {
        case 8:
        case 9:
        case 13:
        case 27:
            return key;
        case 46:
            return 127;
        default:
            break;
    }
    // Codes 33..40 and 45 give 65536 plus the code, e.g. 37 gives 65573; every other key types
    // nothing here.
    if ((key >= 33 && key <= 40) || key == 45) return 65536 + key;
    return 0;
}

// ---- callbacks ----

void BBGlfwGame::OnKey(GLFWwindow*, int key, int, int action, int) {
    int code = TransKey(key);
    // Keys without a game code, and any callback before a game object exists, are dropped.
    if (!code || !_glfwGame) return;
    if (action == GLFW_RELEASE) {
        _glfwGame->KeyEvent(c_BBGameEvent::KeyUp, code);
        return;
    }
    // Only press and repeat send KeyDown; any other action value is ignored.
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
    _glfwGame->KeyEvent(c_BBGameEvent::KeyDown, code);
    // Editing keys also type a character, once per press and once per auto-repeat.
    int character = KeyToChar(code);
    if (character) _glfwGame->KeyEvent(c_BBGameEvent::KeyChar, character);
}

void BBGlfwGame::OnChar(GLFWwindow*, unsigned int codepoint) {
    if (_glfwGame) _glfwGame->KeyEvent(c_BBGameEvent::KeyChar, static_cast<int>(codepoint));
}

void BBGlfwGame::OnMouseButton(GLFWwindow* window, int button, int action, int) {
    // Only buttons 0..2 are passed on, as the event data, with the cursor position read at the
    // time of the callback.
    if (button < 0 || button > 2 || !_glfwGame) return;
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    if (action == GLFW_PRESS) {
        _glfwGame->MouseEvent(c_BBGameEvent::MouseDown, button, static_cast<float>(x), static_cast<float>(y));
    } else if (action == GLFW_RELEASE) {
        _glfwGame->MouseEvent(c_BBGameEvent::MouseUp, button, static_cast<float>(x), static_cast<float>(y));
    }
}

void BBGlfwGame::OnCursorPos(GLFWwindow*, double x, double y) {
    // Moves carry -1 as data, since no button is involved.
    if (_glfwGame) _glfwGame->MouseEvent(c_BBGameEvent::MouseMove, -1, static_cast<float>(x), static_cast<float>(y));
}
