// release_install_xvfb.cpp -- the installed game: its tree, its removal, and the game started through its bin link
// from a folder of its own, reading the data beside the real executable and keeping its state where it was started
#include <gtest/gtest.h>
// Xlib's macros clash with GoogleTest's names, so it comes after.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb/stb_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/runtime_subprocess.h"

namespace fs = std::filesystem;

namespace {

// ---- helpers ----

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The viewable top-level window titled Glimmerdeck, or 0.
Window FindGameWindow(Display* display) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name && std::string(name) == "Glimmerdeck" &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            found = children[i];
        }
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

// How many different colours the window shows: a handful for flat fills, thousands once the artwork is up.
int DistinctColours(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 0;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height; y += 2)
        for (int x = 0; x < attributes.width; x += 2) colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return static_cast<int>(colours.size());
}

// A real key press from the X server, held long enough for the game's fixed-rate update to see it down.
void Press(const char* key) {
    std::string command = std::string("xdotool keydown ") + key + " && sleep 0.3 && xdotool keyup " + key;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// Starts a program in the given folder with the null sound driver and no reachable score service.
pid_t StartIn(const fs::path& folder, const fs::path& program) {
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("GLIMMERDECK_SCORE_HOST", "127.0.0.1:9", 1);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits for a child to end; its exit code, -signal, or -1000 if it is still running at the deadline.
int WaitForExit(pid_t child, std::chrono::seconds limit) {
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, limit);
    return ended ? DecodeStatus(status) : -1000;
}

// The title's artwork and lettering come from the data folder; without it the screen stays a few flat fills.
void ExpectTitleArt(Display* display, Window window) {
    int colours = 0;
    EXPECT_TRUE(WaitFor([&] { return (colours = DistinctColours(display, window)) > 1000; },
                        std::chrono::seconds(60)))
        << "only " << colours << " colours on the title screen";
}

// Into the options and back out again: leaving them saves the settings record. The title ignores keys while it is
// still loading, so the walk repeats from the top entry until `saved` says the record is there.
template <typename Condition>
bool SaveThroughTheOptions(Condition saved) {
    return WaitFor([&] {
        for (const char* key : {"Up", "Up", "Up", "Up", "Down", "Down", "space", "Escape"}) Press(key);
        return saved();
    }, std::chrono::seconds(90));
}

void QuitWithF4(pid_t game) {
    Press("F4");
    int code = WaitForExit(game, std::chrono::seconds(30));
    if (code == -1000) kill(game, SIGKILL), waitpid(game, nullptr, 0);
    EXPECT_EQ(code, 0);
}

// ---- fixture ----

// A staged install (DESTDIR) of this build under /usr, in a fresh folder.
class InstalledGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim_install_XXXXXX";
        stage = mkdtemp(pattern);
        setenv("DESTDIR", stage.c_str(), 1);
        ProcessResult install = RunProcess({GLIM_CMAKE, "--install", GLIM_BUILD_DIR, "--prefix", "/usr"}, "");
        unsetenv("DESTDIR");
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
        usr = stage / "usr";
    }
    void TearDown() override { fs::remove_all(stage); }

    fs::path stage, usr;
};

}  // namespace

// ---- the installed tree ----

