// platform_posix_files.cpp -- crash-safe whole-file replacement on POSIX file systems
#include "runtime/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Makes the rename itself durable; a file system that cannot sync folders still has the new file in place.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

ReplaceResult ReplaceFileContents(const std::string& path, const std::string& bytes) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);

    // A fresh name, created exclusively, with the permissions a plain create would give.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return ReplaceResult::kCannotOpen;

    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    if (!written) {
        unlink(temp.c_str());
        return ReplaceResult::kShortWrite;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return ReplaceResult::kCannotOpen;
    }
    SyncFolder(folder);
    return ReplaceResult::kDone;
}

}  // namespace platform
