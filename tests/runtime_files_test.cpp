// Game paths, whole-file loading, the sound reader's int reader and the state file, which survives failed saves.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/glfw_game.h"

namespace {

// ---- helpers ----

std::string ExecutableDir() {
    char path[4096];
    // readlink adds no terminator, so the returned length builds the string; on failure the path
    // is empty.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, length > 0 ? static_cast<size_t>(length) : 0);
    // Drops the file name; for an empty path rfind gives npos and the result stays empty.
    return exe.substr(0, exe.rfind('/'));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // A temporary stream, so the file is flushed and closed before the statement ends.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // Skipping "." and ".." makes an empty folder give an empty list.
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

std::vector<std::string> SortedEntries(const std::string& folder) {
    std::vector<std::string> names = FolderEntries(folder);
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Status(const std::string& path) {
    struct stat info {};
    // lstat, so a link reports itself instead of its target; on failure the zeroed struct comes
    // back, with size 0 and no file type.
    lstat(path.c_str(), &info);
    return info;
}

std::string LinkTarget(const std::string& path) {
    char target[4096];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    return std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
}

// Root may write anywhere; an ordinary identity makes the permissions apply.
void BecomeNobody() {
    // Only as root: the group is set first, since after setuid the process could no longer change
    // it; if either call fails, the child exits with 99.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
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
        // Tests use relative names, so they work inside this folder.
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }

    void TearDown() override {
        ASSERT_EQ(chdir(previousDir.c_str()), 0);
        // Write permission comes back first because tests make the folder read-only, which would
        // stop rm from deleting its entries.
        std::system(("chmod -R u+w '" + folder + "' && rm -rf '" + folder + "'").c_str());
    }

    // Runs a save in a child process (so limits and identities stay there) and returns SaveState's result.
    template <class Prepare>
    int SaveInChild(const String& state, Prepare prepare) {
        // The child runs prepare() and then saves with its own game object, so limits and identity
        // changes end with the child; the result comes back as its exit status.
        pid_t child = fork();
        if (child == 0) {
            prepare();
            BBGlfwGame game;
            // Masked to one byte, since only the low eight bits of an exit status survive.
            _exit(game.SaveState(state) & 0xff);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Reading the byte as signed char turns 255 back into -1 and 254 into -2; a child ended by
        // a signal gives 1000.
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
    // Each of the three known folders maps under the executable's folder; an unknown folder, no
    // folder or a cut-off scheme maps to an empty path, and any other path passes through
    // unchanged.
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
        // The '@' marker becomes the executable's folder, found at run time.
        if (!expected.empty() && expected[0] == '@') expected = ExecutableDir() + expected.substr(1);
        EXPECT_EQ(game.PathToFilePath(String(c.path)).ToUtf8(), expected) << c.path;
    }
}

TEST(GamePathTest, PathsWithoutAFileOpenNothing) {
    BBGlfwGame game;
    // A game path that maps to an empty path opens nothing and loads an empty String.
    EXPECT_EQ(game.OpenFile(String("velkor://datafile"), String("rb")), nullptr);
    EXPECT_EQ(game.OpenFile(String("velkor://other/x"), String("rb")), nullptr);
    EXPECT_EQ(game.LoadString(String("velkor://other/x")), String());
}

TEST(GamePathTest, FixDataPathPrefixesOnlyBareNames) {
    // A colon before the first slash ("C:/x"), a leading "./" or "/", or the game scheme prevent
    // the prefix; a colon after a slash ("a/b:/c") does not, and an empty name becomes the prefix
    // alone.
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
    // 10000 bytes, so the read spans more than one block; since 7 and 256 share no factor, every
    // byte value appears.
    for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
    WriteFile("blocks.bin", bytes);
    int size = -1;
    unsigned char* data = game.LoadData(String("blocks.bin"), &size);
    ASSERT_NE(data, nullptr);
    // The returned size sets the length, so zero bytes in the data are compared too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    // The caller owns the buffer and releases it with free.
    std::free(data);
}

TEST_F(InFreshFolder, LoadDataOfAnEmptyFileIsAnEmptyBuffer) {
    WriteFile("empty.bin", "");
    int size = -1;
    unsigned char* data = game.LoadData(String("empty.bin"), &size);
    // An empty file gives a non-null buffer of size 0, unlike a missing file, which gives null.
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    std::free(data);
}

TEST_F(InFreshFolder, LoadDataOfAMissingFileLeavesSizeAlone) {
    int size = 1234;
    // A failed load leaves the size untouched, so 1234 reads back.
    EXPECT_EQ(game.LoadData(String("missing.bin"), &size), nullptr);
    EXPECT_EQ(size, 1234);
}

TEST_F(InFreshFolder, NonAsciiFileNamesOpen) {
    WriteFile("t\xc3\xabst_\xe2\x82\xac.txt", "caf\xc3\xa9");
    // The String is built from the same UTF-8 bytes used to create the file; the size of 5 counts
    // the content's UTF-8 bytes, not its four characters.
    String name = String::FromUtf8("t\xc3\xabst_\xe2\x82\xac.txt");
    EXPECT_EQ(game.LoadString(name), String(u"caf\u00e9"));
    int size = 0;
    unsigned char* data = game.LoadData(name, &size);
    EXPECT_EQ(size, 5);
    std::free(data);
}

TEST_F(InFreshFolder, ReadIntIsLittleEndianAndMinusOneWhenShort) {
    // Fifteen bytes: three full little-endian ints, then three bytes, too few for a fourth; for
    // example 01 02 03 04 reads as 0x04030201.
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
    // Covers the empty state, a character outside the 16-bit range, an embedded zero unit, and a
    // byte-order mark that is not at the start and must survive.
    const String states[] = {
        String(),
        String("TRUV_v2.0|1|2|3|"),
        String(u"caf\u00e9 \u20ac \u00ff\u0100\u07ff\u0800\uffff"),
        String(u"\U0001F600 face"),
        String(u"a\0b", 3),
        String(u"a later \ufeff byte-order mark"),
    };
    for (const String& state : states) {
        // Each save replaces the previous state before it is loaded back.
        EXPECT_EQ(game.SaveState(state), 0);
        EXPECT_EQ(game.LoadState().ToUtf8(), state.ToUtf8());
    }
}

TEST_F(InFreshFolder, StateFileIsPlainUtf8WithNothingElse) {
    ASSERT_EQ(bb_app_SaveState(String(u"\u00e9\u20ac|")), 0);
    // The file holds only the UTF-8 bytes, with no header or byte-order mark, and no other file is
    // left in the folder.
    EXPECT_EQ(ReadFile(".velkorstate"), "\xc3\xa9\xe2\x82\xac|");
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{".velkorstate"});
    EXPECT_EQ(bb_app_LoadState(), String(u"\u00e9\u20ac|"));
}

TEST_F(InFreshFolder, EachWorkingFolderHasItsOwnState) {
    ASSERT_EQ(mkdir("other", 0755), 0);
    // The state file is found relative to the current directory at each call, so the same game
    // object sees another state after chdir.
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
    // The folder is read-only and the child drops root, so the permissions apply: the save returns
    // -1, and the old file stays with no temporary file left.
    int result = SaveInChild(String("new state"), BecomeNobody);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadFile(".velkorstate"), "old state");
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{".velkorstate"});
}