TEST_F(InstalledGameTest, PutsTheGameBesideItsDataWithLinksEntryAndIcon) {
    const fs::path home = usr / "lib/glimmerdeck";
    for (const char* program : {"glimmerdeck", "glimmerdeck-scores"}) {
        EXPECT_TRUE(fs::is_symlink(usr / "bin" / program)) << program;
        EXPECT_EQ(fs::canonical(usr / "bin" / program), fs::canonical(home / program)) << program;
        EXPECT_EQ(access((home / program).c_str(), X_OK), 0) << program;
    }
    EXPECT_TRUE(fs::is_regular_file(home / "data/tazo_font.png"));
    EXPECT_TRUE(fs::is_regular_file(home / "data/4127/gfx.png"));
    EXPECT_TRUE(fs::is_regular_file(home / "data/4127/sfx/Questions.ogg"));
    EXPECT_FALSE(fs::exists(home / "data/.assetgen-stamp"));
    EXPECT_EQ(access((home / "run-game.sh").c_str(), X_OK), 0);

    // The entry names the launcher where it will live after the install, not where it was staged.
    std::string entry = ReadFile(usr / "share/applications/glimmerdeck.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const char* line : {"\nType=Application\n", "\nName=Glimmerdeck\n", "\nIcon=glimmerdeck\n",
                             "\nExec=\"/usr/lib/glimmerdeck/run-game.sh\" \"/usr/lib/glimmerdeck\"\n",
                             "\nTerminal=false\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line << " missing from\n" << entry;
    }
    EXPECT_EQ(entry.find(stage.string()), std::string::npos);

    int width = 0, height = 0, channels = 0;
    const std::string icon = (usr / "share/icons/hicolor/256x256/apps/glimmerdeck.png").string();
    ASSERT_TRUE(stbi_info(icon.c_str(), &width, &height, &channels)) << icon;
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
}

TEST_F(InstalledGameTest, AddsManualPagesAndSoftwareCentreEntry) {
    EXPECT_NE(ReadFile(usr / "share/man/man6/glimmerdeck.6").find(".TH GLIMMERDECK 6"), std::string::npos);
    EXPECT_NE(ReadFile(usr / "share/man/man8/glimmerdeck-scores.8").find(".TH GLIMMERDECK-SCORES 8"), std::string::npos);
    const std::string metainfo = ReadFile(usr / "share/metainfo/example.glimmerdeck.Glimmerdeck.metainfo.xml");
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">glimmerdeck.desktop</launchable>"), std::string::npos);
}

// ---- the score service's unit ----

TEST_F(InstalledGameTest, ServiceUnitRunsTheInstalledServiceConfinedWithItsDatabaseInItsStateFolder) {
    std::string unit = ReadFile(usr / "lib/systemd/system/glimmerdeck-scores.service");
    ASSERT_FALSE(unit.empty());
    for (const char* line : {"\nExecStart=/usr/lib/glimmerdeck/glimmerdeck-scores --host 127.0.0.1 --port 8765 "
                             "--db %S/glimmerdeck-scores/scores.db\n",
                             "\nDynamicUser=yes\n", "\nStateDirectory=glimmerdeck-scores\n",
                             "\nNoNewPrivileges=yes\n", "\nProtectSystem=strict\n", "\nProtectHome=yes\n",
                             "\nPrivateTmp=yes\n", "\nCapabilityBoundingSet=\n",
                             "\nWantedBy=multi-user.target\n"}) {
        EXPECT_NE(unit.find(line), std::string::npos) << line << " missing from\n" << unit;
    }
    EXPECT_EQ(unit.find(stage.string()), std::string::npos);
}

// systemd checks the unit as it would load it. The install goes to the stage itself (no DESTDIR) so that the program
// the unit names exists; the manual page is found there too.
TEST(InstalledServiceUnitTest, SystemdAcceptsIt) {
    if (RunProcess({"/bin/sh", "-c", "command -v systemd-analyze"}, "").exitCode != 0) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    char pattern[] = "/tmp/glim_unit_XXXXXX";
    const fs::path prefix = mkdtemp(pattern);
    ProcessResult install = RunProcess({GLIM_CMAKE, "--install", GLIM_BUILD_DIR, "--prefix", prefix.string()}, "");
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    const fs::path unit = prefix / "lib/systemd/system/glimmerdeck-scores.service";
    ProcessResult verify = RunProcess(
        {"/usr/bin/env", "MANPATH=" + (prefix / "share/man").string(), "systemd-analyze", "verify", unit.string()}, "");
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    EXPECT_EQ(verify.err, "");
    fs::remove_all(prefix);
}

