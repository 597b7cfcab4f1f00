// The built game on an X server of its own: its window's size, title and place, and a window-manager close request.
#include <gtest/gtest.h>
// Xlib's macros clash with GoogleTest's names, so it comes after.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// ---- helpers ----

// The X property value of a window as its bytes ("" when absent).
std::string Property(Display* display, Window window, const char* name, Atom type) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actualType,
                           &format, &count, &after, &data) == Success && data) {
        // Xlib hands 32-bit items over as longs.
        size_t itemSize = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        value.assign(reinterpret_cast<char*>(data), count * itemSize);
        XFree(data);
    }
    return value;
}

// The viewable top-level window that the process with this id created, or 0.
Window FindWindowOf(Display* display, pid_t pid) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        std::string owner = Property(display, children[i], "_NET_WM_PID", XA_CARDINAL);
        XWindowAttributes attributes;
        if (owner.size() >= sizeof(long) && *reinterpret_cast<const long*>(owner.data()) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

// Waits for a child to end; its exit code, or -1000 if it is still running at the deadline.
int WaitForExit(pid_t child, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1000;
}

// ---- the test ----

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // On a loaded machine the server may refuse a connection for a moment; give it a few tries.
        for (int attempt = 0; attempt < 50 && !display; ++attempt) {
            display = XOpenDisplay(nullptr);
            if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_NE(display, nullptr) << "no X display: run under tools/with-xvfb.sh";
        char pattern[] = "/tmp/glim_window_XXXXXX";
        folder = mkdtemp(pattern);
        game = fork();
        if (game == 0) {
            // Its own working folder keeps the state file out of the way; its output goes to a file there.
            if (chdir(folder.c_str()) != 0) _exit(126);
            int out = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execl(GLIMMERDECK_PROGRAM, GLIMMERDECK_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!window && std::chrono::steady_clock::now() < deadline) {
            window = FindWindowOf(display, game);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(window, 0u) << "the game showed no window";
    }

    void TearDown() override {
        if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string Output() {
        std::ifstream in(folder + "/output.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Display* display = nullptr;
    std::string folder;
    pid_t game = -1;
    Window window = 0;
};

TEST_F(GameWindowTest, OpensA640x480WindowTitledGlimmerdeckInTheMiddleOfTheScreen) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);

    // With no window manager the window sits where the game put it: at the centre of the screen.
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    int screenWidth = DisplayWidth(display, DefaultScreen(display));
    int screenHeight = DisplayHeight(display, DefaultScreen(display));
    EXPECT_EQ(x, (screenWidth - 640) / 2);
    EXPECT_EQ(y, (screenHeight - 480) / 2);

    EXPECT_EQ(Property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)), "Glimmerdeck");
    EXPECT_EQ(Property(display, window, "WM_NAME", XA_STRING), "Glimmerdeck");

    // Resizable: the size hints do not pin the size.
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(display, window, &hints, &supplied);
    bool pinned = (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
                  hints.min_height == hints.max_height;
    EXPECT_FALSE(pinned);

    // Decorated: no request to the window manager to leave the frame off.
    Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    std::string frame = Property(display, window, "_MOTIF_WM_HINTS", motifHints);
    bool frameless = frame.size() >= 3 * sizeof(long) && reinterpret_cast<const long*>(frame.data())[2] == 0;
    EXPECT_FALSE(frameless);
}

TEST_F(GameWindowTest, CloseRequestFromTheWindowManagerEndsTheGameWithExitCodeZero) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
    EXPECT_EQ(WaitForExit(game, std::chrono::seconds(60)), 0);
    EXPECT_EQ(Output().find("Velkor Runtime Error"), std::string::npos) << Output();
}

}  // namespace
