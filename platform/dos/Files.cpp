// Files and devices. Handles are ours, counted up from 16 and never 0, so a stale handle is
// refused rather than reaching a file opened later.
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"
#include "platform/dos/ReplaceFile.h"
#include "platform/dos/Spooler.h"
#include "platform/dos/UserObject.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The low four bits of openFlags choose what happens to an existing file, the next four what
// happens when there is none; DosOpen refuses bits outside both masks.
constexpr ULONG existsActionMask = 0x0F;
constexpr ULONG newActionMask = 0xF0;
constexpr ULONG accessMask = 0x07;
constexpr HFILE firstHandle = 16;

struct OpenFile {
    dos::Fd fd;
    bool readable = false;
    bool writable = false;
    // Stays 0 for ordinary files; a positive pid makes DosClose end with finishSpooler.
    pid_t spooler = 0;
};

// The lock guards both the map and the counter. Entries are shared so that a DosRead or DosWrite
// under way keeps its OpenFile object after DosClose has erased the entry.
struct Files {
    std::mutex lock;
    std::map<HFILE, std::shared_ptr<OpenFile>> byHandle;
    HFILE next = firstHandle;
};

Files& files() {
    static Files instance;
    return instance;
}

HFILE addFile(std::shared_ptr<OpenFile> file) {
    std::lock_guard guard(files().lock);
    // Passes over handles still open, and should the counter ever wrap to a low value, climbs back
    // to 16 first.
    while (files().next < firstHandle || files().byHandle.contains(files().next))
        ++files().next;
    HFILE handle = files().next++;
    files().byHandle.emplace(handle, std::move(file));
    return handle;
}

// The standard handles have no map entry of their own: they share write-only objects with an empty
// Fd, so DosRead refuses them and systemFd supplies the real descriptor.
std::shared_ptr<OpenFile> findFile(HFILE hf) {
    static const auto standardOutput = std::make_shared<OpenFile>(OpenFile{dos::Fd(), false, true, 0});
    static const auto standardError = std::make_shared<OpenFile>(OpenFile{dos::Fd(), false, true, 0});
    if (hf == HF_STDOUT) return standardOutput;
    if (hf == HF_STDERR) return standardError;
    std::lock_guard guard(files().lock);
    auto found = files().byHandle.find(hf);
    return found == files().byHandle.end() ? nullptr : found->second;
}

int systemFd(HFILE hf, const OpenFile& file) {
    if (hf == HF_STDOUT) return STDOUT_FILENO;
    if (hf == HF_STDERR) return STDERR_FILENO;
    return file.fd.get();
}

// A bare "data.txt" has an empty parent and counts as present; "gone/data.txt" without a directory
// "gone" does not. The error_code overload keeps a failed lookup from throwing, and it then counts
// as missing.
bool parentMissing(PCSZ name) {
    std::filesystem::path parent = std::filesystem::path(name).parent_path();
    std::error_code error;
    return !parent.empty() && !std::filesystem::is_directory(parent, error);
}

APIRET fromErrno(int error, PCSZ name) {
    switch (error) {
    // open reports ENOENT both for a missing file and for a missing directory, so the parent is
    // looked up to tell them apart.
    case ENOENT: return parentMissing(name) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
    }
}

int openFlagsFor(ULONG access) {
    switch (access) {
    case OPEN_ACCESS_WRITEONLY: return O_WRONLY;
    case OPEN_ACCESS_READWRITE: return O_RDWR;
    default: return O_RDONLY;
    }
}

struct OpenRequest {
    PCSZ name;
    ULONG existsAction;
    bool createIfNew;
    ULONG access;
    // The length given to a created or replaced file; an existing file opened as it is ignores it.
    ULONG cbFile;
};

