// framework_settings_test.cpp -- the settings record through the real state file: round trip, every check and
// fallback, hostile files, and the player's name and identifier
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/truv.h"
#include "runtime/app.h"
#include "runtime/glfw_game.h"

namespace {

constexpr int kGame = 4127;
constexpr int kFirstScoreField = 222;

std::string ReadState() {
    std::ifstream in(".velkorstate", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteState(const std::string& bytes) { std::ofstream(".velkorstate", std::ios::binary) << bytes; }

std::vector<std::string> SplitFields(const std::string& record) {
    std::vector<std::string> fields;
    std::stringstream in(record);
    std::string field;
    while (std::getline(in, field, '|')) fields.push_back(field);
    return fields;
}

std::string JoinFields(const std::vector<std::string>& fields) {
    std::string record;
    for (const std::string& field : fields) record += field + "|";
    return record;
}

// Field index of score entry m: after the 222 leading fields, one check field follows every 32 scores.
int ScoreField(int m) { return kFirstScoreField + m + m / 32; }

// ---- fixture ----

// A real game object for the state file and the clock, in a fresh current directory.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim_settings_XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        game = std::make_unique<BBGlfwGame>();
        bb_app__game = game.get();
        bb_truv_TRUV_GameNum = kGame;
        bb_truv_isOuya = 0;
        FillEverything(0);
    }
    void TearDown() override {
        bb_app__game = nullptr;
        game.reset();
        std::remove((folder + "/.velkorstate").c_str());
        rmdir(folder.c_str());
    }

    // Distinct values everywhere (shifted by `salt`), except the entries a load cleans up on purpose.
    static void FillEverything(int salt) {
        for (int i = 0; i < 256; i++) bb_truv_TRUV_Set[i] = i * 3 + 1 + salt;
        bb_truv_TRUV_Set[21] = 0;
        bb_truv_TRUV_Set[23] = 0;
        for (int i = 0; i < 16; i++) bb_truv_TRUV_Username[i] = (i * 7 + salt) % 95;
        bb_truv_TRUV_UserIDA = 20260102 + salt;
        bb_truv_TRUV_UserIDB = 123456789 + salt;
        for (int m = 0; m < 10000; m++) bb_truv_TRUV_Score[m] = (m * 37 + salt) % 5000 - (m % 7 == 0 ? 100 : 0);
    }

    static void ExpectDefaults() {
        EXPECT_EQ(bb_truv_TRUV_Set[0], 7);
        EXPECT_EQ(bb_truv_TRUV_Set[1], 7);
        EXPECT_EQ(bb_truv_TRUV_Set[11], 1);
        EXPECT_EQ(bb_truv_TRUV_Set[12], 1);
        EXPECT_EQ(bb_truv_TRUV_Set[21], 0);
        EXPECT_EQ(bb_truv_TRUV_Set[22], 0);
    }

    static void ExpectFreshIdentity() {
        Array<int> date = bb_app_GetDate2();
        EXPECT_EQ(bb_truv_TRUV_UserIDA, date[0] * 10000 + date[1] * 100 + date[2]);
        EXPECT_EQ(bb_truv_MyUserID().Length(), 17);
    }

    std::string folder;
    std::unique_ptr<BBGlfwGame> game;
};

}  // namespace

// ---- the round trip ----

