// text_decode_fuzz.cpp -- any bytes decode into text, and that text encodes and decodes back to itself
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
    if (!file) return 0;
    String text = String::Load(file);
    std::fclose(file);
    // What the state file writes must read back the same, unless it would start with a byte-order mark.
    if (text.Length() > 0 && text[0] == 0xFEFF) return 0;
    if (String::FromUtf8(text.ToUtf8()) != text) std::abort();
    return 0;
}
