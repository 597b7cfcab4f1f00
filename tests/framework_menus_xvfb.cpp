// framework_menus_xvfb.cpp -- the real game under its own X server, played with real key presses: the title
// screen, a game started and paused (silence in the wave backend's recording) and resumed, quitting from the
// pause menu, an option changed and kept across a restart, and "Quit" ending the program with exit code 0
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- the X screen ----

// The 640 x 480 window sits in the middle of the screen, whatever its size, and shows the 800 x 600 virtual screen.
constexpr int kWindowWidth = 640, kWindowHeight = 480;
constexpr float kScale = 0.8f;
// Sound that is already playing shows in the recording within a few of its 0.3 s listens.
constexpr int kShortListens = 6;

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A player's key press: held for a few updates, then let go. The controls read keys held at an update, so the
// hold outlasts the slowest frames of a loaded machine's software renderer.
void Key(const char* name) {
    std::string down = std::string("xdotool keydown ") + name;
    std::string up = std::string("xdotool keyup ") + name;
    ASSERT_EQ(std::system(down.c_str()), 0);
    Sleep(0.5);
    ASSERT_EQ(std::system(up.c_str()), 0);
    Sleep(0.4);
}

struct Shot {
    std::vector<unsigned char> rgb;  // width x height x 3
    int width = 0, height = 0;
    unsigned char Channel(int vx, int vy, int c) const {
        int x = (width - kWindowWidth) / 2 + static_cast<int>(vx * kScale);
        int y = (height - kWindowHeight) / 2 + static_cast<int>(vy * kScale);
        // What a screen smaller than the window cuts off reads as black.
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
    }
    bool Black(int vx, int vy) const { return Channel(vx, vy, 0) + Channel(vx, vy, 1) + Channel(vx, vy, 2) < 12; }
    // Near-white pixels (text) in a box of the virtual screen.
    int WhiteIn(int vx0, int vy0, int vx1, int vy1) const {
        int count = 0;
        for (int vy = vy0; vy < vy1; ++vy) {
            for (int vx = vx0; vx < vx1; ++vx) count += Channel(vx, vy, 0) > 230 && Channel(vx, vy, 1) > 230 &&
                                                         Channel(vx, vy, 2) > 230;
        }
        return count;
    }
};

// The whole screen, also kept as a PNG beside the game for a look afterwards.
Shot Screenshot(const std::string& folder, const std::string& name) {
    std::string png = folder + "/" + name + ".png";
    std::string raw = folder + "/" + name + ".rgb";
    std::system(("import -window root " + png).c_str());
    std::system(("convert " + png + " -depth 8 rgb:" + raw).c_str());
    Shot shot;
    if (FILE* size = popen(("identify -format '%w %h' " + png).c_str(), "r")) {
        if (std::fscanf(size, "%d %d", &shot.width, &shot.height) != 2) shot.width = shot.height = 0;
        pclose(size);
    }
    std::ifstream in(raw, std::ios::binary);
    shot.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    std::remove(raw.c_str());
    return shot;
}

// ---- the recording ----

long long ModifiedNanos(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

long FileSize(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// The loudest 16-bit sample between two byte offsets of the growing recording.
int Loudest(const std::string& path, long from, long to) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t data = bytes.find("data");
    long start = std::max<long>(from, static_cast<long>(data) + 8);
    start += (start - static_cast<long>(data) - 8) % 2;
    int loudest = 0;
    for (long at = start; at + 1 < to && at + 1 < static_cast<long>(bytes.size()); at += 2) {
        int sample = static_cast<int16_t>(static_cast<unsigned char>(bytes[at]) |
                                          static_cast<unsigned char>(bytes[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(sample));
    }
    return loudest;
}

// Tenths of a second (stereo 16-bit at 44100 Hz) between two byte offsets in which something is heard. The tune
// sounds in every one; a ball hitting the pause menu's paddle is a blip of one or two.
int AudibleTenths(const std::string& path, long from, long to) {
    constexpr long kTenth = 44100 / 10 * 2 * 2;
    int audible = 0;
    for (long start = from; start + kTenth <= to; start += kTenth) {
        audible += Loudest(path, start, start + kTenth) >= 64;
    }
    return audible;
}

// ---- the game ----

std::string StoredField(const std::string& folder, int field) {
    std::ifstream in(folder + "/.velkorstate", std::ios::binary);
    std::string value;
    for (int i = 0; i <= field && std::getline(in, value, '|'); ++i) {
    }
    return value;
}

class Game {
public:
    Game(const std::string& folder, const std::string& recording) {
        std::ofstream(folder + "/alsoft.conf")
            << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
               "dither = false\noutput-limiter = false\n[wave]\nfile = "
            << recording << "\n";
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
            setenv("GLIMMERDECK_SCORE_HOST", "127.0.0.1:9", 1);  // nothing answers: no score exchange
            freopen((folder + "/game.log").c_str(), "a", stdout);
            execl(GLIMMERDECK_PROGRAM, GLIMMERDECK_PROGRAM, nullptr);
            _exit(127);
        }
        // The window appears, then loading takes 60 updates.
        std::system("xdotool search --sync --name Glimmerdeck > /dev/null");
    }
    ~Game() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code once the program has ended by itself, or -1 after a generous wait.
    int ExitCode() {
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
            Sleep(0.05);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

class MenusXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim_menus_play_XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override {
        // Kept for a look when something failed, or on request (GLIM_KEEP_SHOTS=1).
        if (!HasFailure() && !std::getenv("GLIM_KEEP_SHOTS")) std::system(("rm -rf " + folder).c_str());
        else std::printf("screenshots and logs kept in %s\n", folder.c_str());
    }
    // Screenshots until one satisfies the test; the machine may be slow, so the wait is generous.
    bool WaitForShot(const std::string& name, const std::function<bool(const Shot&)>& test) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (test(Screenshot(folder, name))) return true;
            Sleep(0.25);
        }
        return false;
    }
    // Listens to the recording in stretches of 0.3 s until one of them is loud.
    static bool WaitForSound(const std::string& recording, int listens = 40) {
        for (int attempt = 0; attempt < listens; ++attempt) {
            long from = FileSize(recording);
            Sleep(0.3);
            if (Loudest(recording, from, FileSize(recording)) > 1000) return true;
        }
        return false;
    }
    static bool WaitFor(const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (done()) return true;
            Sleep(0.1);
        }
        return false;
    }

    std::string folder;
};

