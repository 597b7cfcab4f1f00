// platform_posix_socket.cpp -- the sockets of platform.h on POSIX: TCP, UDP and IPv4 name lookup
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/platform.h"

namespace platform {

// ---- internal helpers ----

namespace {

// Zeroing first leaves the padding of the native address clear; the four bytes are already in
// network order and are copied as they are, and only the port needs converting, so port 8080
// becomes htons(8080).
sockaddr_in ToSockaddr(const Ipv4Address& address) {
    sockaddr_in native;
    std::memset(&native, 0, sizeof native);
    native.sin_family = AF_INET;
    native.sin_port = htons(static_cast<uint16_t>(address.port));
    std::memcpy(&native.sin_addr, address.bytes, 4);
    return native;
}

// The reverse of ToSockaddr: the address bytes stay in network order and the port is turned back
// to host order.
Ipv4Address FromSockaddr(const sockaddr_in& native) {
    Ipv4Address address;
    std::memcpy(address.bytes, &native.sin_addr, 4);
    address.port = ntohs(native.sin_port);
    return address;
}

// A connect that gives up: started without blocking, then waited for with poll.
bool ConnectWithin(int handle, const sockaddr_in& native, int timeoutMillis) {
    // The old flags are kept so that the blocking mode can be put back afterwards, since every
    // other socket call here relies on blocking.
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    bool connected = connect(handle, reinterpret_cast<const sockaddr*>(&native), sizeof native) == 0;
    // Any error other than EINPROGRESS means the connect failed at once, and connected stays
    // false.
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{handle, POLLOUT, 0};
        int ready;
        do {
            // A signal restarts the wait with the full time-out, so the total wait can be longer
            // than timeoutMillis.
            ready = poll(&waiting, 1, timeoutMillis);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        // A result of 0 is the time-out and gives false. Writable only means the attempt ended, so
        // SO_ERROR tells success from failure; a refused port, for example, leaves ECONNREFUSED
        // there.
        connected = ready == 1 && getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    // The flags are restored on success and on failure alike.
    fcntl(handle, F_SETFL, flags);
    return connected;
}

}  // namespace

// ---- sockets ----

int SocketOpenStream() {
    int handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle < 0) return -1;
    int on = 1;
    // A failure to turn Nagle's delay off is ignored; the socket is still returned.
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return handle;
}

int SocketOpenDatagram() {
    int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    return handle < 0 ? -1 : handle;
}

void SocketShutdown(int handle) {
    // Closing alone does not wake a thread blocked in recv, accept or connect on Linux; this does.
    if (handle >= 0) shutdown(handle, SHUT_RDWR);
}

void SocketClose(int handle) {
    if (handle >= 0) close(handle);
}

void SocketSetTimeout(int handle, int milliseconds) {
    // A zeroed limit tells the system to wait for ever, so 0 or a negative count means no
    // time-out. For example, 1500 becomes 1 second and 500000 microseconds.
    timeval limit{};
    if (milliseconds > 0) {
        limit.tv_sec = milliseconds / 1000;
        limit.tv_usec = (milliseconds % 1000) * 1000;
    }
    // Receives and sends get the same limit.
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool SocketResolveIpv4(const std::string& host, Ipv4Address& address) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // Asking for one socket type keeps the list to one entry per address instead of one per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool resolved = false;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET) continue;
        const sockaddr_in* native = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        // Only the address bytes of the first IPv4 entry are written; the caller's port is left as
        // it was.
        std::memcpy(address.bytes, &native->sin_addr, 4);
        resolved = true;
        break;
    }
    // The list is freed whether or not an IPv4 entry was found.
    freeaddrinfo(found);
    return resolved;
}

bool SocketBind(int handle, const Ipv4Address& address) {
    sockaddr_in native = ToSockaddr(address);
    return bind(handle, reinterpret_cast<const sockaddr*>(&native), sizeof native) >= 0;
}

bool SocketConnect(int handle, const Ipv4Address& address, int timeoutMillis) {
    sockaddr_in native = ToSockaddr(address);
    // A positive time-out takes the non-blocking path; otherwise connect blocks and is retried
    // when a signal interrupts it.
    if (timeoutMillis > 0) return ConnectWithin(handle, native, timeoutMillis);
    int result;
    do {
        result = connect(handle, reinterpret_cast<const sockaddr*>(&native), sizeof native);
    } while (result < 0 && errno == EINTR);
    return result >= 0;
}

bool SocketListen(int handle, int backlog) {
    return listen(handle, backlog) >= 0;
}

int SocketAccept(int handle) {
    // The peer's address is not asked for here; SocketRemoteAddress gives it later.
    int accepted = accept(handle, nullptr, nullptr);
    return accepted < 0 ? -1 : accepted;
}

int SocketSend(int handle, const void* data, int count) {
    // MSG_NOSIGNAL turns a write to a closed peer into -1 instead of SIGPIPE.
    ssize_t sent = send(handle, data, static_cast<size_t>(count), MSG_NOSIGNAL);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int SocketReceive(int handle, void* data, int count) {
    // On a stream, 0 is the end of the stream; on a datagram socket, an empty datagram also gives
    // 0.
    ssize_t received = recv(handle, data, static_cast<size_t>(count), 0);
    return received < 0 ? -1 : static_cast<int>(received);
}

int SocketSendTo(int handle, const void* data, int count, const Ipv4Address& to) {
    sockaddr_in native = ToSockaddr(to);
    ssize_t sent = sendto(handle, data, static_cast<size_t>(count), MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(&native), sizeof native);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int SocketReceiveFrom(int handle, void* data, int count, Ipv4Address& from) {
    sockaddr_in native;
    // from is only written when a datagram was received.
    std::memset(&native, 0, sizeof native);
    socklen_t size = sizeof native;
    ssize_t received =
        recvfrom(handle, data, static_cast<size_t>(count), 0, reinterpret_cast<sockaddr*>(&native), &size);
    if (received < 0) return -1;
    from = FromSockaddr(native);
    return static_cast<int>(received);
}

bool SocketLocalAddress(int handle, Ipv4Address& address) {
    sockaddr_in native;
    // size is passed in and out; the system writes the real address length back into it.
    socklen_t size = sizeof native;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&native), &size) < 0) return false;
    address = FromSockaddr(native);
    return true;
}

bool SocketRemoteAddress(int handle, Ipv4Address& address) {
    sockaddr_in native;
    socklen_t size = sizeof native;
    if (getpeername(handle, reinterpret_cast<sockaddr*>(&native), &size) < 0) return false;
    address = FromSockaddr(native);
    return true;
}

}  // namespace platform
