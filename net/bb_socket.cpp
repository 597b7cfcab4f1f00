// bb_socket.cpp -- blocking socket calls and IPv4 addresses over the platform layer
#include "net/bb_socket.h"

// ---- internal helpers ----

namespace {

// The part of offset..offset+count that lies inside the buffer, or false when none of it does.
bool ClampToBuffer(const Ref<BBDataBuffer>& buffer, int offset, int& count) {
    // Fails for a null buffer, a negative count, or an offset outside 0..Length(). An offset equal
    // to Length() passes and leaves nothing to move.
    if (!buffer || offset < 0 || offset > buffer->Length() || count < 0) return false;
    // Trims count to the bytes left after offset: a 10-byte buffer with offset 8 and count 5 gives
    // count 2.
    if (count > buffer->Length() - offset) count = buffer->Length() - offset;
    return true;
}

// Holds the socket's handle for the length of one call.
class HandleInUse {
public:
    // The handle is read under the same lock that raises the in-progress count. A Close after this
    // point can shut the socket down but cannot close the number until the destructor releases it.
    // After Close, handle is -1.
    explicit HandleInUse(BBSocket& socket) : socket_(socket), handle(socket.AcquireHandle()) {}
    ~HandleInUse() { socket_.ReleaseHandle(); }
    HandleInUse(const HandleInUse&) = delete;
    HandleInUse& operator=(const HandleInUse&) = delete;

private:
    BBSocket& socket_;

public:
    const int handle;
};

}  // namespace

// ---- functions ----

bool setsockaddr(platform::Ipv4Address& address, const String& host, int port) {
    // Reset first, so a failed lookup leaves the reset address with the port still set.
    address = platform::Ipv4Address();
    // Only the low 16 bits are kept: 65616 becomes 80.
    address.port = port & 0xFFFF;
    if (host.Length() == 0) return true;
    // Over-long names are refused before the platform lookup runs.
    if (host.Length() > 1023) return false;
    platform::Ipv4Address found;
    if (!platform::SocketResolveIpv4(host.ToNarrow(), found)) return false;
    // Only the four address bytes are taken from the lookup, so the port set above stays.
    for (int i = 0; i < 4; ++i) address.bytes[i] = found.bytes[i];
    return true;
}

// ---- BBSocketAddress ----

void BBSocketAddress::Set(String host, int port) {
    // The result of the lookup is ignored here. An unresolved host leaves the reset address with
    // the port.
    setsockaddr(_address, host, port);
    _valid = false;
}

void BBSocketAddress::Set(Ref<BBSocketAddress> address) {
    // A null source leaves this address unchanged.
    if (!address) return;
    _address = address->_address;
    _valid = false;
}

void BBSocketAddress::Set(const platform::Ipv4Address& address) {
    _address = address;
    _valid = false;
}

// Host and Port rebuild the text lazily: each Set clears _valid, and the next read joins the four
// bytes with dots.
void BBSocketAddress::Validate() {
    if (_valid) return;
    String dot(".");
    _host = String(_address.bytes[0]) + dot + String(_address.bytes[1]) + dot + String(_address.bytes[2]) + dot +
            String(_address.bytes[3]);
    _port = _address.port;
    _valid = true;
}

String BBSocketAddress::Host() {
    Validate();
    return _host;
}

int BBSocketAddress::Port() {
    Validate();
    return _port;
}

// ---- BBSocket ----

BBSocket::~BBSocket() {
    // After Close, this also closes an accepted handle that Accepted never handed out.
    Close();
    platform::SocketClose(_accepted);
}

int BBSocket::AcquireHandle() {
    std::lock_guard<std::mutex> hold(_handleLock);
    ++_callsInProgress;
    return _sock;
}

void BBSocket::ReleaseHandle() {
    std::lock_guard<std::mutex> hold(_handleLock);
    // Only the call that brings the count to zero closes the handles Close put aside. With two
    // calls running, the first release returns early and the second closes them.
    if (--_callsInProgress > 0) return;
    for (int handle : _closeWhenIdle) platform::SocketClose(handle);
    _closeWhenIdle.clear();
}

int BBSocket::Open(int protocol) {
    std::lock_guard<std::mutex> hold(_handleLock);
    // Returns 0 if a socket is already open or the protocol is not positive. Any other unknown
    // protocol leaves handle at -1 and also returns 0.
    if (_sock >= 0 || protocol <= 0) return 0;
    int handle = -1;
    // A server uses a stream socket; only _proto records the difference.
    if (protocol == kStream || protocol == kServer) {
        handle = platform::SocketOpenStream();
    } else if (protocol == kDatagram) {
        handle = platform::SocketOpenDatagram();
    }
    if (handle < 0) return 0;
    _sock = handle;
    _proto = protocol;
    return 1;
}

