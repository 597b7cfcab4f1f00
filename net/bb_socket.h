// bb_socket.h -- one operating-system socket and one IPv4 address, the blocking layer under c_Socket
#pragma once

#include <mutex>
#include <vector>

#include "core/object.h"
#include "core/string.h"
#include "net/data_buffer.h"
#include "runtime/platform.h"

// ---- types ----

class BBSocketAddress : public Object {
public:
    // Resolves host (empty means 0.0.0.0) and stores it with the port.
    void Set(String host, int port);
    void Set(Ref<BBSocketAddress> address);
    void Set(const platform::Ipv4Address& address);
    // Brings the host text and port up to date with the address.
    void Validate();

    String Host();
    int Port();

    platform::Ipv4Address _address;
    bool _valid = false;
    String _host;
    int _port = 0;
};

class BBSocket : public Object {
public:
    static constexpr int kStream = 1;
    static constexpr int kServer = 2;
    static constexpr int kDatagram = 3;

    BBSocket() = default;
    explicit BBSocket(int handle) : _sock(handle), _proto(kStream) {}
    ~BBSocket() override;

    // Sockets need no process-wide start-up on this platform; kept for callers that expect it.
    static void InitSockets() {}

    // 1 on success; 0 for an unknown protocol, a socket already open, or a failure.
    int Open(int protocol);
    void Close();
    // A host that does not resolve fails the call instead of falling back to 0.0.0.0.
    bool Bind(String host, int port);
    bool Connect(String host, int port);
    bool Listen(int backlog);
    bool Accept();
    Ref<BBSocket> Accepted();

    // Only the part of offset..offset+count inside the buffer takes part; bytes moved, or -1.
    int Send(Ref<BBDataBuffer> buffer, int offset, int count);
    int Receive(Ref<BBDataBuffer> buffer, int offset, int count);
    int SendTo(Ref<BBDataBuffer> buffer, int offset, int count, Ref<BBSocketAddress> address);
    int ReceiveFrom(Ref<BBDataBuffer> buffer, int offset, int count, Ref<BBSocketAddress> address);
    void GetLocalAddress(Ref<BBSocketAddress> address);
    void GetRemoteAddress(Ref<BBSocketAddress> address);

    // Longest wait without progress for the connect, and for each send and receive after it; 0 for ever.
    void SetTimeout(int milliseconds);

    // Every call holds the handle while it runs. Close shuts the socket down at once, which wakes calls
    // blocked on worker threads, and the last call to leave closes the handle, so that its number cannot go to
    // a new socket while a call may still use it.
    int AcquireHandle();
    void ReleaseHandle();

    int _sock = -1;
    int _proto = 0;
    int _accepted = -1;
    int _timeoutMillis = 0;
    std::mutex _handleLock;
    int _callsInProgress = 0;
    std::vector<int> _closeWhenIdle;
};

// ---- functions ----

// The address of host and port, 0.0.0.0 for an empty host. False, with the address left at 0.0.0.0, when the
// host does not resolve or is longer than any host name can be. Safe on any thread.
bool setsockaddr(platform::Ipv4Address& address, const String& host, int port);
