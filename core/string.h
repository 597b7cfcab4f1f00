// string.h -- immutable text of 16-bit code units, shared by reference
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/array.h"

class String {
public:
    // ---- construction ----
    String();                                         // the shared empty string
    String(const char16_t* units, int count);         // those code units
    String(const char16_t* zeroTerminated);           // a u"..." literal
    String(const char* bytes);                        // one unit per byte; callers pass ASCII
    String(const char* bytes, int count);
    explicit String(int value);                       // decimal, as "%i" prints it
    static String FromChar(int code);                 // a one-unit string
    static String FromFloat(double value);            // shortest decimal that reads back as the same float
    static String FromUtf8(const std::string& bytes); // strict UTF-8 with the one-byte-per-unit fallback
    static String Load(FILE* file);                   // whole file: byte-order marks, UTF-8, fallback
    // A name from the operating system, any bytes at all: strict UTF-8 with surrogate pairs, and each byte that is
    // not part of valid UTF-8 as the unit U+DC00 + byte, so that ToPathBytes gives back the very same bytes.
    static String FromPathBytes(const std::string& bytes);

    // ---- reading ----
    int Length() const { return length_; }
    int operator[](int index) const { return units_[index]; }
    const char16_t* Data() const { return units_; }

    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator<(const String& other) const;         // code-unit order, for sorted containers

    int Find(const String& sub, int start = 0) const;
    int FindLast(const String& sub) const;
    bool Contains(const String& sub) const { return Find(sub) >= 0; }
    bool StartsWith(const String& prefix) const;
    bool EndsWith(const String& suffix) const;
    int ToInt() const;
    double ToFloat() const;

    // ---- new values ----
    String operator+(const String& other) const;
    String& operator+=(const String& other) { return *this = *this + other; }
    String Slice(int from) const { return Slice(from, length_); }
    String Slice(int from, int to) const;
    String ToLower() const;
    String ToUpper() const;
    String Trim() const;
    Array<String> Split(const String& separator) const;
    String Join(const Array<String>& pieces) const;
    String Replace(const String& find, const String& replacement) const;

    // ---- conversion out ----
    // Each code unit encoded on its own in one to three bytes (surrogates are not paired).
    std::string ToUtf8() const;
    // A name for the operating system: the inverse of FromPathBytes (pairs as four bytes, U+DC80..U+DCFF alone as
    // the byte they stand for); any other lone surrogate in three bytes as ToUtf8 does.
    std::string ToPathBytes() const;
    // Each code unit's low byte.
    std::string ToNarrow() const;

    // True when both share one buffer: operations that return an operand unchanged keep it shared.
    bool SameBuffer(const String& other) const { return units_ == other.units_; }

private:
    String(std::shared_ptr<const char16_t[]> buffer, int length);
    static String Build(int length, char16_t** units);

    std::shared_ptr<const char16_t[]> buffer_;
    const char16_t* units_;
    int length_;
};

String operator+(const char16_t* left, const String& right);
String operator+(const char* left, const String& right);
