// net_socket_test.cpp -- asynchronous sockets over loopback: connects, completion order, queue limits, misuse
#include <gtest/gtest.h>
#include <netinet/tcp.h>

#include <cstring>

#include "tests/net_test_support.h"

using nettest::Listener;
using nettest::PumpFor;
using nettest::PumpUntil;

namespace {

// Writes down every completion it is given, in the order they arrive.
class Recorder : public c_IOnConnectComplete, public c_IOnSendComplete, public c_IOnReceiveComplete {
public:
    // Each callback appends one text entry, so a test can compare the whole sequence of
    // completions, order included, with a single vector comparison.
    int p_OnConnectComplete(bool isConnected, Ref<c_Socket>) override {
        events.push_back(isConnected ? "connected" : "not connected");
        return 0;
    }
    int p_OnSendComplete(Ref<c_DataBuffer>, int, int count, Ref<c_Socket>) override {
        events.push_back("sent " + std::to_string(count));
        return 0;
    }
    int p_OnReceiveComplete(Ref<c_DataBuffer> buffer, int offset, int count, Ref<c_Socket>) override {
        // Text is peeked only for a positive count. At the end of the stream the count is 0, and a
        // closed socket may report -1, so those entries carry no text and no trailing space, as in
        // "received 0".
        std::string text = count > 0 ? buffer->p_PeekString(offset, count, String("ascii")).ToNarrow() : "";
        events.push_back("received " + std::to_string(count) + (text.empty() ? "" : " " + text));
        return 0;
    }

    std::vector<std::string> events;
};

// The protocol text picks the kind of socket. The tests below use "stream", "server" and
// "datagram", and expect "tcp" to end the program.
Ref<c_Socket> NewSocket(const char* protocol) { return std::make_shared<c_Socket>()->m_new(String(protocol)); }

Ref<c_DataBuffer> BufferWith(const char* text) {
    // The buffer is exactly as long as the text, one byte per ASCII character, so "ping" gives
    // four bytes at offsets 0 to 3.
    Ref<c_DataBuffer> buffer = std::make_shared<c_DataBuffer>()->m_new(static_cast<int>(std::strlen(text)));
    buffer->p_PokeString(0, String(text), String("ascii"));
    return buffer;
}

// A stream socket connected to the listener, with the listener's end of the connection.
Ref<c_Socket> ConnectedSocket(Listener& listener, int& serverEnd) {
    Ref<c_Socket> socket = NewSocket("stream");
    auto recorder = std::make_shared<Recorder>();
    socket->p_ConnectAsync(String("127.0.0.1"), listener.Port(), recorder);
    // EXPECT is used rather than ASSERT because GoogleTest's fatal assertions work only in
    // functions returning void. If Accept sees no connection within its limit, serverEnd stays -1,
    // which a caller can check as the send test does.
    EXPECT_TRUE(PumpUntil([&] { return !recorder->events.empty(); }));
    EXPECT_TRUE(socket->p_IsConnected());
    serverEnd = listener.Accept();
    return socket;
}

// Both counters are read with atomic loads, so this can be polled from the test thread while a
// worker moves them. Equal counters are what the tests below wait for before delivering or
// inspecting completions.
bool Executed(const Ref<c_AsyncQueue>& queue) { return queue->m_get.load() == queue->m_put.load(); }

}  // namespace

struct ConnectCase {
    const char* host;
    bool toListeningPort;
    bool expectConnected;
};