// The title screen's main list with its first entry highlighted.
bool ShowsStartGame(const Shot& shot) { return shot.WhiteIn(200, 385, 400, 415) > 40; }
// The pause menu clears the screen to black.
bool ShowsPause(const Shot& shot) { return shot.Black(100, 20) && shot.Black(700, 580); }

}  // namespace

TEST_F(MenusXvfb, PlayedWithRealKeys) {
    const std::string recording = folder + "/first.wav";
    {
        Game game(folder, recording);
        EXPECT_TRUE(WaitForShot("1-title", ShowsStartGame)) << "no \"> Start Game\" on the title screen";

        // "Start Game", then "Normal" (highlighted from the start): the game runs with its tune.
        Key("Return");
        EXPECT_TRUE(WaitForShot("2-difficulty", [](const Shot& shot) { return shot.WhiteIn(200, 440, 400, 472) > 40; }))
            << "no \"> Normal\"";
        Key("Return");
        EXPECT_TRUE(WaitForSound(recording)) << "no tune while the game runs";
        EXPECT_FALSE(Screenshot(folder, "3-running").Black(100, 20));

        // Escape pauses: the screen goes black behind the pause menu and the tune falls silent.
        Key("Escape");
        EXPECT_TRUE(WaitForShot("4-paused", ShowsPause));
        Sleep(0.2);
        long paused = FileSize(recording);
        Sleep(0.8);
        long pausedEnd = FileSize(recording);
        EXPECT_GT(pausedEnd - paused, 44100);
        EXPECT_LE(AudibleTenths(recording, paused, pausedEnd), 2) << "the tune goes on while paused";

        // Button 1 on the highlighted resume icon: the tune goes on. An idle player does not last long on a loaded
        // machine, so the tune gets a short listen before the game is paused again.
        Key("Return");
        EXPECT_TRUE(WaitForShot("5-resumed", [](const Shot& shot) { return !ShowsPause(shot); }));
        EXPECT_TRUE(WaitForSound(recording, kShortListens)) << "no tune after resuming";

        // Quit from the pause menu: while paused nothing else can end the game, so the banner that follows is
        // the quit's "Quit" / "Game"; then the menu with the game recorded.
        Key("Escape");
        EXPECT_TRUE(WaitForShot("6-paused-again", ShowsPause));
        Key("Up");
        Key("Return");
        EXPECT_TRUE(WaitForShot("7-quit", [](const Shot& shot) {
            return shot.WhiteIn(200, 230, 360, 300) > 100 && shot.WhiteIn(440, 300, 600, 370) > 100;
        })) << "no \"Quit\" / \"Game\"";
        EXPECT_TRUE(WaitFor([&] { return StoredField(folder, 6) == "1"; })) << "the finished game was not recorded";

        // Back on the title screen the difficulty list and the scoreboards are up; Escape goes to the main list.
        Sleep(2);
        Screenshot(folder, "8-after-game");
        Key("Escape");
        EXPECT_TRUE(WaitForShot("9-main-list", ShowsStartGame));

        // Options, the effects volume down by one, Escape: stored at once.
        Key("Down");
        Key("Down");
        Key("Return");
        Key("Down");
        Key("Down");
        Key("Left");
        Screenshot(folder, "10-options");
        Key("Escape");
        EXPECT_TRUE(WaitFor([&] { return StoredField(folder, 2) == "6"; }));

        // "Quit" ends the program with exit code 0.
        Key("Down");
        Key("Down");
        Key("Return");
        EXPECT_EQ(game.ExitCode(), 0);
    }
    {
        // After a restart the lowered volume is still there: leaving the options stores what was loaded.
        long long saved = ModifiedNanos(folder + "/.velkorstate");
        Game game(folder, folder + "/second.wav");
        EXPECT_TRUE(WaitForShot("11-title-again", ShowsStartGame));
        Key("Down");
        Key("Down");
        Key("Return");
        Screenshot(folder, "12-options-again");
        Key("Escape");
        EXPECT_TRUE(WaitFor([&] { return ModifiedNanos(folder + "/.velkorstate") != saved; }));
        EXPECT_EQ(StoredField(folder, 2), "6");
        Key("Down");
        Key("Down");
        Key("Return");
        EXPECT_EQ(game.ExitCode(), 0);
    }
}
