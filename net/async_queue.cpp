// async_queue.cpp -- the socket operations and the ring that executes them on a worker thread
#include "net/socket.h"
#include "runtime/error.h"
#include "runtime/platform.h"

// ---- c_AsyncConnectOp ----

Ref<c_AsyncConnectOp> c_AsyncConnectOp::m_new(Ref<BBSocket> socket, String host, int port,
                                              Ref<c_IOnConnectComplete> callback) {
    m_socket = socket;
    m_host = host;
    m_port = port;
    m_callback = callback;
    return SelfAs<c_AsyncConnectOp>();
}

int c_AsyncConnectOp::p_Execute__UNSAFE__(Ref<c_Socket>) {
    m_connected = m_socket->Connect(m_host, m_port);
    return 0;
}

int c_AsyncConnectOp::p_Complete(Ref<c_Socket> socket) {
    if (m_connected) socket->m_state |= c_Socket::kConnectedOnce | c_Socket::kConnected;
    m_callback->p_OnConnectComplete(m_connected, socket);
    return 0;
}

// ---- c_AsyncSendOp ----

Ref<c_AsyncSendOp> c_AsyncSendOp::m_new(Ref<BBSocket> socket, Ref<c_DataBuffer> buffer, int offset, int count,
                                        Ref<c_IOnSendComplete> callback) {
    m_socket = socket;
    m_buffer = buffer;
    m_offset = offset;
    m_count = count;
    m_callback = callback;
    return SelfAs<c_AsyncSendOp>();
}

int c_AsyncSendOp::p_Execute__UNSAFE__(Ref<c_Socket>) {
    m_count = m_socket->Send(m_buffer, m_offset, m_count);
    return 0;
}

int c_AsyncSendOp::p_Complete(Ref<c_Socket> socket) {
    m_callback->p_OnSendComplete(m_buffer, m_offset, m_count, socket);
    return 0;
}

// ---- c_AsyncReceiveOp ----

Ref<c_AsyncReceiveOp> c_AsyncReceiveOp::m_new(Ref<BBSocket> socket, Ref<c_DataBuffer> buffer, int offset,
                                              int count, Ref<c_IOnReceiveComplete> callback) {
    m_socket = socket;
    m_buffer = buffer;
    m_offset = offset;
    m_count = count;
    m_callback = callback;
    return SelfAs<c_AsyncReceiveOp>();
}

int c_AsyncReceiveOp::p_Execute__UNSAFE__(Ref<c_Socket>) {
    m_count = m_socket->Receive(m_buffer, m_offset, m_count);
    return 0;
}

int c_AsyncReceiveOp::p_Complete(Ref<c_Socket> socket) {
    m_callback->p_OnReceiveComplete(m_buffer, m_offset, m_count, socket);
    return 0;
}

// ---- c_AsyncQueue ----

Ref<c_AsyncQueue> c_AsyncQueue::m_new(Ref<c_Socket> socket) {
    m_socket = socket;
    return SelfAs<c_AsyncQueue>();
}

int c_AsyncQueue::p_Enqueue(Ref<c_AsyncOp> op) {
    int put = m_put.load(std::memory_order_relaxed);
    int next = (put + 1) % kSlots;
    // One slot stays empty so that a full ring is told apart from an empty one.
    if (next == m_out.load(std::memory_order_relaxed)) bbError(String("AsyncQueue queue overflow!"));
    m_ops[put] = op;
    // Releases the op's fields to the worker together with the index.
    m_put.store(next, std::memory_order_release);
    if (!IsRunning()) Start();
    return 0;
}

void c_AsyncQueue::Run__UNSAFE__() {
    const Ref<c_Socket> socket = m_socket.lock();
    for (;;) {
        int get = m_get.load(std::memory_order_relaxed);
        if (get == m_put.load(std::memory_order_acquire)) return;
        m_ops[get]->p_Execute__UNSAFE__(socket);
        m_get.store((get + 1) % kSlots, std::memory_order_release);
    }
}

int c_AsyncQueue::p_UpdateAsyncEvents() {
    const Ref<c_Socket> socket = m_socket.lock();
    if (!socket) return 0;
    // A worker that saw an empty ring just before the last enqueue has ended without running it.
    if (m_get.load(std::memory_order_acquire) != m_put.load(std::memory_order_relaxed) && !IsRunning()) Start();
    for (;;) {
        int out = m_out.load(std::memory_order_relaxed);
        if (out == m_get.load(std::memory_order_acquire)) break;
        Ref<c_AsyncOp> op = m_ops[out];
        // The slot is let go before the callback, which may enqueue again.
        m_ops[out] = nullptr;
        m_out.store((out + 1) % kSlots, std::memory_order_relaxed);
        op->p_Complete(socket);
    }
    return 0;
}

int c_AsyncQueue::p_LetGo() {
    // The socket is closed, so a worker blocked in a call returns at once and runs what is left without waiting.
    for (int waited = 0; waited < 200 && IsRunning(); ++waited) platform::SleepMillis(1);
    const int until = IsRunning() ? m_get.load(std::memory_order_acquire) : m_put.load(std::memory_order_relaxed);
    for (int slot = m_out.load(std::memory_order_relaxed); slot != until; slot = (slot + 1) % kSlots) {
        m_ops[slot] = nullptr;
    }
    m_out.store(until, std::memory_order_relaxed);
    return 0;
}
