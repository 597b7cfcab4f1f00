// score_payload.h -- the plain score payload a game sends: its fields, its text form, and the strict reader
#pragma once

#include <string>
#include <vector>

#include "core/string.h"

// The payload before scrambling, fields ended by "{":
//   <17-digit player id>{<13-character name>{<game, 4 digits>{<version, 4 digits>{<mode, 4 digits>{
//   then, in mode 0 only, per difficulty: <best score>{<scoring events of that game>{
//   and last "TRUV{".
//
//   String FixedDigits(value)                           the last four digits of "0000" + value
//   String FormatPayload(payload)                       the text the game scrambles
//   bool   ParsePayload(text, gameNumber, &payload, &why) strict reading; why names the first fault
//   bool   ReadDigits(field, fewest, most, &value)      field checks the store shares
//   bool   IsPlayerId(text), IsName(text), IsReachable(score)

namespace scores {

// ---- types ----

// Glimmerdeck's difficulties: "Easy", "Normal", "Hard".
constexpr int kDifficulties = 3;
constexpr int kPlayerIdLength = 17;
constexpr int kNameLength = 13;
// The name a player has not entered yet; the game never sends it.
constexpr char kUnenteredName[] = "Enter Name   ";
// Every scoring event pays 5 or 10.
constexpr int kLeastEventPoints = 5;
constexpr int kMostEventPoints = 10;
// Nine digits hold any score a game can reach and keep 10 x events far inside a long long.
constexpr int kMostScoreDigits = 9;

struct DifficultyScore {
    long long best = 0;    // best score on that difficulty, 0 when never played
    long long events = 0;  // scoring events of the game that made it
};

struct ScorePayload {
    String playerId;
    String name;
    int gameNumber = 0;
    int version = 0;
    int mode = 0;                         // 0 sends the scores; any other mode only asks for the tables
    std::vector<DifficultyScore> scores;  // one per difficulty in mode 0, none otherwise
};

// ---- payload text ----

// How the game writes its game number, version and mode, in the payload and in the "Game" query value.
String FixedDigits(int value);

String FormatPayload(const ScorePayload& payload);

// Accepts only what an honest game can send for gameNumber: the exact field layout, digits where numbers
// belong, an entered name, kDifficulties scores in mode 0 and none otherwise, each best a multiple of 5
// between 5 and 10 times its event count.
bool ParsePayload(const String& text, int gameNumber, ScorePayload* payload, std::string* why);

// ---- field checks ----

// Only the digits 0..9, between fewest and most of them.
bool ReadDigits(const String& field, int fewest, int most, long long* value);
bool IsPlayerId(const String& text);
// kNameLength printable ASCII units.
bool IsName(const String& text);
// A best score some game could have made with that many scoring events (0 with 0 is no game at all).
bool IsReachable(const DifficultyScore& score);

}  // namespace scores
