// score_codec.h -- the score exchange's text codec, both directions: key stream, scrambler and query escape tokens
#pragma once

#include "core/string.h"

// The game scrambles its payload and escapes it into a query value; the score service reverses both.
// Everything here is shared by the game's client side and the service so the two cannot drift apart.
//
//   ---- key stream ----
//   bool   BuildKeyStream(keyword, gameNumber, key)   fills key[0..63]; false (key untouched) for an empty
//                                                     keyword or a game number below 1
//   ---- scrambler ----
//   String Scramble(text, key)                        same length; every output unit lies in 32..123
//   bool   Unscramble(scrambled, key, &plain)         the exact inverse for text of units 32..123
//   ---- query escape tokens ----
//   String EscapeForQuery(text)                       "&" -> "*!A!*", ... " " -> "*!U!*"
//   bool   UnescapeQuery(escaped, &text)              the inverse; false when a unit that must travel as a
//                                                     token appears bare

namespace scores {

// ---- constants ----

constexpr int kKeyStreamLength = 64;
// Units 32..123 are the scrambler's alphabet; anything else carries no information through it.
constexpr int kAlphabetFirst = 32;
constexpr int kAlphabetLast = 123;
constexpr int kAlphabetSize = kAlphabetLast - kAlphabetFirst + 1;

// The keyword this game scrambles with.
extern const char16_t kGlimmerdeckKeyword[];

// ---- key stream ----

bool BuildKeyStream(const String& keyword, int gameNumber, int* key);

// ---- scrambler ----

String Scramble(const String& text, const int* key);
// False, with plain left alone, when a unit lies outside 32..123: the scrambler never writes one.
bool Unscramble(const String& scrambled, const int* key, String* plain);

// ---- query escape tokens ----

String EscapeForQuery(const String& text);
bool UnescapeQuery(const String& escaped, String* text);

}  // namespace scores