TEST(NetSocket, ConnectCompletesOnTheMainThreadWithTheOutcome) {
    const ConnectCase cases[] = {
        {"127.0.0.1", true, true},
        {"localhost", true, true},
        {"127.0.0.1", false, false},
        // An unknown name must not fall back to 0.0.0.0, which Linux would route to the local listener.
        {"no-such-host.invalid", true, false},
    };
    for (const ConnectCase& c : cases) {
        SCOPED_TRACE(std::string(c.host) + (c.toListeningPort ? " listening" : " refused"));
        Listener listener;
        // A refused case connects to a port that RefusedPort bound and closed again, so nothing
        // listens there and the listener made for the case goes unused.
        int port = c.toListeningPort ? listener.Port() : nettest::RefusedPort();
        Ref<c_Socket> socket = NewSocket("stream");
        auto recorder = std::make_shared<Recorder>();
        socket->p_ConnectAsync(String(c.host), port, recorder);
        ASSERT_TRUE(PumpUntil([&] { return !recorder->events.empty(); }));
        // The wait above stops at the first completion. Pumping 20 ms more gives a second,
        // unwanted completion time to show up as an extra entry.
        PumpFor(20);
        EXPECT_EQ(recorder->events, std::vector<std::string>{c.expectConnected ? "connected" : "not connected"});
        // A successful connect leaves bits 1, 2 and 4 of the state set, while every failure case,
        // refused or unresolved, leaves only bit 1.
        EXPECT_EQ(socket->m_state, c.expectConnected ? 1 | 2 | 4 : 1);
    }
}

TEST(NetSocket, StreamAndServerSocketsAreTcpWithoutNagleAndDatagramSocketsAreUdp) {
    const std::pair<const char*, int> cases[] = {{"stream", SOCK_STREAM}, {"server", SOCK_STREAM}, {"datagram", SOCK_DGRAM}};
    for (const auto& [protocol, type] : cases) {
        SCOPED_TRACE(protocol);
        Ref<c_Socket> socket = NewSocket(protocol);
        // The descriptor is read through m_socket->_sock so the kernel itself reports the socket's
        // type and options.
        int handle = socket->m_socket->_sock;
        int actualType = 0, noDelay = 0;
        socklen_t size = sizeof actualType;
        getsockopt(handle, SOL_SOCKET, SO_TYPE, &actualType, &size);
        EXPECT_EQ(actualType, type);
        // TCP_NODELAY belongs to TCP, so it is asked only of the stream types, and the datagram
        // case checks its type alone.
        if (type == SOCK_STREAM) {
            size = sizeof noDelay;
            getsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size);
            EXPECT_EQ(noDelay, 1);
        }
        EXPECT_TRUE(socket->p_IsOpen());
        EXPECT_FALSE(socket->p_IsConnected());
    }
}

TEST(NetSocket, AnUnknownProtocolIsARuntimeError) {
    // The threadsafe style starts the child by running the test binary again instead of only
    // forking. The child's stdout is sent to stderr, so the error report lands where the pattern
    // is matched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            nettest::AsRuntimeErrorChild();
            NewSocket("tcp");
        },
        testing::ExitedWithCode(255), "Velkor Runtime Error : Illegal socket protocol");
}

TEST(NetSocket, SendAndReceiveMoveBytesAndTheEndOfTheStreamReceivesZero) {
    Listener listener;
    int serverEnd = -1;
    Ref<c_Socket> socket = ConnectedSocket(listener, serverEnd);
    ASSERT_GE(serverEnd, 0);
    auto recorder = std::make_shared<Recorder>();

    socket->p_SendAsync(BufferWith("ping"), 0, 4, recorder);
    char request[8] = {};
    // MSG_WAITALL blocks until all four bytes arrive, so the send has happened before the pump is
    // asked to deliver its completion. The zeroed tail of the array ends the string.
    ASSERT_EQ(recv(serverEnd, request, 4, MSG_WAITALL), 4);
    EXPECT_STREQ(request, "ping");
    ASSERT_TRUE(PumpUntil([&] { return recorder->events.size() == 1; }));

    Ref<c_DataBuffer> incoming = std::make_shared<c_DataBuffer>()->m_new(16);
    // Offset 2 and count 14 allow bytes 2 to 15 to be filled. The completion passes back offset 2
    // and count 4, so the recorder peeks bytes 2 to 5 and records "received 4 pong".
    socket->p_ReceiveAsync(incoming, 2, 14, recorder);
    send(serverEnd, "pong", 4, 0);
    ASSERT_TRUE(PumpUntil([&] { return recorder->events.size() == 2; }));
    // Closing the listener's end makes the next receive see the end of the stream, which completes
    // with a count of 0 and no text.
    close(serverEnd);
    socket->p_ReceiveAsync(incoming, 0, 16, recorder);
    ASSERT_TRUE(PumpUntil([&] { return recorder->events.size() == 3; }));

    EXPECT_EQ(recorder->events, (std::vector<std::string>{"sent 4", "received 4 pong", "received 0"}));
}