TEST_F(SettingsTest, RecordWrittenAndReadBackRestoresEverything) {
    bb_truv_Save();
    std::string record = ReadState();
    EXPECT_EQ(record.rfind("TRUV_v2.0|", 0), 0u);
    EXPECT_EQ(record.back(), '|');
    EXPECT_EQ(SplitFields(record).size(), size_t(kFirstScoreField + 10000 + 312));

    FillEverything(11);
    bb_truv_Load();

    FillEverything(0);
    Array<int> expected = bb_truv_TRUV_Set;
    bb_truv_Load();
    for (int i = 0; i <= 200; i++) {
        int want = i == 6 ? kGame : i * 3 + 1;
        if (i == 21 || i == 23) want = 0;
        EXPECT_EQ(bb_truv_TRUV_Set[i], want) << "setting " << i;
    }
    for (int i = 0; i < 16; i++) EXPECT_EQ(bb_truv_TRUV_Username[i], (i * 7) % 95) << "name " << i;
    EXPECT_EQ(bb_truv_TRUV_UserIDA, 20260102);
    EXPECT_EQ(bb_truv_TRUV_UserIDB, 123456789);
    int wrong = 0;
    for (int m = 0; m < 10000; m++) wrong += bb_truv_TRUV_Score[m] != (m * 37) % 5000 - (m % 7 == 0 ? 100 : 0);
    EXPECT_EQ(wrong, 0);
}

// ---- the score checks ----

