// strings.cpp -- left, right and right-aligned pieces of text for scores and names
#include "framework/strings.h"

// ---- internal helpers ----

namespace {

// The last count characters; a negative count gives nothing rather than counting from the other end.
String LastCharacters(const String& text, int count) {
    if (count <= 0) return String();
    if (count >= text.Length()) return text;
    return text.Slice(text.Length() - count);
}

}  // namespace

// ---- text helpers ----

String bb_truv_Left(String text, int count) {
    if (count <= 0) return String();
    if (count >= text.Length()) return text;
    return text.Slice(0, count);
}

String bb_truv_Right(String text, int count) { return LastCharacters(text, count); }

String bb_truv_rstr(String text, int count, String pad) {
    String padded = text;
    for (int copy = 0; copy < 24; copy++) padded = pad + padded;
    return LastCharacters(padded, count);
}