TEST_F(InstalledGameTest, UninstallLeavesNoFileBehind) {
    setenv("DESTDIR", stage.c_str(), 1);
    ProcessResult removal = RunProcess({GLIM_SOURCE_DIR "/tools/uninstall.sh", "/usr"}, "");
    unsetenv("DESTDIR");
    ASSERT_EQ(removal.exitCode, 0) << removal.out << removal.err;
    for (const auto& entry : fs::recursive_directory_iterator(stage)) {
        EXPECT_TRUE(entry.is_directory() && !entry.is_symlink()) << entry.path() << " is left";
    }
}

// ---- the game through its link ----

TEST_F(InstalledGameTest, StartedThroughItsLinkElsewhereReadsItsDataAndKeepsStateInTheCurrentFolder) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display: run under tools/with-xvfb.sh";
    const fs::path play = stage / "play";
    fs::create_directory(play);

    pid_t game = StartIn(play, usr / "bin/glimmerdeck");
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindGameWindow(display)) != 0; }, std::chrono::seconds(60)));
    ExpectTitleArt(display, window);

    const fs::path state = play / ".velkorstate";
    EXPECT_TRUE(SaveThroughTheOptions([&] { return fs::exists(state); }));
    EXPECT_EQ(ReadFile(state).rfind("TRUV_v2.0|", 0), 0u);
    for (const fs::path& elsewhere : {usr / "bin", usr / "lib/glimmerdeck"}) {
        EXPECT_FALSE(fs::exists(elsewhere / ".velkorstate")) << elsewhere;
    }

    QuitWithF4(game);
    XCloseDisplay(display);
}

// Copied with its data into a folder whose name holds an emoji, a byte that is no UTF-8 (Latin-1 e-acute) and a
// backslash: the data beside the executable is still found, so the title shows its artwork. The player keeps the
// state owner-only in a folder of its own through a link, and saving through the options leaves that as it was.
TEST_F(InstalledGameTest, CopiedIntoAFolderOfAnyNameStillFindsItsDataAndKeepsALinkedState) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display: run under tools/with-xvfb.sh";
    const fs::path odd = stage / "caf\xE9 \xF0\x9F\x8E\xAE back\\slash";
    fs::copy(usr / "lib/glimmerdeck", odd, fs::copy_options::recursive);
    const fs::path play = stage / "play";
    fs::create_directories(play / "saves");
    const fs::path saved = play / "saves/state";
    std::ofstream(saved).close();
    fs::permissions(saved, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("saves/state", play / ".velkorstate");

    pid_t game = StartIn(play, odd / "glimmerdeck");
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindGameWindow(display)) != 0; }, std::chrono::seconds(60)));
    ExpectTitleArt(display, window);

    EXPECT_TRUE(SaveThroughTheOptions([&] { return ReadFile(saved).rfind("TRUV_v2.0|", 0) == 0; }));
    EXPECT_TRUE(fs::is_symlink(play / ".velkorstate"));
    EXPECT_EQ(fs::status(saved).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(play / "saves"), fs::directory_iterator()), 1);

    QuitWithF4(game);
    XCloseDisplay(display);
}

// The same program with no data folder beside it: the colour count above tells the two apart.
TEST_F(InstalledGameTest, CopiedAwayFromItsDataShowsOnlyFlatFills) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display: run under tools/with-xvfb.sh";
    const fs::path lone = stage / "lone";
    fs::create_directory(lone);
    fs::copy_file(usr / "lib/glimmerdeck/glimmerdeck", lone / "glimmerdeck");
    // Its current folder holds a data folder too: only the one beside the executable counts.
    fs::create_directory_symlink(usr / "lib/glimmerdeck/data", stage / "data");

    pid_t game = StartIn(stage, lone / "glimmerdeck");
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindGameWindow(display)) != 0; }, std::chrono::seconds(60)));
    // Long enough for the loading sequence to have ended on a loaded machine.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    int colours = DistinctColours(display, window);
    EXPECT_LT(colours, 100);

    QuitWithF4(game);
    XCloseDisplay(display);
}