void BBSocket::Close() {
    std::lock_guard<std::mutex> hold(_handleLock);
    if (_sock < 0) return;
    // Shutdown comes first so that calls blocked on other threads return. The number is closed now
    // only if no call holds it; otherwise the last ReleaseHandle closes it.
    platform::SocketShutdown(_sock);
    if (_callsInProgress == 0) {
        platform::SocketClose(_sock);
    } else {
        _closeWhenIdle.push_back(_sock);
    }
    // Calls made after Close get -1 as their handle.
    _sock = -1;
}

bool BBSocket::Bind(String host, int port) {
    platform::Ipv4Address address;
    // The name lookup runs before the handle is held, and a failed lookup never reaches the
    // socket.
    if (!setsockaddr(address, host, port)) return false;
    HandleInUse use(*this);
    return platform::SocketBind(use.handle, address);
}

bool BBSocket::Connect(String host, int port) {
    platform::Ipv4Address address;
    if (!setsockaddr(address, host, port)) return false;
    HandleInUse use(*this);
    // Waits at most the time set by SetTimeout; 0 waits without limit.
    return platform::SocketConnect(use.handle, address, _timeoutMillis);
}

bool BBSocket::Listen(int backlog) {
    HandleInUse use(*this);
    return platform::SocketListen(use.handle, backlog);
}

bool BBSocket::Accept() {
    int handle;
    {
        // The hold ends before _accepted is touched, so a blocked accept keeps the handle only
        // while it waits.
        HandleInUse use(*this);
        handle = platform::SocketAccept(use.handle);
    }
    if (handle < 0) return false;
    // An accepted connection nobody took is not leaked.
    platform::SocketClose(_accepted);
    _accepted = handle;
    return true;
}

Ref<BBSocket> BBSocket::Accepted() {
    if (_accepted < 0) return nullptr;
    // Handed over once, so two objects never close one handle.
    Ref<BBSocket> socket = std::make_shared<BBSocket>(_accepted);
    _accepted = -1;
    return socket;
}

int BBSocket::Send(Ref<BBDataBuffer> buffer, int offset, int count) {
    if (!ClampToBuffer(buffer, offset, count)) return -1;
    HandleInUse use(*this);
    // count may be smaller than asked after clamping. The return value is what the platform call
    // reports.
    return platform::SocketSend(use.handle, buffer->ReadPointer(offset), count);
}

int BBSocket::Receive(Ref<BBDataBuffer> buffer, int offset, int count) {
    if (!ClampToBuffer(buffer, offset, count)) return -1;
    HandleInUse use(*this);
    return platform::SocketReceive(use.handle, buffer->ReadPointer(offset), count);
}

int BBSocket::SendTo(Ref<BBDataBuffer> buffer, int offset, int count, Ref<BBSocketAddress> address) {
    // A null address fails before the buffer is checked.
    if (!address || !ClampToBuffer(buffer, offset, count)) return -1;
    HandleInUse use(*this);
    return platform::SocketSendTo(use.handle, buffer->ReadPointer(offset), count, address->_address);
}

int BBSocket::ReceiveFrom(Ref<BBDataBuffer> buffer, int offset, int count, Ref<BBSocketAddress> address) {
    if (!address || !ClampToBuffer(buffer, offset, count)) return -1;
    platform::Ipv4Address from;
    int received;
    {
        HandleInUse use(*this);
        received = platform::SocketReceiveFrom(use.handle, buffer->ReadPointer(offset), count, from);
    }
    // The sender is recorded only on success; Set also clears the cached host text.
    if (received >= 0) address->Set(from);
    return received;
}

void BBSocket::GetLocalAddress(Ref<BBSocketAddress> address) {
    HandleInUse use(*this);
    platform::Ipv4Address own;
    // A null address or a failed query leaves the address untouched.
    if (address && platform::SocketLocalAddress(use.handle, own)) address->Set(own);
}

void BBSocket::GetRemoteAddress(Ref<BBSocketAddress> address) {
    HandleInUse use(*this);
    platform::Ipv4Address peer;
    if (address && platform::SocketRemoteAddress(use.handle, peer)) address->Set(peer);
}

void BBSocket::SetTimeout(int milliseconds) {
    // Negative values become 0, meaning no limit. The value is stored first, so a later Connect
    // also uses it.
    _timeoutMillis = milliseconds > 0 ? milliseconds : 0;
    HandleInUse use(*this);
    platform::SocketSetTimeout(use.handle, _timeoutMillis);
}