TEST_F(InFreshFolder, ShortWriteFailsAndKeepsTheOldState) {
    ASSERT_EQ(game.SaveState(String("old state")), 0);
    int result = SaveInChild(String("a much longer new state"), [] {
        // SIGXFSZ is ignored so the write past the 4-byte limit comes up short instead of killing
        // the child, and SaveState reports -2.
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
    // The current directory is removed while the process is in it, so creating the state file
    // fails and loading finds nothing.
    ASSERT_EQ(chdir(inner.c_str()), 0);
    ASSERT_EQ(rmdir(inner.c_str()), 0);
    EXPECT_EQ(game.SaveState(String("x")), -1);
    EXPECT_EQ(game.LoadState(), String());
}

// ---- files too large to read whole ----

// A state past 1 MiB, one that never ends or something that is no file loads as a damaged record (empty text) at
// once, and stays on disk as it was.
TEST_F(InFreshFolder, OversizedEndlessOrOddStateLoadsEmptyAndStays) {
    // 1 MiB is the largest state that loads; one byte more loads as empty.
    const size_t kBound = size_t{1} << 20;
    WriteFile(".velkorstate", std::string(kBound, 'x'));
    EXPECT_EQ(game.LoadState().Length(), int(kBound)) << "a state of exactly the bound loads";

    WriteFile(".velkorstate", std::string(kBound + 1, 'x'));
    EXPECT_EQ(game.LoadState(), String());
    // Loading neither deletes nor shortens the oversized file.
    EXPECT_EQ(Status(".velkorstate").st_size, off_t(kBound + 1));

    // 64 MiB of separators also loads empty.
    WriteFile(".velkorstate", std::string(size_t{64} << 20, '|'));
    EXPECT_EQ(game.LoadState(), String());
    EXPECT_EQ(Status(".velkorstate").st_size, off_t{64} << 20);

    struct Odd { const char* what; std::function<void()> make; };
    const Odd odd[] = {
        {"link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", ".velkorstate"), 0); }},
        {"pipe nobody writes to", [] { ASSERT_EQ(mkfifo(".velkorstate", 0644), 0); }},
        {"folder", [] { ASSERT_EQ(mkdir(".velkorstate", 0755), 0); }},
    };
    for (const Odd& o : odd) {
        // Clears whatever the previous case made.
        std::system("rm -rf .velkorstate");
        o.make();
        // Taken with lstat, so the link case compares link with link.
        mode_t type = Status(".velkorstate").st_mode & S_IFMT;
        EXPECT_EQ(game.LoadState(), String()) << o.what;
        EXPECT_EQ(Status(".velkorstate").st_mode & S_IFMT, type) << o.what;
    }
}

