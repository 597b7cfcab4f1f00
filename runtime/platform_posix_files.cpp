// platform_posix_files.cpp -- crash-safe whole-file replacement on POSIX file systems, and its leftovers
#include "runtime/platform.h"
#include "runtime/platform_posix_local.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

// ---- internal helpers ----

namespace {

// More links in a row than this is a loop.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxTempAttempts = 100;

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

// The folder part with its "/", or "" for a bare name (the current folder).
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save of this path should replace. A player who made the path a symbolic link (to keep the state on
// another disk, say) keeps the link: its final target is replaced, or made if the link dangles. A link to
// something that is no plain file (a device, a pipe) is not followed, so a save never replaces such a thing.
std::string SaveTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0) return current;
        if (!S_ISLNK(info.st_mode)) return S_ISREG(info.st_mode) ? current : path;
        std::string next = ReadLinkTarget(current);
        if (next.empty()) return path;
        current = next[0] == '/' ? next : FolderOf(current) + next;
    }
    return path;
}

// Makes the rename itself durable; a file system that cannot sync folders still has the new file in place.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A temporary file of ours is named "<file>.tmp<pid>-<attempt>" and locked while its save runs, so that a later
// start can tell the leftovers of a crash from the file of a save still going on in another game.
std::string TempPrefix(const std::string& target) { return target + ".tmp"; }

bool IsTempName(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    size_t at = prefix.size();
    size_t digits = at;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (digits == at || digits >= name.size() || name[digits] != '-') return false;
    at = ++digits;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    return digits > at && digits == name.size();
}

// A fresh temporary file beside the target, locked and still under its name; -1 with errno set when none can be
// made. New content stays private to the owner until it gets the final permissions.
int CreateLockedTemp(const std::string& target, mode_t mode, std::string& temp) {
    for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
        temp = TempPrefix(target) + std::to_string(getpid()) + "-" + std::to_string(attempt);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A cleaner that found the file before the lock was taken may have removed it: then try another name.
        struct stat opened, named;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &opened) == 0 && stat(temp.c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
            return fd;
        }
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The old file's owner (where this process may give it) and then its permissions, in that order because a change
// of owner may clear the set-id bits.
void TakeOverAttributes(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) != 0) return;
    bool otherOwner = now.st_uid != old.st_uid || now.st_gid != old.st_gid;
    if (otherOwner && fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither is this process's to give away: the new file stays the saver's.
    }
    fchmod(fd, old.st_mode & 07777);
}

// The plain way, for a folder where nothing new can be made: the file is overwritten from its start and then
// cut to length, so that a state of the usual size needs no new blocks and the file is never empty on the way.
ReplaceResult RewriteInPlace(const std::string& target, const std::string& bytes) {
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return ReplaceResult::kCannotOpen;
    bool written = WriteAll(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    return written ? ReplaceResult::kDone : ReplaceResult::kShortWrite;
}

}  // namespace

// ---- the module's functions ----

std::string ReadLinkTarget(const std::string& path) {
    // The target's length is only known once it fits: a result that fills the buffer may have been cut short.
    for (size_t size = 256; size <= (1u << 20); size *= 2) {
        std::string target(size, '\0');
        ssize_t length = readlink(path.c_str(), &target[0], size);
        if (length <= 0) return std::string();
        if (static_cast<size_t>(length) < size) return target.substr(0, static_cast<size_t>(length));
    }
    return std::string();
}

ReplaceResult ReplaceFileContents(const std::string& path, const std::string& bytes) {
    const std::string target = SaveTarget(path);
    struct stat old;
    bool existed = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A file the player made read-only stays as it is, as it would if it were opened for writing.
    if (existed && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return ReplaceResult::kCannotOpen;

    std::string temp;
    int fd = CreateLockedTemp(target, existed ? 0600 : 0666, temp);
    if (fd < 0) return RewriteInPlace(target, bytes);

    if (existed) TakeOverAttributes(fd, old);
    ReplaceResult result = ReplaceResult::kDone;
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
        result = ReplaceResult::kShortWrite;
    } else if (rename(temp.c_str(), target.c_str()) != 0) {
        result = ReplaceResult::kCannotOpen;
    }
    // The lock is held until the file has its final name (or none), so no cleaner takes it for a leftover.
    if (result != ReplaceResult::kDone) unlink(temp.c_str());
    close(fd);
    if (result == ReplaceResult::kDone) SyncFolder(FolderOf(target));
    return result;
}

void RemoveReplaceLeftovers(const std::string& path) {
    const std::string target = SaveTarget(path);
    const std::string folder = FolderOf(target);
    const std::string prefix = NameOf(TempPrefix(target));
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!IsTempName(name, prefix)) continue;
        std::string leftover = folder + name;
        int fd = open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        // Locked means a save in another game is still writing it.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlink(leftover.c_str());
        }
        close(fd);
    }
    closedir(dir);
}

}  // namespace platform
