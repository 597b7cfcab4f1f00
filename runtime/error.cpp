// error.cpp -- runtime error reports, the debugger's line protocol and diagnostic output
#include "runtime/error.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ---- state ----

namespace {

// The debug context; nothing in this program sets it, so stack traces stay empty.
const char* debugContext = nullptr;

}  // namespace

// ---- output ----

void bbPrint(const String& text) {
    static std::string buffer;
    buffer = text.ToUtf8();
    // Written as a zero-terminated string: a unit 0 ends the line early.
    std::fputs(buffer.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void bbDebugLog(const String& text) { bbPrint(text); }

void bbDebugStop() { dbg_stop(); }

void dbg_print(const String& text) {
    std::string narrow = text.ToNarrow();
    std::fputs(narrow.c_str(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

String dbg_stacktrace() {
    if (!debugContext) return String();
    return String(debugContext) + String("\n");
}

// ---- raising errors ----

void dbg_stop() {
    std::fprintf(stderr, "{{~~%s~~}}\n", debugContext ? debugContext : "");
    dbg_print(String());
    char line[256];
    for (;;) {
        if (!std::fgets(line, sizeof line, stdin)) std::exit(-1);
        size_t length = std::strlen(line);
        if (length == 0 || line[length - 1] != '\n') std::exit(-1);
        switch (line[0]) {
            case '?':
                continue;
            case '@': {
                // Object inspection: no object of this program has a debug text of its own.
                void* address = nullptr;
                std::sscanf(line + 1, "%p", &address);
                dbg_print(address ? String("+Object\n") : String());
                continue;
            }
            case 'e':
            case 'l':
            case 'r':
            case 's':
                return;
            case 'q':
                std::exit(0);
            default:
                line[length - 1] = 0;
                std::printf("????? %s ?????", line);
                std::fflush(stdout);
                std::exit(-1);
        }
    }
}

void dbg_error(const char* message) {
    for (;;) {
        bbPrint(String("Velkor Runtime Error : ") + String(message));
        bbPrint(dbg_stacktrace());
        dbg_stop();
    }
}

void bbError(const String& message) {
    if (message.Length() == 0) std::exit(0);
    std::string narrow = message.ToNarrow();
    dbg_error(narrow.c_str());
}

void sighandler(int signal) {
    const char* message = "Unknown signal";
    if (signal == SIGILL) message = "Illegal instruction";
    if (signal == SIGFPE) message = "Floating point exception";
    if (signal == SIGSEGV) message = "Memory access violation";
    dbg_error(message);
}
