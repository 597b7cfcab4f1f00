// socket.cpp -- c_Socket: state checks, queueing of its operations and its place in the event pump
#include "net/socket.h"
#include "runtime/error.h"

// ---- internal helpers ----

namespace {

// Any name other than these three goes to bbError.
int ProtocolNamed(const String& name) {
    if (name == String("stream")) return BBSocket::kStream;
    if (name == String("server")) return BBSocket::kServer;
    if (name == String("datagram")) return BBSocket::kDatagram;
    bbError(String("Illegal socket protocol"));
}

}  // namespace

// ---- c_Socket ----

Ref<c_Socket> c_Socket::m_new(String protocol) {
    // The name is checked before a socket is created, so a bad name opens nothing.
    int mapped = ProtocolNamed(protocol);
    Ref<BBSocket> socket = std::make_shared<BBSocket>();
    if (!socket->Open(mapped)) bbError(String("Socket open failed"));
    m_socket = socket;
    m_protocol = mapped;
    m_state = kOpen;
    p_Start();
    return SelfAs<c_Socket>();
}

// Wraps a socket that is already open, such as one from Accepted, and takes its protocol and state
// bits as given. No Open is called.
Ref<c_Socket> c_Socket::m_new2(Ref<BBSocket> socket, int protocol, int state) {
    m_socket = socket;
    m_protocol = protocol;
    m_state = state;
    p_Start();
    return SelfAs<c_Socket>();
}

// Connects and receives share the read queue and so run in the order they were queued; sends run
// on the separate write queue. The socket also joins the event pump.
int c_Socket::p_Start() {
    Ref<c_Socket> self = SelfAs<c_Socket>();
    m_readQueue = std::make_shared<c_AsyncQueue>()->m_new(self);
    m_writeQueue = std::make_shared<c_AsyncQueue>()->m_new(self);
    bb_asyncevent_AddAsyncEventSource(self);
    return 0;
}

int c_Socket::p_ConnectAsync(String host, int port, Ref<c_IOnConnectComplete> callback) {
    // A connect on a socket in the wrong state is dropped, and its callback never comes.
    if (!p_IsOpen() || p_IsConnected() || p_IsListening()) return 0;
    m_readQueue->p_Enqueue(std::make_shared<c_AsyncConnectOp>()->m_new(m_socket, host, port, callback));
    return 0;
}

int c_Socket::p_SendAsync(Ref<c_DataBuffer> buffer, int offset, int count, Ref<c_IOnSendComplete> callback) {
    // Sends and receives are dropped unless the socket is connected; no callback follows.
    if (!p_IsConnected()) return 0;
    m_writeQueue->p_Enqueue(std::make_shared<c_AsyncSendOp>()->m_new(m_socket, buffer, offset, count, callback));
    return 0;
}

int c_Socket::p_ReceiveAsync(Ref<c_DataBuffer> buffer, int offset, int count,
                             Ref<c_IOnReceiveComplete> callback) {
    if (!p_IsConnected()) return 0;
    m_readQueue->p_Enqueue(
        std::make_shared<c_AsyncReceiveOp>()->m_new(m_socket, buffer, offset, count, callback));
    return 0;
}

int c_Socket::p_Close() {
    if (m_socket) m_socket->Close();
    // Clearing every state bit makes later async requests no-ops.
    m_state = 0;
    return 0;
}

bool c_Socket::p_IsOpen() { return (m_state & kOpen) != 0; }

bool c_Socket::p_IsConnected() { return (m_state & kConnected) != 0; }

bool c_Socket::p_IsListening() { return (m_state & kListening) != 0; }

int c_Socket::p_SetTimeout(int milliseconds) {
    if (m_socket) m_socket->SetTimeout(milliseconds);
    return 0;
}

int c_Socket::p_SetDeadline(int milliseconds) {
    // Zero or less turns the deadline off. Otherwise the deadline is measured on the steady clock
    // from this call.
    m_hasDeadline = milliseconds > 0;
    m_deadlinePassed = false;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return 0;
}

bool c_Socket::p_DeadlinePassed() { return m_deadlinePassed; }

int c_Socket::p_LetGo() {
    p_Close();
    if (m_readQueue) m_readQueue->p_LetGo();
    if (m_writeQueue) m_writeQueue->p_LetGo();
    return 0;
}

int c_Socket::p_UpdateAsyncEvents() {
    // Closed first, so the completions delivered below already see why the socket went.
    if (m_hasDeadline && !m_deadlinePassed && m_state != 0 && std::chrono::steady_clock::now() >= m_deadline) {
        m_deadlinePassed = true;
        p_Close();
    }
    // Read-queue completions, connect and receive, are delivered before write-queue ones in each
    // update.
    m_readQueue->p_UpdateAsyncEvents();
    m_writeQueue->p_UpdateAsyncEvents();
    return 0;
}
