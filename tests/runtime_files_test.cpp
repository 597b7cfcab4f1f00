// Game paths, whole-file loading, the sound reader's int reader and the state file, which survives failed saves.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/files.h"
#include "runtime/glfw_game.h"

namespace {

// ---- helpers ----

std::string ExecutableDir() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, length > 0 ? static_cast<size_t>(length) : 0);
    return exe.substr(0, exe.rfind('/'));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// A fresh folder per test that is also the current directory while the test runs.
class InFreshFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim_files_XXXXXX";
        folder = mkdtemp(pattern);
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        previousDir = previous;
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }

    void TearDown() override {
        ASSERT_EQ(chdir(previousDir.c_str()), 0);
        std::system(("chmod -R u+w '" + folder + "' && rm -rf '" + folder + "'").c_str());
    }

    // Runs a save in a child process (so limits and identities stay there) and returns SaveState's result.
    template <class Prepare>
    int SaveInChild(const String& state, Prepare prepare) {
        pid_t child = fork();
        if (child == 0) {
            prepare();
            BBGlfwGame game;
            _exit(game.SaveState(state) & 0xff);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000;
    }

    std::string folder;
    std::string previousDir;
    BBGlfwGame game;
};

// ---- game paths ----

struct PathCase {
    const char* path;
    const char* expected;  // a leading '@' stands for the executable's folder
};

TEST(GamePathTest, MapsEachFormOfGamePath) {
    const PathCase cases[] = {
        {"velkor://data/gfx/ball.png", "@/data/gfx/ball.png"},
        {"velkor://internal/save.txt", "@/internal/save.txt"},
        {"velkor://external/pic.png", "@/external/pic.png"},
        {"velkor://datafile", ""},
        {"velkor://other/x", ""},
        {"velkor:", ""},
        {"notes/readme.txt", "notes/readme.txt"},
        {"/tmp/x", "/tmp/x"},
        {"", ""},
    };
    BBGlfwGame game;
    for (const PathCase& c : cases) {
        std::string expected = c.expected;
        if (!expected.empty() && expected[0] == '@') expected = ExecutableDir() + expected.substr(1);
        EXPECT_EQ(game.PathToFilePath(String(c.path)).ToUtf8(), expected) << c.path;
    }
}

TEST(GamePathTest, PathsWithoutAFileOpenNothing) {
    BBGlfwGame game;
    EXPECT_EQ(game.OpenFile(String("velkor://datafile"), String("rb")), nullptr);
    EXPECT_EQ(game.OpenFile(String("velkor://other/x"), String("rb")), nullptr);
    EXPECT_EQ(game.LoadString(String("velkor://other/x")), String());
}

