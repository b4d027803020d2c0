#include "control/LeafctlClient.h"

#include "control/LeafctlCommand.h"
#include "core/NoteTable.h"
#include "platform/dos/Dos.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

constexpr ULONG RequestMutexTimeout = 10000;
constexpr ULONG WaitPollInterval = 100;
// How often a wait looks whether the note manager still holds its block.
constexpr ULONG LifeCheckInterval = 100;

// This process's access to the block: given up when the run ends, as the system would at exit.
// The block itself stays until the note manager frees it.
class BlockAccess {
public:
    explicit BlockAccess(const std::string& name) {
        PVOID memory = nullptr;
        if (DosGetNamedSharedMem(&memory, name.c_str(), PAG_READ | PAG_WRITE) == NO_ERROR)
            block_ = static_cast<ControlBlock*>(memory);
    }
    ~BlockAccess() {
        if (block_) DosFreeMem(block_);
    }
    BlockAccess(const BlockAccess&) = delete;
    BlockAccess& operator=(const BlockAccess&) = delete;

    ControlBlock* get() const { return block_; }

private:
    ControlBlock* block_ = nullptr;
};

// RequestMutex, released on every way out of the request.
class MutexHold {
public:
    explicit MutexHold(HMTX mutex) : mutex_(mutex) {}
    ~MutexHold() { DosReleaseMutexSem(mutex_); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

private:
    HMTX mutex_;
};

// The three shared semaphores of the block, opened by their handles and closed on every exit.
class BlockSemaphores {
public:
    explicit BlockSemaphores(const ControlBlock& block)
        : request_(block.RequestEvent), done_(block.DoneEvent), mutex_(block.RequestMutex) {
        DosOpenEventSem(nullptr, &request_);
        DosOpenEventSem(nullptr, &done_);
        DosOpenMutexSem(nullptr, &mutex_);
    }
    ~BlockSemaphores() {
        DosCloseEventSem(request_);
        DosCloseEventSem(done_);
        DosCloseMutexSem(mutex_);
    }
    BlockSemaphores(const BlockSemaphores&) = delete;
    BlockSemaphores& operator=(const BlockSemaphores&) = delete;