APIRET openExisting(const OpenRequest& request, OpenFile& file, ULONG& action, bool& missing) {
    file.fd = dos::Fd(open(request.name, openFlagsFor(request.access) | O_CLOEXEC | O_NOCTTY));
    // Set for ENOENT alone, so that openPath goes on to create only when nothing could be found,
    // not when access was denied.
    missing = !file.fd && errno == ENOENT;
    if (!file.fd) return fromErrno(errno, request.name);
    struct stat st {};
    // A directory can be opened read-only, so it has to be caught here. Testing the descriptor
    // rather than the name describes the file actually opened.
    if (fstat(file.fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    // Reached only once the open has succeeded: an existing file the user may not open gives
    // ERROR_ACCESS_DENIED instead.
    if (request.existsAction == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
    action = FILE_EXISTED;
    if (request.existsAction == OPEN_ACTION_REPLACE_IF_EXISTS) {
        if (ftruncate(file.fd.get(), request.cbFile) != 0) return fromErrno(errno, request.name);
        action = FILE_TRUNCATED;
    }
    return NO_ERROR;
}

APIRET createNew(const OpenRequest& request, OpenFile& file, ULONG& action) {
    // O_EXCL refuses a file that appeared since openExisting looked, and also a dangling link,
    // which gave ENOENT there but exists as a name here. Both end as ERROR_OPEN_FAILED.
    file.fd = dos::Fd(
        open(request.name, openFlagsFor(request.access) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (!file.fd) return errno == EEXIST ? ERROR_OPEN_FAILED : fromErrno(errno, request.name);
    if (request.cbFile > 0 && ftruncate(file.fd.get(), request.cbFile) != 0)
        return fromErrno(errno, request.name);
    action = FILE_CREATED;
    return NO_ERROR;
}

APIRET openPath(const OpenRequest& request, OpenFile& file, ULONG& action) {
    bool missing = false;
    APIRET rc = openExisting(request, file, action, missing);
    // A missing directory gets this far too; createNew then fails with ENOENT again and reports
    // ERROR_PATH_NOT_FOUND.
    if (!missing || !request.createIfNew) return rc;
    return createNew(request, file, action);
}

// Writing into a spooler that has ended must fail the write, not end the process with SIGPIPE.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE already pending is not ours, so the destructor must leave it for whoever is
        // due to receive it.
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeBlock() {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            // The zero timeout takes the pending signal without ever waiting. This has to come
            // before the old mask returns, or the signal would be delivered at that moment.
            timespec none{0, 0};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t pipe_, previous_;
    bool wasPending_ = false;
};

// A write may take only part: of 10000 bytes the first call may accept 4096, and the next starts
// there with 5904 left. On failure written still tells how many bytes went out.
APIRET writeAll(int fd, const char* bytes, ULONG cb, ULONG& written) {
    SigpipeBlock noSigpipe;
    written = 0;
    while (written < cb) {
        ssize_t n = write(fd, bytes + written, cb - written);
        if (n < 0 && errno == EINTR) continue;
        // With SIGPIPE blocked, a closed pipe shows up here as EPIPE and becomes
        // ERROR_WRITE_FAULT.
        if (n < 0) return errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
        written += static_cast<ULONG>(n);
    }
    return NO_ERROR;
}

} // namespace

APIRET DosOpen(PCSZ name, HFILE* phf, ULONG* action, ULONG cbFile, ULONG, ULONG openFlags, ULONG openMode,
               PVOID) {
    DosCritSecGate();
    // openFlags 0x12 splits into 2 for an existing file and 0x10 for a new one. Bits of openMode
    // above the low three are ignored, unlike stray openFlags bits.
    ULONG existsAction = openFlags & existsActionMask, access = openMode & accessMask;
    if (!name || !phf || (openFlags & ~(existsActionMask | newActionMask)) != 0 ||
        existsAction > OPEN_ACTION_REPLACE_IF_EXISTS ||
        (openFlags & newActionMask) > OPEN_ACTION_CREATE_IF_NEW || access > OPEN_ACCESS_READWRITE) {
        return ERROR_INVALID_PARAMETER;
    }
    auto file = std::make_shared<OpenFile>();
    file->readable = access != OPEN_ACCESS_WRITEONLY;
    file->writable = access != OPEN_ACCESS_READONLY;
    ULONG done = FILE_EXISTED;
    APIRET rc = NO_ERROR;
    // The device bypasses openPath: cbFile and the open actions are checked but have no effect,
    // the handle can only write even when read-write was asked for, and the action reported is
    // FILE_EXISTED.
    if (dos::isSpoolerDevice(name)) {
        if (access == OPEN_ACCESS_READONLY) return ERROR_ACCESS_DENIED;
        file->readable = false;
        rc = dos::startSpooler(file->fd, file->spooler);
    } else {
        rc = openPath({name, existsAction, (openFlags & newActionMask) != 0, access, cbFile}, *file, done);
    }
    if (rc != NO_ERROR) return rc;
    if (action) *action = done;
    *phf = addFile(std::move(file));
    return NO_ERROR;
}

APIRET DosRead(HFILE hf, PVOID buffer, ULONG cb, ULONG* actual) {
    DosCritSecGate();
    std::shared_ptr<OpenFile> file = findFile(hf);
    if (!file) return ERROR_INVALID_HANDLE;
    if (!file->readable) return ERROR_ACCESS_DENIED;
    if ((!buffer && cb > 0) || !actual) return ERROR_INVALID_PARAMETER;
    ULONG got = 0;
    // Goes on until cb bytes or the end of input, so success with fewer bytes means the end was
    // reached; at the end itself that is NO_ERROR with 0.
    while (got < cb) {
        ssize_t n = read(systemFd(hf, *file), static_cast<char*>(buffer) + got, cb - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ERROR_READ_FAULT;
        if (n == 0) break;
        got += static_cast<ULONG>(n);
    }
    *actual = got;
    return NO_ERROR;
}

APIRET DosWrite(HFILE hf, const void* buffer, ULONG cb, ULONG* actual) {
    DosCritSecGate();
    std::shared_ptr<OpenFile> file = findFile(hf);
    if (!file) return ERROR_INVALID_HANDLE;
    if (!file->writable) return ERROR_ACCESS_DENIED;
    if ((!buffer && cb > 0) || !actual) return ERROR_INVALID_PARAMETER;
    return writeAll(systemFd(hf, *file), static_cast<const char*>(buffer), cb, *actual);
}

APIRET DosClose(HFILE hf) {
    DosCritSecGate();
    std::shared_ptr<OpenFile> file;
    {
        // Only the removal is done under the lock. The close and the spooler's finish may take
        // time and would otherwise hold up every other handle.
        std::lock_guard guard(files().lock);
        auto found = files().byHandle.find(hf);
        if (found == files().byHandle.end()) return ERROR_INVALID_HANDLE;
        file = std::move(found->second);
        files().byHandle.erase(found);
    }
    // Closed by hand because a late write error may surface only in close's result. It also
    // precedes finishSpooler, so that the spooler's input has ended by then.
    bool closed = close(file->fd.release()) == 0;
    if (file->spooler > 0) return dos::finishSpooler(file->spooler);
    return closed ? NO_ERROR : ERROR_WRITE_FAULT;
}

APIRET DosDelete(PCSZ name) {
    DosCritSecGate();
    if (!name) return ERROR_INVALID_PARAMETER;
    if (dos::isSpoolerDevice(name)) return ERROR_ACCESS_DENIED;
    struct stat st {};
    // lstat looks at the link itself, as unlink does: a link to a directory can be deleted, a
    // directory cannot.
    if (lstat(name, &st) != 0) return fromErrno(errno, name);
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    return unlink(name) == 0 ? NO_ERROR : fromErrno(errno, name);
}

APIRET DosQueryPathInfo(PCSZ name, ULONG level, FILESTATUS3* info, ULONG cb) {
    DosCritSecGate();
    if (level != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (!name || !info) return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
    struct stat st {};
    if (stat(name, &st) != 0) return fromErrno(errno, name);
    // Sizes past 32 bits are capped: a file of 5368709120 bytes reports 4294967295, where a plain
    // cast would give 1073741824.
    info->cbFile = static_cast<ULONG>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    info->attrFile = S_ISDIR(st.st_mode) ? FILE_DIRECTORY : S_ISREG(st.st_mode) ? FILE_NORMAL : FILE_SPECIAL;
    return NO_ERROR;
}

APIRET DosQueryStoredFile(PCSZ name) {
    DosCritSecGate();
    if (!name) return ERROR_INVALID_PARAMETER;
    struct stat link {};
    if (lstat(name, &link) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_READ_FAULT;
    // Applies the rule DosReplaceFile uses for links; any error from it, too many links included,
    // gives ERROR_NOT_OWNER.
    if (S_ISLNK(link.st_mode) && dos::resolveForWriting(name).error) return ERROR_NOT_OWNER;
    struct stat st {};
    // The name itself was found above, so a missing file here normally means a link whose target
    // is gone, which gets its own code.
    if (stat(name, &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_READ_FAULT;
    if (S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
    if (!S_ISREG(st.st_mode)) return ERROR_OPEN_FAILED;
    // Without O_NONBLOCK a FIFO put there since the test above would hold the open.
    const dos::Fd fd(open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd) return NO_ERROR;
    return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT;
}