TEST(NetSocket, ReadQueueCompletionsComeBeforeWriteQueueCompletionsInOneUpdate) {
    Listener listener;
    int serverEnd = -1;
    Ref<c_Socket> socket = ConnectedSocket(listener, serverEnd);
    auto recorder = std::make_shared<Recorder>();
    // The two bytes are sent before anything is queued, so the receive can finish as soon as its
    // worker runs.
    send(serverEnd, "hi", 2, 0);

    // The send is queued first, yet its completion comes second.
    socket->p_SendAsync(BufferWith("abc"), 0, 3, recorder);
    socket->p_ReceiveAsync(std::make_shared<c_DataBuffer>()->m_new(8), 0, 8, recorder);
    // The queue counters are polled without pumping, so both operations finish on their workers
    // while no completion is delivered. A single update then delivers the two together and shows
    // their order.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(Executed(socket->m_readQueue) && Executed(socket->m_writeQueue)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bb_asyncevent_UpdateAsyncEvents();

    EXPECT_EQ(recorder->events, (std::vector<std::string>{"received 2 hi", "sent 3"}));
    close(serverEnd);
}

TEST(NetSocket, OperationsInTheWrongStateAreDroppedWithoutCallback) {
    Listener listener;
    Ref<c_Socket> socket = NewSocket("stream");
    auto recorder = std::make_shared<Recorder>();
    // Neither operation is accepted on a socket that never connected, so the put counters checked
    // below stay at 0.
    socket->p_ReceiveAsync(std::make_shared<c_DataBuffer>()->m_new(8), 0, 8, recorder);
    socket->p_SendAsync(BufferWith("x"), 0, 1, recorder);

    int serverEnd = -1;
    Ref<c_Socket> connected = ConnectedSocket(listener, serverEnd);
    // A second connect on a connected socket and a send after Close are dropped the same way, and
    // Close leaves the state at 0.
    connected->p_ConnectAsync(String("127.0.0.1"), listener.Port(), recorder);
    connected->p_Close();
    connected->p_SendAsync(BufferWith("x"), 0, 1, recorder);
    PumpFor(200);

    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(socket->m_readQueue->m_put.load(), 0);
    EXPECT_EQ(socket->m_writeQueue->m_put.load(), 0);
    EXPECT_EQ(connected->m_state, 0);
    close(serverEnd);
}

TEST(NetSocket, ClosingWakesAReceiveBlockedOnASilentPeer) {
    Listener listener;
    int serverEnd = -1;
    Ref<c_Socket> socket = ConnectedSocket(listener, serverEnd);
    auto recorder = std::make_shared<Recorder>();
    socket->p_ReceiveAsync(std::make_shared<c_DataBuffer>()->m_new(8), 0, 8, recorder);
    // Pumping for 50 ms gives the receive time to start waiting on the silent peer before Close
    // must wake it. Either a count of 0 or -1 is accepted.
    PumpFor(50);
    socket->p_Close();

    ASSERT_TRUE(PumpUntil([&] { return !recorder->events.empty(); }));
    EXPECT_TRUE(recorder->events[0] == "received 0" || recorder->events[0] == "received -1") << recorder->events[0];
    close(serverEnd);
}

