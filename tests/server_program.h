// server_program.h -- the built glimmerdeck-scores started as its own process, and a plain loopback client to ask it
#pragma once

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace scores_test {

// ---- a plain loopback client ----

// Connects from the given loopback address (the whole of 127/8 reaches the service on 127.0.0.1).
inline int Connect(int port, const char* from = "127.0.0.1") {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval wait{10, 0};  // a safety net against a hung test, never a measurement
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline void SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return;
        done += static_cast<size_t>(sent);
    }
}

// Everything the service sends until it closes, as the game's client reads it.
inline std::string ReadToEnd(int fd) {
    std::string received;
    char block[4096];
    ssize_t got;
    while ((got = recv(fd, block, sizeof block, 0)) > 0) received.append(block, static_cast<size_t>(got));
    return received;
}

inline std::string Exchange(int port, const std::string& request, const char* from = "127.0.0.1") {
    const int fd = Connect(port, from);
    if (fd < 0) return "";
    SendAll(fd, request);
    std::string response = ReadToEnd(fd);
    close(fd);
    return response;
}

inline int Status(const std::string& response) {
    // The game's client: the status line split at blanks, more than two parts, the first "HTTP/...".
    if (response.compare(0, 5, "HTTP/") != 0) return -1;
    return std::atoi(response.c_str() + response.find(' ') + 1);
}

inline std::string Body(const std::string& response) {
    const size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

// ---- the built program ----

struct Program {
    pid_t pid = -1;
    int port = 0;
};

inline const std::string kProgram = std::string(GLIM_BUILD_DIR) + "/glimmerdeck-scores";

// Runs glimmerdeck-scores with the given options; its standard output comes back through outFd.
inline pid_t Launch(const std::vector<std::string>& options, int* outFd, int* errFd = nullptr) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
        argv.push_back(nullptr);
        execv(kProgram.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    *outFd = out[0];
    if (errFd) *errFd = err[0];
    else close(err[0]);
    return pid;
}

// Starts the service on a free port and reads the port from its first line of output.
inline Program StartProgram(const std::string& database, const std::string& port = "0") {
    int out = -1;
    Program started;
    started.pid = Launch({"--host", "127.0.0.1", "--port", port, "--db", database}, &out);
    if (started.pid < 0) return started;
    std::string line;
    pollfd ready{out, POLLIN, 0};
    char unit;
    while (line.find('\n') == std::string::npos && poll(&ready, 1, 10000) > 0 && read(out, &unit, 1) == 1) {
        line += unit;
    }
    close(out);
    const size_t colon = line.find_last_of(':');
    if (colon != std::string::npos) started.port = std::atoi(line.c_str() + colon + 1);
    return started;
}

inline int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int Stop(const Program& program) {
    kill(program.pid, SIGTERM);
    return Wait(program.pid);
}

}  // namespace scores_test
