// score_service.cpp -- libmicrohttpd set up with the service's limits, and each request turned into an answer
#include "server/score_service.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>

namespace scores {

namespace {

// ---- internal helpers ----

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Log(const std::string& line) { std::fprintf(stderr, "glimmerdeck-scores: %s\n", line.c_str()); }

// A flood of refused connections must not turn into a flood of log lines: at most a few a second.
void LogFromLibrary(void*, const char* format, va_list arguments) {
    constexpr int kLinesPerSecond = 10;
    static std::time_t second = 0;
    static int lines = 0, dropped = 0;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        if (dropped > 0) Log("(" + std::to_string(dropped) + " more messages like these dropped)");
        second = now;
        lines = dropped = 0;
    }
    if (++lines > kLinesPerSecond) {
        ++dropped;
        return;
    }
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text = line;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    Log(text);
}

bool ResolveHost(const std::string& host, int port, sockaddr_storage* address, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        *error = "cannot resolve " + host + ": " + gai_strerror(lookup);
        return false;
    }
    std::memcpy(address, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    return true;
}

// The request target as it arrived, kept before the library percent-decodes it into arguments.
void* KeepTarget(void*, const char* uri, MHD_Connection*) { return new std::string(uri ? uri : ""); }

void FinishRequest(void* service, MHD_Connection* connection, void** kept, MHD_RequestTerminationCode) {
    delete static_cast<std::string*>(*kept);
    *kept = nullptr;
    static_cast<ScoreService*>(service)->RequestFinished(connection);
}

void NoteConnection(void* service, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode change) {
    if (change == MHD_CONNECTION_NOTIFY_STARTED) static_cast<ScoreService*>(service)->ConnectionOpened(connection);
    else static_cast<ScoreService*>(service)->ConnectionClosed(connection);
}

MHD_Result Handle(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char*, size_t*, void** kept) {
    ScoreService* service = static_cast<ScoreService*>(cls);
    service->RequestArrived(connection);
    const std::string* target = static_cast<const std::string*>(*kept);
    // Answered at once, before any body: a score request has none, and the rest is discarded with the connection.
    const ScoreService::Answer answer = service->Respond(method, target ? *target : std::string(url));
    MHD_Response* response =
        MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

}  // namespace

// ---- the service ----

ScoreService::~ScoreService() {
    if (daemon_) MHD_stop_daemon(daemon_);
}

bool ScoreService::Open(const ServiceOptions& options, std::string* error) {
    options_ = options;
    game_ = MakeScoreGame(options.gameNumber);
    const unsigned slots = MakeRoomForConnections(options.maxConnections);
    guard_ = std::make_unique<ConnectionGuard>(options.requestDeadlineMs, slots);
    sockaddr_storage address{};
    if (!ResolveHost(options.host, options.port, &address, error)) return false;
    // epoll, unlike select, has no ceiling on descriptors and does not slow down with every connection held.
    unsigned flags = MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
    if (address.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
    // No polling thread of its own: nothing is answered until Serve, so the database is opened after the port
    // is taken, and a second copy that cannot listen never touches the database of the running one.
    daemon_ = MHD_start_daemon(
        flags, static_cast<uint16_t>(options.port), nullptr, nullptr, &Handle, this,
        // First, so that the library's own start-up messages come through it as well.
        MHD_OPTION_EXTERNAL_LOGGER, &LogFromLibrary, nullptr,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
        MHD_OPTION_CONNECTION_TIMEOUT, options.connectionTimeoutSeconds,
        MHD_OPTION_CONNECTION_LIMIT, slots,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, options.maxConnectionsPerAddress,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, options.connectionMemoryBytes,
        MHD_OPTION_URI_LOG_CALLBACK, &KeepTarget, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &FinishRequest, this,
        MHD_OPTION_NOTIFY_CONNECTION, &NoteConnection, this,
        MHD_OPTION_END);
    if (!daemon_) {
        *error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return false;
    }
    const MHD_DaemonInfo* bound = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = bound ? bound->port : options.port;

    std::string report;
    StoreSettings settings;
    settings.timeoutMs = options.busyTimeoutMs;
    // Serve answers one request at a time, so one database connection is all it can use.
    settings.connections = 1;
    if (OpenScoreStore(options.databasePath, settings, &store_, &report) == StoreOpen::kRefused) {
        *error = report;
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
        return false;
    }
    Log(report);
    return true;
}

void ScoreService::Serve(const std::function<bool()>& stopRequested) {
    // Short waits so a stop request is seen promptly even when no client comes.
    while (!stopRequested()) {
        // A failing wait (out of memory, a broken event set) must not turn into a busy loop.
        if (MHD_run_wait(daemon_, 100) != MHD_YES) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        LetConnectionsGo();
    }
}

void ScoreService::ConnectionOpened(MHD_Connection* connection) { guard_->Opened(connection, NowMillis()); }

void ScoreService::ConnectionClosed(MHD_Connection* connection) { guard_->Closed(connection); }

void ScoreService::RequestArrived(MHD_Connection* connection) { guard_->RequestArrived(connection); }

void ScoreService::RequestFinished(MHD_Connection* connection) { guard_->RequestFinished(connection, NowMillis()); }

// The library only knows idle time-outs, so a client trickling a byte now and then would keep its slot for hours,
// and it has no way to make room for a newcomer once every slot is taken. Shutting the socket down (it stays the
// library's to close) makes the library see the end and close it on its next turn.
void ScoreService::LetConnectionsGo() {
    for (MHD_Connection* connection : guard_->ToLetGo(NowMillis())) {
        if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
            shutdown(info->connect_fd, SHUT_RDWR);
        }
    }
}

ScoreService::Answer ScoreService::Respond(const std::string& method, const std::string& target) {
    std::string error;
    if (IsHealthCheck(method, target)) {
        if (store_->Answers(&error)) return {MHD_HTTP_OK, "ok"};
        Log(error);
        return {MHD_HTTP_SERVICE_UNAVAILABLE, RefusalText("scores unavailable")};
    }
    const ScoreRequest request = ReadScoreRequest(method, target, game_);
    if (request.status != 200) return {request.status, RefusalText(request.refusal)};
    ScoreBoard board;
    if (!store_->Exchange(request.payload, &board, &error)) {
        Log(error);
        return {MHD_HTTP_SERVICE_UNAVAILABLE, RefusalText("scores unavailable, try later")};
    }
    return {MHD_HTTP_OK, board.ReplyText(game_.gameNumber)};
}

}  // namespace scores