TEST_F(InFreshFolder, WholeFilesPastTheirBoundLoadAsNothing) {
    // Sparse files: the bytes read as zeros and cost no disk.
    for (off_t size : {off_t{64} << 20, (off_t{64} << 20) + 1}) {
        WriteFile("big.bin", "");
        // Extending the empty file with truncate makes it sparse.
        ASSERT_EQ(truncate("big.bin", size), 0);
        bool fits = size == off_t{64} << 20;
        int length = -1;
        unsigned char* data = game.LoadData(String("big.bin"), &length);
        EXPECT_EQ(data != nullptr, fits) << size;
        EXPECT_EQ(length, fits ? int(size) : -1);
        std::free(data);
        if (!fits) {
            EXPECT_EQ(game.LoadString(String("big.bin")), String());
        }
    }
    int length = -1;
    // /dev/zero never ends, so it also loads as nothing.
    EXPECT_EQ(game.LoadData(String("/dev/zero"), &length), nullptr);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(game.LoadString(String("/dev/zero")), String());
}

// ---- what the player set up around the state file ----

TEST_F(InFreshFolder, LinkedStateStaysALinkAndItsTargetTakesTheSave) {
    // Links are made in order, so a later link in a chain can point to an earlier one.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, target, made in this order
        bool targetExists;
    };
    const Case cases[] = {
        {"relative", {{".velkorstate", "keep/state"}}, true},
        {"absolute", {{".velkorstate", "@/keep/state"}}, true},
        {"chain", {{"hop", "keep/state"}, {".velkorstate", "hop"}}, true},
        {"dangling", {{".velkorstate", "keep/state"}}, false},
        {"link in a linked folder", {{"keep/state", "../real"}, {".velkorstate", "keep/state"}}, true},
    };
    for (const Case& c : cases) {
        std::system("rm -rf keep hop real .velkorstate");
        ASSERT_EQ(mkdir("keep", 0755), 0);
        // The linked-folder case resolves keep/state through ../real to real; every other case
        // ends at keep/state.
        std::string finalTarget = c.links.front().second == "../real" ? "real" : "keep/state";
        // In the dangling case the target is missing, so the save has to create it through the
        // link.
        if (c.targetExists) WriteFile(finalTarget, "old");
        for (const auto& link : c.links) {
            // The absolute case turns '@' into the test folder.
            std::string target = link.second[0] == '@' ? folder + link.second.substr(1) : link.second;
            ASSERT_EQ(symlink(target.c_str(), link.first.c_str()), 0) << c.name;
        }
        const std::string link = LinkTarget(".velkorstate");
        ASSERT_EQ(game.SaveState(String("new state")), 0) << c.name;
        // The save writes through the link: the link text is unchanged, the final target is a
        // regular file holding the new state, and no .tmp name is left beside the link or in keep.
        EXPECT_EQ(LinkTarget(".velkorstate"), link) << c.name;
        EXPECT_EQ(ReadFile(finalTarget), "new state") << c.name;
        EXPECT_TRUE(S_ISREG(Status(finalTarget).st_mode)) << c.name;
        EXPECT_EQ(game.LoadState(), String("new state")) << c.name;
        for (const char* where : {".", "keep"}) {
            for (const std::string& name : FolderEntries(where)) {
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << c.name << ": " << name << " is left";
            }
        }
    }
}

TEST_F(InFreshFolder, LinkToSomethingThatIsNoFileIsReplacedNotFollowed) {
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    // A link to a FIFO is not followed: the save replaces the link with a regular file and leaves
    // the FIFO as it was.
    ASSERT_EQ(symlink("pipe", ".velkorstate"), 0);
    ASSERT_EQ(game.SaveState(String("state")), 0);
    EXPECT_TRUE(S_ISREG(Status(".velkorstate").st_mode));
    EXPECT_EQ(ReadFile(".velkorstate"), "state");
    EXPECT_TRUE(S_ISFIFO(Status("pipe").st_mode));
}