    HEV request() const { return request_; }
    HEV done() const { return done_; }
    HMTX mutex() const { return mutex_; }

private:
    HEV request_;
    HEV done_;
    HMTX mutex_;
};

LeafctlOutcome failure(std::string_view message, int code) {
    return {code, {}, FramedMessage(message)};
}

bool serverAlive(ControlBlock& block) {
    return DosQueryNamedSharedMemCreator(&block) == NO_ERROR;
}

// A starting note manager has the block before its semaphores: it writes the version last.
bool setUp(ControlBlock& block) {
    return std::atomic_ref(block.Version).load(std::memory_order_acquire) != 0;
}

// Waits for a block that is being set up; false when the note manager ends first. A manager that
// lives finishes it: no clock decides that it is gone.
bool awaitSetUp(ControlBlock& block) {
    while (!setUp(block)) {
        if (!serverAlive(block)) return false;
        DosSleep(WaitPollInterval);
    }
    return true;
}

// RequestMutex within the client's time limit; false also when the note manager ends meanwhile.
APIRET requestMutex(ControlBlock& block, HMTX mutex) {
    for (ULONG waited = 0; waited < RequestMutexTimeout; waited += LifeCheckInterval) {
        const APIRET rc =
            DosRequestMutexSem(mutex, std::min(LifeCheckInterval, RequestMutexTimeout - waited));
        if (rc != ERROR_TIMEOUT) return rc;
        if (!serverAlive(block)) return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_TIMEOUT;
}

// Waits for the event while the note manager lives; false when it ended first.
bool waitWhileServed(ControlBlock& block, HEV event) {
    while (DosWaitEventSem(event, LifeCheckInterval) == ERROR_TIMEOUT)
        if (!serverAlive(block)) return false;
    return true;
}

// A client that died after posting its request left it pending or being served: the block is
// free for the next request only once the server has answered that one.
bool awaitAbandonedRequest(ControlBlock& block, const BlockSemaphores& sems) {
    ULONG pending = 0;
    DosQueryEventSem(sems.request(), &pending);
    return pending == 0 || waitWhileServed(block, sems.done());
}

void writeRequest(ControlBlock& block, const LeafctlRequest& request) {
    block.CommandCode = request.command->code;
    block.NoteNumber = request.noteNumber;
    block.Result = 0;
    if (!request.hasTexts) return;
    block.Text1.assign(request.text1);
    block.Text2.assign(request.text2);
    block.Number1 = request.number1;
    block.Number2 = request.number2;
}

// A LOAD that loaded nothing, or not all, says so; its result stays the exit code.
std::string loadReport(LONG result, LONG cut) {
    if (result == 0) return FramedMessage(MsgNotLoaded);
    return cut == LoadCut ? FramedMessage(MsgLoadCut) : std::string();
}

// LOAD names its file as the caller's shell sees it: relative to the caller's directory.
std::optional<LeafctlOutcome> settleFileName(LeafctlRequest& request, std::string_view currentDirectory) {
    if (request.kind != LeafctlRequest::Command || request.command->code != CMD_LOAD) return std::nullopt;
    std::string path = request.fileName;
    if (!path.starts_with('/')) {
        if (currentDirectory.empty()) return failure(MsgNoCurrentDirectory, LEAFCTL_EXIT_FAILED);
        path = std::string(currentDirectory) + (currentDirectory.ends_with('/') ? "" : "/") + path;
    }
    if (path.size() > LeafctlTextLimit) return failure(MsgFileNameTooLong, LEAFCTL_EXIT_FAILED);
    request.text1 = path;
    request.number1 = ParseNumber(path);
    return std::nullopt;
}

LeafctlOutcome exchange(ControlBlock& block, LeafctlRequest request, std::string_view currentDirectory) {
    BlockSemaphores sems(block);
    if (request.kind == LeafctlRequest::NotUnderstood) return failure(MsgNotUnderstood, LEAFCTL_EXIT_FAILED);
    if (request.kind == LeafctlRequest::TooFewParameters)
        return failure(TooFewParametersMessage(request.command->leastParameters), LEAFCTL_EXIT_FAILED);
    if (auto refused = settleFileName(request, currentDirectory)) return *refused;
    const APIRET locked = requestMutex(block, sems.mutex());
    if (locked == ERROR_TIMEOUT) return failure(MsgTimedOut, LEAFCTL_EXIT_TIMEOUT);
    if (locked != NO_ERROR) return failure(MsgNotRunning, LEAFCTL_EXIT_FAILED);
    const MutexHold hold(sems.mutex());
    if (!awaitAbandonedRequest(block, sems)) return failure(MsgNotRunning, LEAFCTL_EXIT_FAILED);
    writeRequest(block, request);
    if (block.NoteNumber > NoteNumberLimit) return failure(MsgTooLarge, LEAFCTL_EXIT_TOOLARGE);
    ULONG posts = 0;
    DosResetEventSem(sems.done(), &posts);
    DosPostEventSem(sems.request());
    if (!waitWhileServed(block, sems.done())) return failure(MsgNotRunning, LEAFCTL_EXIT_FAILED);
    const LONG result = block.Result;
    LeafctlOutcome outcome{result, {}, {}};
    if (request.command->yieldsValue) outcome.output = std::to_string(result) + "\n";
    if (request.command->code == CMD_LOAD) outcome.messages = loadReport(result, block.Number2);
    return outcome;
}

LeafctlOutcome send(const std::string& name, const LeafctlRequest& request,
                    std::string_view currentDirectory) {
    const BlockAccess access(name);
    ControlBlock* block = access.get();
    if (!block || !awaitSetUp(*block)) return failure(MsgNotRunning, LEAFCTL_EXIT_FAILED);
    if (block->Version != ControlVersion) return failure(MsgIncompatible, LEAFCTL_EXIT_FAILED);
    return exchange(*block, request, currentDirectory);
}

} // namespace

std::vector<std::string> LeafctlWords(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    return words;
}

LeafctlOutcome RunLeafctl(std::span<const std::string> words, std::string_view programDirectory,
                          std::string_view currentDirectory) {
    const std::string name = ControlBlockName(programDirectory);
    const LeafctlRequest request = ParseLeafctl(words);
    if (request.kind == LeafctlRequest::Wait) {
        for (;;) {
            const BlockAccess access(name);
            if (access.get() && setUp(*access.get())) return {0, {}, {}};
            DosSleep(WaitPollInterval);
        }
    }
    return send(name, request, currentDirectory);
}

LeafctlOutcome SendControlCommand(std::string_view programDirectory, LONG code) {
    const LeafctlCommandEntry entry{"", code, 0, false};
    LeafctlRequest request;
    request.kind = LeafctlRequest::Command;
    request.command = &entry;
    return send(ControlBlockName(programDirectory), request, {});
}
