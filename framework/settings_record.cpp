// settings_record.cpp -- the one checked text record of settings, name, identity and local scores
#include <cstdint>
#include <string>

#include "framework/settings.h"
#include "framework/state.h"
#include "game/random.h"
#include "runtime/app.h"

// ---- internal helpers ----

namespace {

const char kHeader[] = "TRUV_v2.0";
constexpr int kStoredSettings = 201;   // entries 0..200
constexpr int kNameLength = 16;
constexpr int kShownNameLength = 13;
constexpr int kScores = 10000;
constexpr int kScoreBlock = 32;        // a check field follows every 32nd score
constexpr int kWriterSetting = 6;      // the game number of the program that wrote the record
constexpr int kOverscanSetting = 21;
constexpr int kStatisticsSetting = 22;
constexpr int kScreenshotSetting = 23;

// Field indices of the record.
constexpr int kSettingsField = 1;
constexpr int kSettingsCheckField = 202;
constexpr int kNameField = 203;
constexpr int kUserIDAField = 219;
constexpr int kUserIDBField = 220;
constexpr int kIdentityCheckField = 221;
constexpr int kScoreField = 222;

// Running checks in wide arithmetic: any stored value may be summed without overflow, and a modulus of 0 (a
// game number no real game has) cannot divide by zero.
class Check {
public:
    explicit Check(int64_t modulus) : modulus_(modulus == 0 ? 1 : modulus) {}
    void Add(int64_t value) { sum_ = (sum_ + value) % modulus_; }
    int Value() const { return static_cast<int>(sum_); }
    void Restart() { sum_ = 0; }

private:
    int64_t modulus_;
    int64_t sum_ = 0;
};

Check SettingsCheck() { return Check(int64_t{bb_truv_TRUV_GameNum} + 1000); }
Check ScoreCheck() { return Check(23 * int64_t{bb_truv_TRUV_GameNum} + 1237); }

// The score check mixes in each entry's position and the game number.
void AddScore(Check& check, int index, int score) {
    check.Add(int64_t{index} + 1 + score + bb_truv_TRUV_GameNum);
}

// C atoi over at most the first 63 characters: blanks, an optional sign, digits; the value saturates at the
// int range instead of overflowing.
int FieldValue(const String& field) {
    int length = field.Length() < 63 ? field.Length() : 63;
    int at = 0;
    while (at < length && (field[at] == ' ' || (field[at] >= '\t' && field[at] <= '\r'))) at++;
    bool negative = false;
    if (at < length && (field[at] == '+' || field[at] == '-')) negative = field[at++] == '-';
    int64_t value = 0;
    for (; at < length && field[at] >= '0' && field[at] <= '9'; at++) {
        value = value * 10 + (field[at] - '0');
        if (value > INT32_MAX) {
            value = int64_t{INT32_MAX} + 1;
            break;
        }
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int>(value);
}

void Append(std::string& record, int64_t value) {
    record += std::to_string(value);
    record += '|';
}

// Reads the scores from kScoreField on; a block whose check differs is cleared, and so is a block cut short
// before its check, since nothing vouches for the entries it did bring.
void LoadScores(const Array<String>& fields) {
    const Array<int>& scores = bb_truv_TRUV_Score;
    Check check = ScoreCheck();
    int field = kScoreField;
    bool blockRead = false;
    for (int m = 0; m < kScores; m++) {
        if (field < fields.Length()) {
            scores[m] = FieldValue(fields[field++]);
            blockRead = true;
        }
        AddScore(check, m, scores[m]);
        if (m % kScoreBlock != kScoreBlock - 1) continue;
        bool vouched = field < fields.Length() && FieldValue(fields[field]) == check.Value();
        if (field < fields.Length()) field++;
        if (blockRead && !vouched) {
            for (int e = m - kScoreBlock + 1; e <= m; e++) scores[e] = 0;
        }
        check.Restart();
        blockRead = false;
    }
}

// Reads name and identity; a differing identity check, or no first half, makes a new identity.
void LoadIdentity(const Array<String>& fields) {
    Check check = SettingsCheck();
    for (int i = 0; i < kNameLength && kNameField + i < fields.Length(); i++) {
        bb_truv_TRUV_Username[i] = FieldValue(fields[kNameField + i]);
        check.Add(bb_truv_TRUV_Username[i]);
    }
    if (kUserIDAField < fields.Length()) bb_truv_TRUV_UserIDA = FieldValue(fields[kUserIDAField]);
    if (kUserIDBField < fields.Length()) bb_truv_TRUV_UserIDB = FieldValue(fields[kUserIDBField]);
    check.Add(bb_truv_TRUV_UserIDA);
    check.Add(bb_truv_TRUV_UserIDB);
    if (kIdentityCheckField < fields.Length() && FieldValue(fields[kIdentityCheckField]) != check.Value()) {
        bb_truv_TRUV_UserIDA = 0;
        bb_truv_TRUV_UserIDB = 0;
        bb_truv_NewUser();
    }
    if (bb_truv_TRUV_UserIDA == 0) bb_truv_NewUser();
}

// The last `count` decimal digits of a value's magnitude, zero-padded.
String LastDigits(int value, int count) {
    int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    std::string digits = std::string(17, '0') + std::to_string(magnitude);
    digits = digits.substr(digits.size() - count);
    return String(digits.c_str());
}

}  // namespace

// ---- the record ----

int bb_truv_Save() {
    const Array<int>& settings = bb_truv_TRUV_Set;
    settings[kWriterSetting] = bb_truv_TRUV_GameNum;
    std::string record = std::string(kHeader) + "|";
    record.reserve(12 * (kScoreField + kScores + kScores / kScoreBlock));

    Check settingsCheck = SettingsCheck();
    for (int i = 0; i < kStoredSettings; i++) {
        Append(record, settings[i]);
        settingsCheck.Add(settings[i]);
    }
    Append(record, settingsCheck.Value());

    Check identityCheck = SettingsCheck();
    for (int i = 0; i < kNameLength; i++) {
        Append(record, bb_truv_TRUV_Username[i]);
        identityCheck.Add(bb_truv_TRUV_Username[i]);
    }
    Append(record, bb_truv_TRUV_UserIDA);
    Append(record, bb_truv_TRUV_UserIDB);
    identityCheck.Add(bb_truv_TRUV_UserIDA);
    identityCheck.Add(bb_truv_TRUV_UserIDB);
    Append(record, identityCheck.Value());

    Check scoreCheck = ScoreCheck();
    for (int m = 0; m < kScores; m++) {
        Append(record, bb_truv_TRUV_Score[m]);
        AddScore(scoreCheck, m, bb_truv_TRUV_Score[m]);
        if (m % kScoreBlock == kScoreBlock - 1) {
            Append(record, scoreCheck.Value());
            scoreCheck.Restart();
        }
    }
    bb_app_SaveState(String(record.c_str(), static_cast<int>(record.size())));
    return 0;
}

int bb_truv_Load() {
    // The "|" that ends the record leaves an empty field behind, and it is read like any other: a record cut off
    // right after its settings (a write that stopped early) has that empty field where the check belongs, which
    // reads as 0 and so does not vouch for them.
    Array<String> fields = bb_app_LoadState().Split(String("|"));
    bb_truv_SetDefaults();
    bb_truv_TRUV_UserIDA = 0;
    bb_truv_NewUser();
    if (fields.Length() == 0 || fields[0] != String(kHeader)) return 0;

    const Array<int>& settings = bb_truv_TRUV_Set;
    Check check = SettingsCheck();
    for (int i = 0; i < kStoredSettings && kSettingsField + i < fields.Length(); i++) {
        settings[i] = FieldValue(fields[kSettingsField + i]);
        check.Add(settings[i]);
    }
    if (kSettingsCheckField < fields.Length() && FieldValue(fields[kSettingsCheckField]) != check.Value()) {
        bb_truv_SetDefaults();
    }
    if (settings[kWriterSetting] != bb_truv_TRUV_GameNum) {
        bb_truv_SetDefaults();
        return 0;
    }

    LoadIdentity(fields);

    // Overscan only means something on a television console; a stored value out of range there would shrink
    // or blow up the whole picture.
    int& overscan = settings[kOverscanSetting];
    if (bb_truv_isOuya == 0) overscan = 0;
    else if (overscan < 0 || overscan > 10) overscan = 5;
    settings[kScreenshotSetting] = 0;
    bb_truv_TRUV_ScreenshotMode = 0;
    bb_truv_TRUV_DebugMode = settings[kStatisticsSetting];

    LoadScores(fields);
    return 0;
}

int bb_truv_SetDefaults() {
    const Array<int>& settings = bb_truv_TRUV_Set;
    bool console = bb_truv_isOuya == 1;
    settings[0] = 7;
    settings[1] = 7;
    settings[11] = console ? 0 : 1;
    settings[12] = console ? 0 : 1;
    settings[kOverscanSetting] = console ? 5 : 0;
    settings[kStatisticsSetting] = 0;
    return 0;
}

// ---- the player ----

int bb_truv_NewUser() {
    const int name[] = {'N' - 32, 'a' - 32, 'm' - 32, 'e' - 32};
    for (int i = 0; i < 4; i++) bb_truv_TRUV_Username[i] = name[i];

    bb_truv_SeedRnd(bb_app_Millisecs());
    Array<int> date = bb_app_GetDate2();
    int day = date[2] % 100, hour = date[3] % 100, minute = date[4] % 100, second = date[5] % 100;
    bb_truv_TRUV_UserIDA = date[0] * 10000 + date[1] * 100 + day;
    uint32_t part = static_cast<uint32_t>(hour * 10000000 + minute * 100000 + second * 1000) +
                    static_cast<uint32_t>(static_cast<int>(bb_random_Rnd() * 999.99f));
    // Added to what was there; wraps rather than overflowing when an old half was already large.
    bb_truv_TRUV_UserIDB = static_cast<int>(static_cast<uint32_t>(bb_truv_TRUV_UserIDB) + part);
    return 0;
}

String bb_truv_MyName() {
    std::string name;
    for (int i = 0; i < kShownNameLength; i++) {
        int64_t code = int64_t{bb_truv_TRUV_Username[i]} + 32;
        // A stored value that is no printable character reads as a space.
        name += code >= 32 && code <= 126 ? static_cast<char>(code) : ' ';
    }
    size_t first = name.find_first_not_of(' ');
    size_t last = name.find_last_not_of(' ');
    if (first != std::string::npos && name.substr(first, last - first + 1) == "Name") {
        name = "Enter Name";
        name.resize(kShownNameLength, ' ');
    }
    return String(name.c_str());
}

String bb_truv_MyUserID() {
    return LastDigits(bb_truv_TRUV_UserIDA, 8) + LastDigits(bb_truv_TRUV_UserIDB, 9);
}
