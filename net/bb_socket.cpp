// bb_socket.cpp -- blocking socket calls and IPv4 addresses over the platform layer
#include "net/bb_socket.h"

// ---- internal helpers ----

namespace {

// The part of offset..offset+count that lies inside the buffer, or false when none of it does.
bool ClampToBuffer(const Ref<BBDataBuffer>& buffer, int offset, int& count) {
    if (!buffer || offset < 0 || offset > buffer->Length() || count < 0) return false;
    if (count > buffer->Length() - offset) count = buffer->Length() - offset;
    return true;
}

}  // namespace

// ---- functions ----

bool setsockaddr(platform::Ipv4Address& address, const String& host, int port) {
    address = platform::Ipv4Address();
    address.port = port & 0xFFFF;
    if (host.Length() == 0) return true;
    if (host.Length() > 1023) return false;
    platform::Ipv4Address found;
    if (!platform::SocketResolveIpv4(host.ToNarrow(), found)) return false;
    for (int i = 0; i < 4; ++i) address.bytes[i] = found.bytes[i];
    return true;
}

// ---- BBSocketAddress ----

void BBSocketAddress::Set(String host, int port) {
    setsockaddr(_address, host, port);
    _valid = false;
}

void BBSocketAddress::Set(Ref<BBSocketAddress> address) {
    if (!address) return;
    _address = address->_address;
    _valid = false;
}

void BBSocketAddress::Set(const platform::Ipv4Address& address) {
    _address = address;
    _valid = false;
}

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
    Close();
    platform::SocketClose(_accepted);
}

int BBSocket::Open(int protocol) {
    if (_sock.load() >= 0 || protocol <= 0) return 0;
    int handle = -1;
    if (protocol == kStream || protocol == kServer) {
        handle = platform::SocketOpenStream();
    } else if (protocol == kDatagram) {
        handle = platform::SocketOpenDatagram();
    }
    if (handle < 0) return 0;
    _sock.store(handle);
    _proto = protocol;
    return 1;
}

void BBSocket::Close() {
    int handle = _sock.exchange(-1);
    platform::SocketClose(handle);
}

bool BBSocket::Bind(String host, int port) {
    platform::Ipv4Address address;
    return setsockaddr(address, host, port) && platform::SocketBind(_sock.load(), address);
}

bool BBSocket::Connect(String host, int port) {
    platform::Ipv4Address address;
    return setsockaddr(address, host, port) && platform::SocketConnect(_sock.load(), address, _timeoutMillis);
}

bool BBSocket::Listen(int backlog) { return platform::SocketListen(_sock.load(), backlog); }

bool BBSocket::Accept() {
    int handle = platform::SocketAccept(_sock.load());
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
    return platform::SocketSend(_sock.load(), buffer->ReadPointer(offset), count);
}

int BBSocket::Receive(Ref<BBDataBuffer> buffer, int offset, int count) {
    if (!ClampToBuffer(buffer, offset, count)) return -1;
    return platform::SocketReceive(_sock.load(), buffer->ReadPointer(offset), count);
}

int BBSocket::SendTo(Ref<BBDataBuffer> buffer, int offset, int count, Ref<BBSocketAddress> address) {
    if (!address || !ClampToBuffer(buffer, offset, count)) return -1;
    return platform::SocketSendTo(_sock.load(), buffer->ReadPointer(offset), count, address->_address);
}

int BBSocket::ReceiveFrom(Ref<BBDataBuffer> buffer, int offset, int count, Ref<BBSocketAddress> address) {
    if (!address || !ClampToBuffer(buffer, offset, count)) return -1;
    platform::Ipv4Address from;
    int received = platform::SocketReceiveFrom(_sock.load(), buffer->ReadPointer(offset), count, from);
    if (received >= 0) address->Set(from);
    return received;
}

void BBSocket::GetLocalAddress(Ref<BBSocketAddress> address) {
    platform::Ipv4Address own;
    if (address && platform::SocketLocalAddress(_sock.load(), own)) address->Set(own);
}

void BBSocket::GetRemoteAddress(Ref<BBSocketAddress> address) {
    platform::Ipv4Address peer;
    if (address && platform::SocketRemoteAddress(_sock.load(), peer)) address->Set(peer);
}

void BBSocket::SetTimeout(int milliseconds) {
    _timeoutMillis = milliseconds > 0 ? milliseconds : 0;
    platform::SocketSetTimeout(_sock.load(), _timeoutMillis);
}