TEST_F(SettingsTest, ChangedScoreDigitClearsExactlyItsBlock) {
    struct Case {
        int entry;
        int firstCleared, lastCleared;  // -1: nothing cleared, only the entry itself changes
    };
    const Case cases[] = {{0, 0, 31}, {40, 32, 63}, {9983, 9952, 9983}, {9990, -1, -1}, {9999, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        FillEverything(0);
        bb_truv_TRUV_Score[c.entry] = 1234;
        bb_truv_Save();
        std::vector<std::string> fields = SplitFields(ReadState());
        ASSERT_EQ(fields[ScoreField(c.entry)], "1234");
        fields[ScoreField(c.entry)] = "1235";
        WriteState(JoinFields(fields));

        FillEverything(5);
        bb_truv_Load();
        for (int m = 0; m < 10000; m++) {
            int want = (m * 37) % 5000 - (m % 7 == 0 ? 100 : 0);
            if (m == c.entry) want = c.firstCleared < 0 ? 1235 : 0;
            if (m >= c.firstCleared && m <= c.lastCleared) want = 0;
            if (bb_truv_TRUV_Score[m] != want) {
                ADD_FAILURE() << "score " << m << " is " << bb_truv_TRUV_Score[m] << ", expected " << want;
                break;
            }
        }
    }
}

TEST_F(SettingsTest, RecordCutShortLeavesMissingScoresAndClearsTheUnvouchedBlock) {
    bb_truv_Save();
    std::vector<std::string> fields = SplitFields(ReadState());
    fields.resize(ScoreField(40) + 1);  // scores 0..40 present: block 0 whole, block 1 begun without its check
    WriteState(JoinFields(fields));
    FillEverything(3);
    bb_truv_Load();
    EXPECT_EQ(bb_truv_TRUV_Score[5], (5 * 37) % 5000);
    EXPECT_EQ(bb_truv_TRUV_Score[32], 0);
    EXPECT_EQ(bb_truv_TRUV_Score[40], 0);
    EXPECT_EQ(bb_truv_TRUV_Score[100], (100 * 37 + 3) % 5000);  // never in the file: left as it was
}

// ---- settings, foreign records and identity ----

TEST_F(SettingsTest, BadSettingsCheckRestoresTheSixDefaultsOnly) {
    bb_truv_Save();
    std::vector<std::string> fields = SplitFields(ReadState());
    fields[202] = std::to_string(std::stoi(fields[202]) + 1);
    WriteState(JoinFields(fields));
    FillEverything(9);
    bb_truv_Load();
    ExpectDefaults();
    EXPECT_EQ(bb_truv_TRUV_Set[50], 151);  // the other entries stay as loaded
    EXPECT_EQ(bb_truv_TRUV_UserIDA, 20260102);  // name, identity and scores are still read
    EXPECT_EQ(bb_truv_TRUV_Score[1], 37);
}

TEST_F(SettingsTest, RecordEndingAfterTheSettingsFailsTheirCheckButOneEndingAfterTheCheckPasses) {
    struct Case {
        int fields;  // kept from the front of a whole record, each still ended by its "|"
        bool defaults;
    };
    // The empty field after the last "|" stands where the check would be: it reads as 0.
    const Case cases[] = {{202, true}, {203, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        FillEverything(0);
        bb_truv_Save();
        std::vector<std::string> fields = SplitFields(ReadState());
        ASSERT_NE(fields[202], "0");
        fields.resize(c.fields);
        WriteState(JoinFields(fields));
        FillEverything(9);
        bb_truv_Load();
        if (c.defaults) {
            ExpectDefaults();
        } else {
            EXPECT_EQ(bb_truv_TRUV_Set[0], 1);
            EXPECT_EQ(bb_truv_TRUV_Set[12], 37);
        }
        EXPECT_EQ(bb_truv_TRUV_Set[50], 151);  // the other entries stay as loaded
        EXPECT_EQ(bb_truv_TRUV_Set[6], kGame);
    }
}

TEST_F(SettingsTest, RecordOfAnotherGameKeepsDefaultNameAndScores) {
    bb_truv_TRUV_GameNum = 1111;
    bb_truv_Save();
    bb_truv_TRUV_GameNum = kGame;
    for (int m = 0; m < 10000; m++) bb_truv_TRUV_Score[m] = 0;
    for (int i = 0; i < 16; i++) bb_truv_TRUV_Username[i] = 0;
    bb_truv_Load();
    ExpectDefaults();
    EXPECT_EQ(bb_truv_MyName(), String("Enter Name   "));
    ExpectFreshIdentity();
    int nonZero = 0;
    for (int m = 0; m < 10000; m++) nonZero += bb_truv_TRUV_Score[m] != 0;
    EXPECT_EQ(nonZero, 0);
}

TEST_F(SettingsTest, BadIdentityCheckMakesANewIdentityButKeepsTheName) {
    bb_truv_Save();
    std::vector<std::string> fields = SplitFields(ReadState());
    fields[220] = "42";
    WriteState(JoinFields(fields));
    bb_truv_Load();
    ExpectFreshIdentity();
    EXPECT_NE(bb_truv_TRUV_UserIDA, 20260102);
    EXPECT_EQ(bb_truv_TRUV_Score[1], 37);
}

// ---- hostile and damaged files ----

TEST_F(SettingsTest, DamagedOrEmptyStateFilesStartWithDefaults) {
    const std::string huge(5000, '9');
    const std::vector<std::string> files = {
        "",
        "|||||",
        "TRUV_v2.0",
        "TRUV_v2.0|",
        "TRUV_v1.0|7|7|",
        "garbage\n\x01\x02\xff\xfe",
        "TRUV_v2.0|" + huge + "|-" + huge + "|||",
        "TRUV_v2.0|" + std::string(300, '|'),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 40));
        WriteState(file);
        FillEverything(1);
        bb_truv_Load();
        ExpectDefaults();
        ExpectFreshIdentity();
    }
    std::remove(".velkorstate");
    bb_truv_Load();
    ExpectDefaults();
    ExpectFreshIdentity();
}

// A record past 1 MiB (here a good one with a megabyte of empty fields after it) or a state file that never ends
// is damaged: defaults and a new identity, at once and without taking memory; the file stays until the next save
// writes a good record in its place.
TEST_F(SettingsTest, OversizedOrEndlessStateFileStartsWithDefaultsAndStaysUntilTheNextSave) {
    bb_truv_Save();
    const std::string oversized = ReadState() + std::string(size_t{1} << 20, '|');
    const std::vector<std::string> files = {oversized, std::string(size_t{64} << 20, '|')};
    for (const std::string& file : files) {
        SCOPED_TRACE(file.size());
        WriteState(file);
        FillEverything(1);
        bb_truv_Load();
        ExpectDefaults();
        ExpectFreshIdentity();
        EXPECT_TRUE(ReadState() == file) << "the damaged file was changed";

        bb_truv_Save();
        std::string record = ReadState();
        EXPECT_EQ(record.rfind("TRUV_v2.0|", 0), 0u);
        EXPECT_LT(record.size(), size_t{1} << 20);
    }

    std::remove(".velkorstate");
    ASSERT_EQ(symlink("/dev/zero", ".velkorstate"), 0);
    FillEverything(1);
    bb_truv_Load();
    ExpectDefaults();
    ExpectFreshIdentity();
    std::remove(".velkorstate");
}

