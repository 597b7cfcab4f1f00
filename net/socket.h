// socket.h -- sockets whose connects, sends and receives run on worker threads and complete on the main thread
#pragma once

#include <atomic>
#include <chrono>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"
#include "net/async_event.h"
#include "net/bb_socket.h"
#include "net/data_buffer.h"
#include "net/thread.h"

class c_Socket;

// ---- completion callbacks (always called on the main thread, from the event pump) ----

class c_IOnConnectComplete {
public:
    virtual ~c_IOnConnectComplete() = default;
    virtual int p_OnConnectComplete(bool connected, Ref<c_Socket> socket) = 0;
};

class c_IOnSendComplete {
public:
    virtual ~c_IOnSendComplete() = default;
    virtual int p_OnSendComplete(Ref<c_DataBuffer> buffer, int offset, int count, Ref<c_Socket> socket) = 0;
};

// count is the bytes received, 0 at the end of the stream, -1 on failure or when the socket's time-out ran out.
class c_IOnReceiveComplete {
public:
    virtual ~c_IOnReceiveComplete() = default;
    virtual int p_OnReceiveComplete(Ref<c_DataBuffer> buffer, int offset, int count, Ref<c_Socket> socket) = 0;
};

// ---- operations ----

// Executed once on a worker thread, then completed once on the main thread.
class c_AsyncOp : public Object {
public:
    virtual int p_Complete(Ref<c_Socket> socket) = 0;
    virtual int p_Execute__UNSAFE__(Ref<c_Socket> socket) = 0;
};

class c_AsyncConnectOp : public c_AsyncOp {
public:
    Ref<c_AsyncConnectOp> m_new(Ref<BBSocket> socket, String host, int port, Ref<c_IOnConnectComplete> callback);
    int p_Complete(Ref<c_Socket> socket) override;
    int p_Execute__UNSAFE__(Ref<c_Socket> socket) override;

    Ref<BBSocket> m_socket;
    String m_host;
    int m_port = 0;
    Ref<c_IOnConnectComplete> m_callback;
    bool m_connected = false;
};

class c_AsyncSocketIoOp : public c_AsyncOp {
public:
    Ref<BBSocket> m_socket;
    Ref<c_DataBuffer> m_buffer;
    int m_offset = 0;
    int m_count = 0;
};

class c_AsyncSendOp : public c_AsyncSocketIoOp {
public:
    Ref<c_AsyncSendOp> m_new(Ref<BBSocket> socket, Ref<c_DataBuffer> buffer, int offset, int count,
                             Ref<c_IOnSendComplete> callback);
    int p_Complete(Ref<c_Socket> socket) override;
    int p_Execute__UNSAFE__(Ref<c_Socket> socket) override;

    Ref<c_IOnSendComplete> m_callback;
};

class c_AsyncReceiveOp : public c_AsyncSocketIoOp {
public:
    Ref<c_AsyncReceiveOp> m_new(Ref<BBSocket> socket, Ref<c_DataBuffer> buffer, int offset, int count,
                                Ref<c_IOnReceiveComplete> callback);
    int p_Complete(Ref<c_Socket> socket) override;
    int p_Execute__UNSAFE__(Ref<c_Socket> socket) override;

    Ref<c_IOnReceiveComplete> m_callback;
};

// ---- the queue ----

// A ring of 256 operations, filled and completed by the main thread and executed in order by a worker thread
// that lives while there is work. Between out and get: executed, awaiting completion; between get and put:
// awaiting execution.
class c_AsyncQueue : public c_Thread, public c_IAsyncEventSource {
public:
    static constexpr int kSlots = 256;

    Ref<c_AsyncQueue> m_new(Ref<c_Socket> socket);
    // More than 255 operations waiting for execution or completion is a runtime error.
    int p_Enqueue(Ref<c_AsyncOp> op);
    void Run__UNSAFE__() override;
    int p_UpdateAsyncEvents() override;
    // Drops the operations awaiting completion, and once the worker has ended (it is given a moment) those it
    // never ran.
    int p_LetGo() override;

    // Not owned: the socket owns its queues, and a queue that owned its socket back would keep both alive for ever
    // once the event pump lets the socket go.
    std::weak_ptr<c_Socket> m_socket;
    Array<Ref<c_AsyncOp>> m_ops{kSlots};
    // put and out are written by the main thread only, get by the worker only.
    std::atomic<int> m_put{0};
    std::atomic<int> m_out{0};
    std::atomic<int> m_get{0};
};

// ---- the socket ----

class c_Socket : public Object, public c_IAsyncEventSource {
public:
    static constexpr int kOpen = 1;
    // Set together with kConnected by a successful connect; nothing tests it on its own.
    static constexpr int kConnectedOnce = 2;
    static constexpr int kConnected = 4;
    static constexpr int kListening = 8;

    // protocol is "stream", "server" or "datagram"; anything else is a runtime error.
    Ref<c_Socket> m_new(String protocol);
    Ref<c_Socket> m_new2(Ref<BBSocket> socket, int protocol, int state);

    // Each does nothing, and no callback follows, unless the socket is in the state the operation needs.
    virtual int p_ConnectAsync(String host, int port, Ref<c_IOnConnectComplete> callback);
    virtual int p_SendAsync(Ref<c_DataBuffer> buffer, int offset, int count, Ref<c_IOnSendComplete> callback);
    virtual int p_ReceiveAsync(Ref<c_DataBuffer> buffer, int offset, int count,
                               Ref<c_IOnReceiveComplete> callback);
    virtual int p_Close();
    virtual bool p_IsOpen();
    virtual bool p_IsConnected();
    virtual bool p_IsListening();
    // Gives up a connect, send or receive that has made no progress for that long; 0 waits for ever.
    virtual int p_SetTimeout(int milliseconds);
    // Closes the socket once that long has passed from now, whatever is in flight (a blocked call wakes and
    // completes); 0 sets no deadline. Checked by the event pump, so it holds however the peer paces its bytes.
    virtual int p_SetDeadline(int milliseconds);
    // True once the deadline has closed the socket.
    virtual bool p_DeadlinePassed();
    int p_UpdateAsyncEvents() override;
    // Closes the socket, which wakes its workers, and lets go of both queues.
    int p_LetGo() override;
    virtual int p_Start();

    Ref<BBSocket> m_socket;
    int m_protocol = 0;
    int m_state = 0;
    Ref<c_AsyncQueue> m_readQueue;
    Ref<c_AsyncQueue> m_writeQueue;
    bool m_hasDeadline = false;
    bool m_deadlinePassed = false;
    std::chrono::steady_clock::time_point m_deadline;
};
