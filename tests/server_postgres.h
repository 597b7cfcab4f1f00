// server_postgres.h -- a real PostgreSQL 15 server of the test's own: a scratch folder, a free port, removed afterwards
#pragma once

#include <arpa/inet.h>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace scores_test {

// initdb and pg_ctl from Debian's postgresql-15. As root the server runs as the postgres system user, which
// owns the folder; it listens on 127.0.0.1 and on a socket in that folder, so tests running side by side never
// meet. Trust authentication: only this machine's loopback reaches it, for the few seconds a test runs.
class PostgresServer {
public:
    PostgresServer() {
        char pattern[] = "/tmp/glim-pg-XXXXXX";
        if (!mkdtemp(pattern)) {
            error_ = "no scratch folder";
            return;
        }
        folder_ = pattern;
        if (getuid() == 0) {
            const passwd* postgres = getpwnam("postgres");
            if (!postgres || chown(folder_.c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
                error_ = "no postgres user to run the server as";
                return;
            }
        }
        if (Tool({"initdb", "-D", Data(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C", "-N",
                  "--no-instructions"}) != 0) {
            error_ = "initdb failed";
            return;
        }
        // A port found free may be taken before the server binds it: then another.
        for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
            port_ = FreePort();
            running_ = Start();
        }
        if (!running_) error_ = "the server did not start; see " + folder_ + "/server.log";
    }
    ~PostgresServer() {
        if (running_) {
            Freeze(false);  // a stopped server would not even hear that it must end
            Tool({"pg_ctl", "-D", Data(), "-m", "immediate", "-w", "stop"});
        }
        if (!folder_.empty()) Command({"/bin/rm", "-rf", folder_});
    }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool Running() const { return running_; }
    const std::string& Error() const { return error_; }
    std::string Uri(const std::string& database = "postgres") const {
        return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    // A fast shutdown, as an operator's: every connection is ended at once.
    bool Stop() {
        running_ = Tool({"pg_ctl", "-D", Data(), "-m", "fast", "-w", "stop"}) != 0;
        return !running_;
    }
    bool Start() {
        const std::string settings = "-p " + std::to_string(port_) + " -k " + folder_ +
                                     " -c listen_addresses=127.0.0.1 -c shared_buffers=16MB -F";
        running_ = Tool({"pg_ctl", "-D", Data(), "-l", folder_ + "/server.log", "-o", settings, "-w", "-t", "60",
                         "start"}) == 0;
        return running_;
    }

    // Stops every process of the server where it stands (as a machine that hangs would), or lets them go on.
    void Freeze(bool frozen) const {
        std::ifstream pidFile(Data() + "/postmaster.pid");
        pid_t postmaster = 0;
        pidFile >> postmaster;
        if (postmaster <= 0) return;
        const int signal = frozen ? SIGSTOP : SIGCONT;
        kill(postmaster, signal);
        if (DIR* processes = opendir("/proc")) {
            while (dirent* entry = readdir(processes)) {
                std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
                std::string line;
                if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
                // "pid (name) state ppid ...": the name may hold blanks, so read after its closing bracket.
                std::istringstream after(line.substr(line.rfind(')') + 2));
                char state;
                pid_t parent = 0;
                after >> state >> parent;
                if (parent == postmaster) kill(std::atoi(entry->d_name), signal);
            }
            closedir(processes);
        }
    }

    // Runs sql in the database; the rows come back one a line, fields ended by "|", or "ERROR: ..." on failure.
    std::string Sql(const std::string& database, const std::string& sql) const {
        PGconn* conn = PQconnectdb(Uri(database).c_str());
        std::string text;
        if (PQstatus(conn) != CONNECTION_OK) {
            text = std::string("ERROR: ") + PQerrorMessage(conn);
        } else {
            PGresult* result = PQexec(conn, sql.c_str());
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                text = std::string("ERROR: ") + PQresultErrorMessage(result);
            }
            for (int row = 0; status == PGRES_TUPLES_OK && row < PQntuples(result); ++row) {
                for (int column = 0; column < PQnfields(result); ++column) {
                    text += std::string(PQgetvalue(result, row, column)) + "|";
                }
                text += "\n";
            }
            PQclear(result);
        }
        PQfinish(conn);
        return text;
    }
    // A fresh, empty database for one test case.
    std::string CreateDatabase(const std::string& name) const {
        return Sql("postgres", "CREATE DATABASE " + name);
    }

private:
    std::string Data() const { return folder_ + "/data"; }

    int Tool(std::vector<std::string> args) const {
        args[0] = "/usr/lib/postgresql/15/bin/" + args[0];
        if (getuid() == 0) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
        return Command(args);
    }

    // The tools' chatter stays out of the test's output; the server's own log is in the folder.
    static int Command(const std::vector<std::string>& args) {
        const pid_t child = fork();
        if (child == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        close(fd);
        return ntohs(address.sin_port);
    }

    std::string folder_;
    std::string error_;
    int port_ = 0;
    bool running_ = false;
};

}  // namespace scores_test