TEST(NetSocket, TwoHundredFiftyFiveWaitingOperationsFitAndTheNextEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Listener listener;
    // With no pump running, nothing is delivered, so the 255 sends hold their slots together. The
    // expected output has the first message but not the second, so the 256th call itself ends the
    // program with code 255.
    EXPECT_EXIT(
        {
            nettest::AsRuntimeErrorChild();
            int serverEnd = -1;
            Ref<c_Socket> socket = ConnectedSocket(listener, serverEnd);
            auto recorder = std::make_shared<Recorder>();
            Ref<c_DataBuffer> byte = BufferWith("x");
            // No pump runs, so none of them is completed and every one keeps its slot.
            for (int i = 0; i < 255; ++i) socket->p_SendAsync(byte, 0, 1, recorder);
            std::fprintf(stderr, "255 accepted\n");
            socket->p_SendAsync(byte, 0, 1, recorder);
            std::fprintf(stderr, "256 accepted\n");
        },
        testing::ExitedWithCode(255), "255 accepted\nVelkor Runtime Error : AsyncQueue queue overflow!\n");
}

TEST(NetSocket, TheRingIsReusedOnceCompletionsAreDelivered) {
    Listener listener;
    int serverEnd = -1;
    Ref<c_Socket> socket = ConnectedSocket(listener, serverEnd);
    auto recorder = std::make_shared<Recorder>();
    Ref<c_DataBuffer> byte = BufferWith("x");
    // Three rounds of 200 make 600 sends, more than the 255 that fit at once, so this passes only
    // if slots freed by delivered completions are used again. Each round waits for the running
    // total of 200, 400 and then 600.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) socket->p_SendAsync(byte, 0, 1, recorder);
        ASSERT_TRUE(PumpUntil([&] { return recorder->events.size() == 200u * (round + 1); }));
    }
    EXPECT_EQ(recorder->events.back(), "sent 1");
    close(serverEnd);
}

struct AddressCase {
    const char* host;
    int port;
    const char* expectedHost;
};

TEST(NetSocket, AddressesReadBackAsDottedTextAndPort) {
    const AddressCase cases[] = {
        {"127.0.0.1", 80, "127.0.0.1"},
        {"", 8080, "0.0.0.0"},
        {"localhost", 65535, "127.0.0.1"},
        {"no-such-host.invalid", 1, "0.0.0.0"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.host);
        auto address = std::make_shared<BBSocketAddress>();
        address->Set(String(c.host), c.port);
        EXPECT_EQ(address->Host().ToNarrow(), c.expectedHost);
        EXPECT_EQ(address->Port(), c.port);
    }
}

TEST(NetSocket, DatagramsTravelBetweenTwoBoundSockets) {
    auto receiver = std::make_shared<BBSocket>();
    auto sender = std::make_shared<BBSocket>();
    ASSERT_EQ(receiver->Open(BBSocket::kDatagram), 1);
    ASSERT_EQ(sender->Open(BBSocket::kDatagram), 1);
    // Binding to port 0 lets the system pick a free port, which GetLocalAddress then reads back
    // into the address used as the destination.
    ASSERT_TRUE(receiver->Bind(String("127.0.0.1"), 0));
    auto to = std::make_shared<BBSocketAddress>();
    receiver->GetLocalAddress(to);
    ASSERT_NE(to->Port(), 0);

    // All eight bytes go as one datagram, the receiver's 32-byte buffer takes it whole, and the
    // sender's address reads back as loopback.
    EXPECT_EQ(sender->SendTo(BufferWith("datagram"), 0, 8, to), 8);
    Ref<c_DataBuffer> incoming = std::make_shared<c_DataBuffer>()->m_new(32);
    auto from = std::make_shared<BBSocketAddress>();
    EXPECT_EQ(receiver->ReceiveFrom(incoming, 0, 32, from), 8);
    EXPECT_EQ(incoming->p_PeekString(0, 8, String("ascii")).ToNarrow(), "datagram");
    EXPECT_EQ(from->Host().ToNarrow(), "127.0.0.1");
}