TEST(GamePathTest, FixDataPathPrefixesOnlyBareNames) {
    const PathCase cases[] = {
        {"ball.png", "velkor://data/ball.png"},
        {"4127/ship.png", "velkor://data/4127/ship.png"},
        {"a/b:/c", "velkor://data/a/b:/c"},
        {"./ball.png", "./ball.png"},
        {"/tmp/x", "/tmp/x"},
        {"velkor://data/ball.png", "velkor://data/ball.png"},
        {"C:/x", "C:/x"},
        {"", "velkor://data/"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(bb_data_FixDataPath(String(c.path)).ToUtf8(), c.expected) << c.path;
    }
}

// ---- loading ----

TEST_F(InFreshFolder, LoadDataReturnsEveryByteAcrossBlocks) {
    std::string bytes;
    for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
    WriteFile("blocks.bin", bytes);
    int size = -1;
    unsigned char* data = game.LoadData(String("blocks.bin"), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    std::free(data);
}

TEST_F(InFreshFolder, LoadDataOfAnEmptyFileIsAnEmptyBuffer) {
    WriteFile("empty.bin", "");
    int size = -1;
    unsigned char* data = game.LoadData(String("empty.bin"), &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    std::free(data);
}

TEST_F(InFreshFolder, LoadDataOfAMissingFileLeavesSizeAlone) {
    int size = 1234;
    EXPECT_EQ(game.LoadData(String("missing.bin"), &size), nullptr);
    EXPECT_EQ(size, 1234);
}

TEST_F(InFreshFolder, NonAsciiFileNamesOpen) {
    WriteFile("t\xc3\xabst_\xe2\x82\xac.txt", "caf\xc3\xa9");
    String name = String::FromUtf8("t\xc3\xabst_\xe2\x82\xac.txt");
    EXPECT_EQ(game.LoadString(name), String(u"caf\u00e9"));
    int size = 0;
    unsigned char* data = game.LoadData(name, &size);
    EXPECT_EQ(size, 5);
    std::free(data);
}

TEST_F(InFreshFolder, ReadIntIsLittleEndianAndMinusOneWhenShort) {
    WriteFile("ints.bin", std::string("\x01\x02\x03\x04\xfe\xff\xff\x7f\x00\x00\x00\x80\xaa\xbb\xcc", 15));
    FILE* file = std::fopen("ints.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readInt(file), 0x04030201);
    EXPECT_EQ(readInt(file), 0x7ffffffe);
    EXPECT_EQ(readInt(file), static_cast<int>(0x80000000u));
    EXPECT_EQ(readInt(file), -1);
    std::fclose(file);
}

// ---- the state file ----

TEST_F(InFreshFolder, NothingSavedLoadsEmpty) { EXPECT_EQ(game.LoadState(), String()); }

TEST_F(InFreshFolder, StatesComeBackAsSaved) {
    const String states[] = {
        String(),
        String("TRUV_v2.0|1|2|3|"),
        String(u"caf\u00e9 \u20ac \u00ff\u0100\u07ff\u0800\uffff"),
        String(u"\U0001F600 face"),
        String(u"a\0b", 3),
        String(u"a later \ufeff byte-order mark"),
    };
    for (const String& state : states) {
        EXPECT_EQ(game.SaveState(state), 0);
        EXPECT_EQ(game.LoadState().ToUtf8(), state.ToUtf8());
    }
}

TEST_F(InFreshFolder, StateFileIsPlainUtf8WithNothingElse) {
    ASSERT_EQ(bb_app_SaveState(String(u"\u00e9\u20ac|")), 0);
    EXPECT_EQ(ReadFile(".velkorstate"), "\xc3\xa9\xe2\x82\xac|");
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{".velkorstate"});
    EXPECT_EQ(bb_app_LoadState(), String(u"\u00e9\u20ac|"));
}

TEST_F(InFreshFolder, EachWorkingFolderHasItsOwnState) {
    ASSERT_EQ(mkdir("other", 0755), 0);
    game.SaveState(String("here"));
    ASSERT_EQ(chdir("other"), 0);
    EXPECT_EQ(game.LoadState(), String());
    game.SaveState(String("there"));
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(game.LoadState(), String("here"));
}

TEST_F(InFreshFolder, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldState) {
    ASSERT_EQ(game.SaveState(String("old state")), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    int result = SaveInChild(String("new state"), [] {
        // Root writes anywhere; take an ordinary identity so the folder's permissions apply.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadFile(".velkorstate"), "old state");
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{".velkorstate"});
}

TEST_F(InFreshFolder, ShortWriteFailsAndKeepsTheOldState) {
    ASSERT_EQ(game.SaveState(String("old state")), 0);
    int result = SaveInChild(String("a much longer new state"), [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(result, -2);
    EXPECT_EQ(ReadFile(".velkorstate"), "old state");
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{".velkorstate"});
}

TEST_F(InFreshFolder, SaveIntoAVanishedFolderFails) {
    std::string inner = folder + "/gone";
    ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
    ASSERT_EQ(chdir(inner.c_str()), 0);
    ASSERT_EQ(rmdir(inner.c_str()), 0);
    EXPECT_EQ(game.SaveState(String("x")), -1);
    EXPECT_EQ(game.LoadState(), String());
}

}  // namespace
