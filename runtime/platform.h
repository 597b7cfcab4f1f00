// platform.h -- the operating-system services the runtime needs, behind one interface; platform_posix*.cpp fill it
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// ---- system ----

// Full path of the running executable as the system names it (UTF-8 where the name is valid UTF-8, any other
// bytes as they are), folders parted by "/"; empty if it cannot be found.
std::string ExecutablePath();

// Blocks the calling thread for the given milliseconds; never returns early.
void SleepMillis(int milliseconds);

// Runs the work on a new thread nobody joins; the thread ends when the work returns.
void StartDetachedThread(std::function<void()> work);

// Opens a file whose path is in the bytes ExecutablePath uses, with a C stdio mode such as "rb"; null when it
// cannot be opened.
FILE* OpenFileUtf8(const std::string& path, const char* mode);

// Opens a plain file for reading; null for anything else (a device, a pipe, a folder), without waiting on a pipe
// that has no writer.
FILE* OpenPlainFileForReading(const std::string& path);

enum class ReplaceResult { kDone, kCannotOpen, kShortWrite };

// Replaces a file's whole content so that it is either the old or the new content, whatever happens: the bytes go
// to a temporary file in the same folder, which is flushed to disk and renamed over the file. On any failure the
// old file is untouched and the temporary file removed. A path that is a symbolic link keeps being one: the file
// it leads to is replaced (made, when the link dangles). The new file keeps the old one's permissions and, where
// this process may give it, its owner; a file that is not writable is left alone. Where nothing new can be made
// in the folder, the file is overwritten in place instead, which is not crash-safe but keeps the save.
ReplaceResult ReplaceFileContents(const std::string& path, const std::string& bytes);

// Removes the temporary files of replacements of this path that a crash interrupted; those of a replacement still
// running in another process stay.
void RemoveReplaceLeftovers(const std::string& path);

// Hands a URL to the desktop's default handler; nothing is reported back.
void OpenUrl(const std::string& url);

// ==== sockets ==== (network layer; IPv4 only)
// Handles are plain ints, -1 for none. Every call blocks, so the network layer makes them on worker threads.

// An IPv4 endpoint: the four address bytes in network order (first byte first) and the port in host order.
struct Ipv4Address {
    unsigned char bytes[4] = {0, 0, 0, 0};
    int port = 0;
};

// TCP with Nagle's delay off, or UDP; -1 when no socket can be made.
int SocketOpenStream();
int SocketOpenDatagram();

// Wakes every thread blocked in a call on the handle (it fails or sees the end of the stream); the handle stays
// valid, and its number taken, until it is closed.
void SocketShutdown(int handle);
void SocketClose(int handle);

// Longest wait of one send or receive without progress; 0 waits for ever.
void SocketSetTimeout(int handle, int milliseconds);

// First IPv4 address of a host name or dotted address; safe on any thread. False leaves the bytes alone.
bool SocketResolveIpv4(const std::string& host, Ipv4Address& address);

bool SocketBind(int handle, const Ipv4Address& address);
// Gives up after the time-out when it is above 0.
bool SocketConnect(int handle, const Ipv4Address& address, int timeoutMillis);
bool SocketListen(int handle, int backlog);
// The accepted connection's handle, or -1.
int SocketAccept(int handle);

// Bytes moved by one call, 0 at the end of a stream, -1 on failure. A peer that has gone never raises a signal.
int SocketSend(int handle, const void* data, int count);
int SocketReceive(int handle, void* data, int count);
int SocketSendTo(int handle, const void* data, int count, const Ipv4Address& to);
int SocketReceiveFrom(int handle, void* data, int count, Ipv4Address& from);

bool SocketLocalAddress(int handle, Ipv4Address& address);
bool SocketRemoteAddress(int handle, Ipv4Address& address);

// ==== end of sockets ====

}  // namespace platform