TEST(NetSocket, TransfersOutsideTheBufferAreRefused) {
    auto socket = std::make_shared<BBSocket>();
    ASSERT_EQ(socket->Open(BBSocket::kDatagram), 1);
    Ref<c_DataBuffer> buffer = BufferWith("abc");
    auto to = std::make_shared<BBSocketAddress>();
    to->Set(String("127.0.0.1"), 9);
    // Offset 4 lies past the end of the three-byte buffer and offset -1 before its start. Both,
    // and a null buffer, return -1.
    EXPECT_EQ(socket->SendTo(buffer, 4, 1, to), -1);
    EXPECT_EQ(socket->SendTo(buffer, -1, 1, to), -1);
    EXPECT_EQ(socket->Receive(nullptr, 0, 1), -1);
}

TEST(NetSocket, ASocketTheEventPumpLetsGoIsFreedWithItsQueues) {
    Listener listener;
    int serverEnd = -1;
    std::weak_ptr<c_Socket> socket;
    std::weak_ptr<c_AsyncQueue> readQueue, writeQueue;
    {
        // Only this scope holds the socket strongly. The weak pointers taken here outlive it and
        // show whether the socket and its two queues get freed.
        Ref<c_Socket> held = ConnectedSocket(listener, serverEnd);
        socket = held;
        readQueue = held->m_readQueue;
        writeQueue = held->m_writeQueue;
        // A send executed but never delivered stays in the ring.
        held->p_SendAsync(BufferWith("x"), 0, 1, std::make_shared<Recorder>());
        ASSERT_TRUE(PumpUntil([&] { return Executed(held->m_writeQueue) && !held->m_writeQueue->IsRunning(); }));
    }
    auto& sources = bb_asyncevent__sources;
    for (size_t i = 0; i < sources.size(); ++i) {
        // The static_cast turns the socket pointer into its c_IAsyncEventSource part, whose
        // address can differ under multiple inheritance, so the comparison matches the pointer the
        // source list holds. lock() still succeeds because that list keeps the socket alive, and
        // only the first match is erased.
        if (sources[i].get() == static_cast<c_IAsyncEventSource*>(socket.lock().get())) {
            sources.erase(sources.begin() + static_cast<long>(i));
            break;
        }
    }
    // A worker thread that has just ended lets go of its queue a moment later.
    EXPECT_TRUE(PumpUntil([&] { return socket.expired() && readQueue.expired() && writeQueue.expired(); }, 2000));
    close(serverEnd);
}

// Like a request, it holds the socket its operations run on, and they hold it back as their callback.
struct SocketOwner : Recorder {
    // The owner holds the socket while the queued send holds the owner as its callback, so the two
    // keep each other alive once no outside pointer is left.
    Ref<c_Socket> socket;
};

// Leaves a send executed but never delivered, with no worker left that could still reach it, and nothing of it on
// the caller's stack.
__attribute__((noinline)) void LeaveASendUndelivered(Listener& listener) {
    int serverEnd = -1;
    auto owner = std::make_shared<SocketOwner>();
    owner->socket = ConnectedSocket(listener, serverEnd);
    owner->socket->p_SendAsync(BufferWith("x"), 0, 1, owner);
    const Ref<c_AsyncQueue> queue = owner->socket->m_writeQueue;
    // The loop sleeps instead of pumping, so the completion is never delivered. It ends once the
    // send is executed and neither queue's worker is running.
    while (!Executed(queue) || queue->IsRunning() || owner->socket->m_readQueue->IsRunning()) {
        platform::SleepMillis(1);
    }
}

// Run under the leak checker, the program ends with code 0 only if nothing it made is left unfreed.
TEST(NetSocket, WorkStillOutWhenTheProgramEndsIsFreed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Listener listener;
    // std::exit runs the exit handlers and the destructors of static objects before the process
    // ends. Exit code 0 with an empty output pattern is all the parent checks.
    EXPECT_EXIT(
        {
            LeaveASendUndelivered(listener);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