TEST_F(SettingsTest, TamperedButConsistentRecordStaysInRange) {
    // A hand-made record with valid checks but values no screen would set.
    bb_truv_TRUV_Set[21] = -1000;  // an overscan that would blow the picture up
    bb_truv_TRUV_Set[23] = 1;
    bb_truv_TRUV_Set[22] = 1;
    for (int i = 0; i < 16; i++) bb_truv_TRUV_Username[i] = i % 2 ? 2147483647 : -2147483647 - 1;
    bb_truv_TRUV_UserIDA = -5;
    bb_truv_TRUV_UserIDB = -2147483647 - 1;
    bb_truv_Save();
    bb_truv_Load();
    EXPECT_EQ(bb_truv_TRUV_Set[21], 0);
    EXPECT_EQ(bb_truv_TRUV_Set[23], 0);
    EXPECT_EQ(bb_truv_TRUV_ScreenshotMode, 0);
    EXPECT_EQ(bb_truv_TRUV_DebugMode, 1);
    EXPECT_EQ(bb_truv_MyName(), String("             "));
    String id = bb_truv_MyUserID();
    ASSERT_EQ(id.Length(), 17);
    for (int i = 0; i < 17; i++) EXPECT_TRUE(id[i] >= '0' && id[i] <= '9') << id.ToUtf8();
}

// ---- the player ----

TEST_F(SettingsTest, NameIsThirteenCharactersAndTheDefaultAsksForOne) {
    struct Case {
        std::string stored;  // characters of the name entries, the rest 0
        std::string shown;
    };
    const Case cases[] = {
        {"Name", "Enter Name   "},
        {"", "             "},
        {"Ann", "Ann          "},
        {"Names", "Names        "},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM"},
        {"A B", "A B          "},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 16; i++) bb_truv_TRUV_Username[i] = i < int(c.stored.size()) ? c.stored[i] - 32 : 0;
        EXPECT_EQ(bb_truv_MyName(), String(c.shown.c_str())) << c.stored;
    }
    bb_truv_NewUser();
    EXPECT_EQ(bb_truv_MyName(), String("Enter Name   "));
}

TEST_F(SettingsTest, UserIDIsSeventeenDigits) {
    struct Case {
        int a, b;
        const char* id;
    };
    const Case cases[] = {
        {20260102, 42, "20260102000000042"},
        {123456789, 987654321, "23456789987654321"},
        {0, 0, "00000000000000000"},
        {7, 2147483647, "00000007147483647"},
    };
    for (const Case& c : cases) {
        bb_truv_TRUV_UserIDA = c.a;
        bb_truv_TRUV_UserIDB = c.b;
        EXPECT_EQ(bb_truv_MyUserID(), String(c.id));
    }
}

TEST_F(SettingsTest, NewUserAddsTimeOfDayToTheSecondHalf) {
    bb_truv_TRUV_UserIDB = 5;
    bb_truv_NewUser();
    Array<int> date = bb_app_GetDate2();
    int part = bb_truv_TRUV_UserIDB - 5;
    EXPECT_EQ(part / 10000000, date[3] % 100);
    EXPECT_LT(part % 1000, 1000);
    EXPECT_EQ(bb_truv_TRUV_Username[0], 'N' - 32);
    EXPECT_EQ(bb_truv_TRUV_Username[3], 'e' - 32);
}
