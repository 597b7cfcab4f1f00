// string.cpp -- text values: building, searching, splitting and decoding files
#include "core/string.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

// ---- internal helpers ----

namespace {

// Every empty String points at this one zero unit, so units_ is never null and a terminator always
// follows the last unit.
const std::shared_ptr<const char16_t[]>& EmptyBuffer() {
    static const std::shared_ptr<const char16_t[]> empty(new char16_t[1]());
    return empty;
}

// Counts units up to the first zero unit, so the argument must be zero-terminated.
int UnitsLength(const char16_t* units) {
    int length = 0;
    while (units[length]) ++length;
    return length;
}

// Strict UTF-8 as the text loader accepts it: up to three bytes a unit, overlong forms allowed.
bool DecodeUtf8(const unsigned char* bytes, size_t count, std::u16string& out) {
    size_t i = 0;
    while (i < count) {
        unsigned first = bytes[i];
        if (first < 0x80) {
            out.push_back(static_cast<char16_t>(first));
            i += 1;
        } else if ((first & 0xE0) == 0xC0) {
            // The bounds check comes first, so a sequence cut off by the end of the text fails
            // instead of reading past count.
            if (i + 1 >= count || (bytes[i + 1] & 0xC0) != 0x80) return false;
            out.push_back(static_cast<char16_t>(((first & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
        } else if ((first & 0xF0) == 0xE0) {
            if (i + 2 >= count || (bytes[i + 1] & 0xC0) != 0x80 || (bytes[i + 2] & 0xC0) != 0x80) return false;
            // The cast to 16 bits drops the lead's marker bits: E2 82 AC gives 0x2000 | 0x80 |
            // 0x2C = 0x20AC. Encoded surrogates pass through as they are.
            out.push_back(static_cast<char16_t>((first << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)));
            i += 3;
        } else {
            // Four-byte leads and stray continuation bytes fail the whole text.
            return false;
        }
    }
    return true;
}

// A UTF-16 byte-order mark picks big- or little-endian units and drops an odd trailing byte;
// otherwise a UTF-8 mark is skipped and the rest is decoded.
String DecodeText(const unsigned char* bytes, size_t count) {
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        std::u16string units;
        for (size_t i = 2; i + 1 < count; i += 2) units.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
        return String(units.data(), static_cast<int>(units.size()));
    }
    if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::u16string units;
        for (size_t i = 2; i + 1 < count; i += 2) units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return String(units.data(), static_cast<int>(units.size()));
    }
    if (count > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        count -= 3;
    }
    std::u16string units;
    if (!DecodeUtf8(bytes, count, units)) {
        // Invalid UTF-8 anywhere discards the partial result and turns each byte into one unit of
        // the same value, so decoding never fails.
        units.clear();
        for (size_t i = 0; i < count; ++i) units.push_back(bytes[i]);
    }
    return String(units.data(), static_cast<int>(units.size()));
}

// One code unit on its own in one to three bytes.
void AppendUnit(std::string& bytes, unsigned unit) {
    // A surrogate unit gets its own three-byte form, which DecodeUtf8 above reads back unchanged;
    // 0x20AC gives E2 82 AC.
    if (unit < 0x80) {
        bytes.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        bytes.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

// Length of the valid UTF-8 sequence at the start of the bytes, 0 when there is none: no overlong forms, no
// encoded surrogates, nothing past U+10FFFF, so that every accepted sequence is the only encoding of its value.
size_t ValidSequence(const unsigned char* bytes, size_t count, uint32_t* value) {
    unsigned first = bytes[0];
    size_t length;
    uint32_t minimum;
    if (first < 0x80) {
        *value = first;
        return 1;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2, minimum = 0x80, *value = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, *value = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, minimum = 0x10000, *value = first & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the bytes is invalid.
    if (count < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        *value = (*value << 6) | (bytes[i] & 0x3F);
    }
    // Example rejections: E0 80 80 yields 0, below 0x800; F4 90 80 80 yields 0x110000; ED A0 80
    // yields the surrogate 0xD800.
    if (*value < minimum || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

// ---- construction ----

String::String() : buffer_(EmptyBuffer()), units_(buffer_.get()), length_(0) {}

String::String(std::shared_ptr<const char16_t[]> buffer, int length)
    : buffer_(std::move(buffer)), units_(buffer_.get()), length_(length) {}

// Allocates length + 1 units with a zero at the end and hands out the writable start through
// units; the caller fills all length units before the String is used.
String String::Build(int length, char16_t** units) {
    std::shared_ptr<char16_t[]> buffer(new char16_t[length + 1]);
    buffer[length] = 0;
    *units = buffer.get();
    return String(std::shared_ptr<const char16_t[]>(std::move(buffer)), length);
}

String::String(const char16_t* units, int count) : String() {
    // A zero or negative count keeps the shared empty buffer.
    if (count <= 0) return;
    char16_t* out;
    *this = Build(count, &out);
    std::memcpy(out, units, sizeof(char16_t) * count);
}

String::String(const char16_t* zeroTerminated) : String(zeroTerminated, UnitsLength(zeroTerminated)) {}

String::String(const char* bytes) : String(bytes, static_cast<int>(std::strlen(bytes))) {}

String::String(const char* bytes, int count) : String() {
    if (count <= 0) return;
    char16_t* out;
    *this = Build(count, &out);
    // Each byte is widened as unsigned, so 0xE9 becomes U+00E9; the bytes are not decoded as
    // UTF-8.
    for (int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
}

String::String(int value) {
    // 16 bytes hold the longest int text, -2147483648, which is 11 characters plus the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", value);
    *this = String(digits);
}

String String::FromChar(int code) {
    // Only the low 16 bits of code are kept.
    char16_t unit = static_cast<char16_t>(code);
    return String(&unit, 1);
}

String String::FromFloat(double value) {
    char digits[64];
    // Tries precisions 6 to 17 until the text reads back as the same float. 1234567.0 prints as
    // 1.23457e+06 at precision 6, which reads back as 1234570, so precision 7 gives 1234567. A
    // value that never matches, such as NaN, ends with the precision-17 text.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, value);
        if (static_cast<float>(std::strtod(digits, nullptr)) == static_cast<float>(value)) break;
    }
    return String(digits);
}

String String::FromUtf8(const std::string& bytes) {
    // Goes through DecodeText, so byte-order marks and the byte-per-unit fallback apply here too.
    return DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Valid UTF-8 becomes units, with values from U+10000 split into surrogate pairs. Each invalid
// byte becomes one escape unit, which ToPathBytes turns back into that byte; 0xFF becomes U+DCFF.
// ValidSequence rejects encoded surrogates, so no decoded value lands in the escape range.
String String::FromPathBytes(const std::string& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t value = 0;
        size_t length = ValidSequence(bytes + i, text.size() - i, &value);
        if (length == 0) {
            // Only bytes of 0x80 and above can be invalid, so the escapes all lie in U+DC80..U+DCFF.
            units.push_back(static_cast<char16_t>(0xDC00 + bytes[i]));
            i += 1;
        } else if (value >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
            i += length;
        } else {
            units.push_back(static_cast<char16_t>(value));
            i += length;
        }
    }
    return String(units.data(), static_cast<int>(units.size()));
}

String String::Load(FILE* file) {
    std::vector<unsigned char> bytes;
    unsigned char block[4096];
    for (;;) {
        // A short read ends the loop, whether at end of file or on a read error; the file stays
        // open for the caller.
        size_t got = std::fread(block, 1, sizeof block, file);
        bytes.insert(bytes.end(), block, block + got);
        if (got < sizeof block) break;
    }
    return DecodeText(bytes.data(), bytes.size());
}

// ---- reading ----

bool String::operator==(const String& other) const {
    if (length_ != other.length_) return false;
    // Equal lengths and the same buffer match without comparing any units.
    return units_ == other.units_ || std::memcmp(units_, other.units_, sizeof(char16_t) * length_) == 0;
}

// Compares unsigned 16-bit units one by one; when one String is a prefix of the other, the shorter
// sorts first, so ab comes before abc.
bool String::operator<(const String& other) const {
    int shorter = length_ < other.length_ ? length_ : other.length_;
    for (int i = 0; i < shorter; ++i) {
        if (units_[i] != other.units_[i]) return units_[i] < other.units_[i];
    }
    return length_ < other.length_;
}

int String::Find(const String& sub, int start) const {
    // A negative start counts as 0. An empty sub matches at start when start is at most the
    // length, and a start past the end finds nothing.
    if (start < 0) start = 0;
    for (int i = start; i + sub.length_ <= length_; ++i) {
        if (std::memcmp(units_ + i, sub.units_, sizeof(char16_t) * sub.length_) == 0) return i;
    }
    return -1;
}

int String::FindLast(const String& sub) const {
    // Scans from the last position where sub fits back to 0; an empty sub is found at length_.
    for (int i = length_ - sub.length_; i >= 0; --i) {
        if (std::memcmp(units_ + i, sub.units_, sizeof(char16_t) * sub.length_) == 0) return i;
    }
    return -1;
}

bool String::StartsWith(const String& prefix) const {
    return length_ >= prefix.length_ && std::memcmp(units_, prefix.units_, sizeof(char16_t) * prefix.length_) == 0;
}

bool String::EndsWith(const String& suffix) const {
    return length_ >= suffix.length_ &&
           std::memcmp(units_ + length_ - suffix.length_, suffix.units_, sizeof(char16_t) * suffix.length_) == 0;
}

int String::ToInt() const {
    // Only the first 63 units take part, each reduced to its low byte, as a C string would hold them.
    char digits[64];
    int count = length_ < 63 ? length_ : 63;
    for (int i = 0; i < count; ++i) digits[i] = static_cast<char>(units_[i] & 0xFF);
    digits[count] = 0;
    // strtoll stops at the first non-digit and gives 0 when there are no digits, so 42abc reads as
    // 42 and abc as 0. Values beyond 32 bits are clamped, so 99999999999 gives INT32_MAX.
    long long value = std::strtoll(digits, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

double String::ToFloat() const {
    // Goes through ToNarrow, so each unit counts only by its low byte.
    return std::strtod(ToNarrow().c_str(), nullptr);
}

// ---- new values ----

String String::operator+(const String& other) const {
    // An empty side returns the other String itself, sharing its buffer.
    if (length_ == 0) return other;
    if (other.length_ == 0) return *this;
    char16_t* out;
    String joined = Build(length_ + other.length_, &out);
    std::memcpy(out, units_, sizeof(char16_t) * length_);
    std::memcpy(out + length_, other.units_, sizeof(char16_t) * other.length_);
    return joined;
}

// Negative bounds count from the end: on hello, Slice(-3, -1) has from 2 and to 4, giving ll. A to
// that is still negative after the shift, or not past from, gives the empty String.
String String::Slice(int from, int to) const {
    int n = length_;
    if (from < 0) {
        from += n;
        if (from < 0) from = 0;
    } else if (from > n) {
        from = n;
    }
    if (to < 0) {
        to += n;
    } else if (to > n) {
        to = n;
    }
    if (to <= from) return String();
    // The full range returns this String, sharing its buffer.
    if (from == 0 && to == n) return *this;
    return String(units_ + from, to - from);
}

String String::ToLower() const {
    char16_t* out;
    if (length_ == 0) return *this;
    String lowered = Build(length_, &out);
    // Each unit goes through towlower on its own, so the result follows the C library's current
    // locale.
    for (int i = 0; i < length_; ++i) out[i] = static_cast<char16_t>(std::towlower(units_[i]));
    return lowered;
}

String String::ToUpper() const {
    char16_t* out;
    if (length_ == 0) return *this;
    String raised = Build(length_, &out);
    for (int i = 0; i < length_; ++i) out[i] = static_cast<char16_t>(std::towupper(units_[i]));
    return raised;
}

String String::Trim() const {
    // Every unit at or below 32 (space and the control characters) is trimmed from both ends.
    int from = 0, to = length_;
    while (from < to && units_[from] <= 32) ++from;
    while (to > from && units_[to - 1] <= 32) --to;
    return Slice(from, to);
}

Array<String> String::Split(const String& separator) const {
    // An empty separator splits the text into one-unit pieces.
    if (separator.length_ == 0) {
        Array<String> units(length_);
        for (int i = 0; i < length_; ++i) units[i] = FromChar(units_[i]);
        return units;
    }
    int occurrences = 0;
    // Occurrences are counted first to size the array, and each search starts past the last match,
    // so matches never overlap: a,,b split on a comma has 2, giving a, an empty piece and b.
    for (int at = Find(separator); at >= 0; at = Find(separator, at + separator.length_)) ++occurrences;
    Array<String> pieces(occurrences + 1);
    if (occurrences == 0) {
        pieces[0] = *this;
        return pieces;
    }
    int start = 0;
    for (int piece = 0; piece < occurrences; ++piece) {
        int at = Find(separator, start);
        pieces[piece] = Slice(start, at);
        start = at + separator.length_;
    }
    // What follows the last separator is the final piece, which is empty when the text ends with a
    // separator.
    pieces[occurrences] = Slice(start);
    return pieces;
}

// This String is the separator: joining a, bc and d with - gives total 1 * 2 + 4 = 6 and the text
// a-bc-d.
String String::Join(const Array<String>& pieces) const {
    int count = pieces.Length();
    if (count == 0) return String();
    // A single piece comes back as it is, without the separator.
    if (count == 1) return pieces[0];
    int total = length_ * (count - 1);
    for (const String& piece : pieces) total += piece.length_;
    if (total == 0) return String();
    char16_t* out;
    String joined = Build(total, &out);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            std::memcpy(out, units_, sizeof(char16_t) * length_);
            out += length_;
        }
        std::memcpy(out, pieces[i].units_, sizeof(char16_t) * pieces[i].length_);
        out += pieces[i].length_;
    }
    return joined;
}

String String::Replace(const String& find, const String& replacement) const {
    if (find.length_ == 0) return *this;
    int occurrences = 0;
    // Matches are counted left to right without overlap: in aaa, replacing aa with b finds one
    // match, total 3 + 1 * (1 - 2) = 2, giving ba.
    for (int at = Find(find); at >= 0; at = Find(find, at + find.length_)) ++occurrences;
    if (occurrences == 0) return *this;
    int total = length_ + occurrences * (replacement.length_ - find.length_);
    // Removing every unit gives the shared empty String.
    if (total == 0) return String();
    char16_t* out;
    String replaced = Build(total, &out);
    int start = 0;
    for (int at = Find(find); at >= 0; at = Find(find, start)) {
        std::memcpy(out, units_ + start, sizeof(char16_t) * (at - start));
        out += at - start;
        std::memcpy(out, replacement.units_, sizeof(char16_t) * replacement.length_);
        out += replacement.length_;
        start = at + find.length_;
    }
    std::memcpy(out, units_ + start, sizeof(char16_t) * (length_ - start));
    return replaced;
}

// ---- conversion out ----

std::string String::ToUtf8() const {
    std::string bytes;
    bytes.reserve(length_);
    // Each unit is encoded alone, so a surrogate pair becomes two three-byte sequences, which
    // DecodeUtf8 reads back as the same pair; reserving length_ is only a lower bound.
    for (int i = 0; i < length_; ++i) AppendUnit(bytes, units_[i]);
    return bytes;
}

std::string String::ToPathBytes() const {
    std::string bytes;
    bytes.reserve(length_);
    for (int i = 0; i < length_; ++i) {
        unsigned unit = units_[i];
        unsigned next = i + 1 < length_ ? units_[i + 1] : 0;
        // A well-formed pair becomes one four-byte sequence: D83D DE00 gives 0x1F600, written as
        // F0 9F 98 80.
        if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            uint32_t value = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
            bytes.push_back(static_cast<char>(0xF0 | (value >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes.push_back(static_cast<char>(unit - 0xDC00));
        } else {
            AppendUnit(bytes, unit);
        }
    }
    return bytes;
}

std::string String::ToNarrow() const {
    std::string bytes(length_, '\0');
    // Units above 0xFF lose their high byte, so U+20AC becomes 0xAC.
    for (int i = 0; i < length_; ++i) bytes[i] = static_cast<char>(units_[i] & 0xFF);
    return bytes;
}

// The C-string side is widened byte by byte through String(const char*), not decoded as UTF-8.
String operator+(const char16_t* left, const String& right) { return String(left) + right; }

String operator+(const char* left, const String& right) { return String(left) + right; }