TEST_F(InFreshFolder, SavedStateKeepsItsPermissionsAndOwner) {
    // Each of these modes on an existing state file is expected to survive a save, whatever the
    // umask.
    for (mode_t mode : {0600, 0640, 0604, 0660, 0666}) {
        WriteFile(".velkorstate", "old");
        ASSERT_EQ(chmod(".velkorstate", mode), 0);
        ASSERT_EQ(game.SaveState(String("new")), 0);
        EXPECT_EQ(Status(".velkorstate").st_mode & 07777, mode) << std::oct << mode;
    }
    // Handing the file to identity 65534 needs root; after the save the owner, group and mode are
    // expected to stay.
    if (geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another owner";
    ASSERT_EQ(chown(".velkorstate", 65534, 65534), 0);
    ASSERT_EQ(chmod(".velkorstate", 0600), 0);
    ASSERT_EQ(game.SaveState(String("newer")), 0);
    struct stat info = Status(".velkorstate");
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(".velkorstate"), "newer");
}

TEST_F(InFreshFolder, NewStateFileGetsThePermissionsOfAPlainCreate) {
    // With umask 022 a new file gets 0644, which is what fopen gives a newly created file.
    mode_t mask = umask(022);
    ASSERT_EQ(game.SaveState(String("new")), 0);
    umask(mask);
    EXPECT_EQ(Status(".velkorstate").st_mode & 07777, 0644u);
}

// The folder is read-only, so no temporary file can be made, and the writable state file is
// overwritten in place: same inode, and the shorter new state leaves nothing of the old one's
// tail.
TEST_F(InFreshFolder, ReadOnlyFolderWithAWritableStateFileSavesInPlace) {
    ASSERT_EQ(game.SaveState(String("a longer old state")), 0);
    ASSERT_EQ(chmod(".velkorstate", 0666), 0);
    ino_t before = Status(".velkorstate").st_ino;
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(SaveInChild(String("new state"), BecomeNobody), 0);
    EXPECT_EQ(ReadFile(".velkorstate"), "new state");
    EXPECT_EQ(Status(".velkorstate").st_ino, before);
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{".velkorstate"});
}

TEST_F(InFreshFolder, ReadOnlyStateFileIsLeftAlone) {
    ASSERT_EQ(game.SaveState(String("kept")), 0);
    // Mode 0444, plus a foreign owner when running as root, makes the file unwritable for the
    // child; the save fails with -1 even though the folder is writable.
    ASSERT_EQ(chmod(".velkorstate", 0444), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(".velkorstate", 65534, 65534), 0);
    }
    EXPECT_EQ(SaveInChild(String("new"), BecomeNobody), -1);
    EXPECT_EQ(ReadFile(".velkorstate"), "kept");
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{".velkorstate"});
}

TEST_F(InFreshFolder, StartAfterACrashDuringASaveRemovesItsTemporaryFile) {
    ASSERT_EQ(game.SaveState(String("old state")), 0);
    // The save dies in the middle of writing, as a crash or a kill would end it.
    int result = SaveInChild(String("a much longer new state"), [] {
        // With no core file, only the state and the temporary file remain; SIGXFSZ is not ignored
        // here, so the limit kills the child in the middle of writing, which reports 1000.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_EQ(result, 1000) << "the save was meant to die";
    ASSERT_EQ(FolderEntries(".").size(), 2u) << "the crash was meant to leave its temporary file";

    // A save still running in another game, and files that only look alike, stay.
    WriteFile(".velkorstate.tmp77-0", "busy");
    // A matching name held under flock stands for a save still running; the other names only look
    // like temporary files and must stay.
    int busy = open(".velkorstate.tmp77-0", O_RDONLY);
    ASSERT_EQ(flock(busy, LOCK_EX), 0);
    for (const char* name : {".velkorstate.tmp", ".velkorstate.tmp12", ".velkorstate.tmp-notes", "x.tmp1-2"}) {
        WriteFile(name, "mine");
    }

    // The load returns the old state and removes only the crashed save's temporary file.
    EXPECT_EQ(game.LoadState(), String("old state"));
    EXPECT_EQ(SortedEntries("."), (std::vector<std::string>{".velkorstate", ".velkorstate.tmp",
                                                             ".velkorstate.tmp-notes", ".velkorstate.tmp12",
                                                             ".velkorstate.tmp77-0", "x.tmp1-2"}));
    // The lock is held until the check is done.
    close(busy);
}

TEST_F(InFreshFolder, LeftoversBesideALinkedStateAreRemovedToo) {
    ASSERT_EQ(mkdir("keep", 0755), 0);
    // Leftovers are looked for beside the link's target, in keep, and removed there.
    ASSERT_EQ(symlink("keep/state", ".velkorstate"), 0);
    WriteFile("keep/state", "old");
    WriteFile("keep/state.tmp5-1", "half");
    EXPECT_EQ(game.LoadState(), String("old"));
    EXPECT_EQ(FolderEntries("keep"), std::vector<std::string>{"state"});
}

}  // namespace
