// error.h -- runtime errors (also the normal quit), the fatal report with its debugger stop, and text output
#pragma once

#include "core/object.h"
#include "core/string.h"

// A runtime error object thrown out of an event; the lifecycle hub turns it into the fatal exit.
class ThrowableObject : public Object {};

// ---- raising errors ----

// The empty message ends the process with exit code 0 (the quit path); any other prints the report and stops.
[[noreturn]] void bbError(const String& message);
[[noreturn]] void dbg_error(const char* message);
// Marker line on standard error, then debugger commands from standard input; returns on "e", "l", "r" or "s".
void dbg_stop();
// Installed for processor faults by the program entry.
void sighandler(int signal);

// ---- output ----

void bbPrint(const String& text);
void bbDebugLog(const String& text);
void bbDebugStop();
void dbg_print(const String& text);
String dbg_stacktrace();
