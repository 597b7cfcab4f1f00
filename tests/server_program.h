// server_program.h -- the built glimmerdeck-scores started as its own process, as the tests that need it run it
#pragma once

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace scores_test {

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
