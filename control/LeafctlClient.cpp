#include "control/LeafctlClient.h"

#include "control/LeafctlCommand.h"
#include "platform/dos/Dos.h"

namespace {

constexpr ULONG RequestMutexTimeout = 10000;
constexpr ULONG WaitPollInterval = 100;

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
    return {code, FramedMessage(message)};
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

LeafctlOutcome exchange(ControlBlock& block, const LeafctlRequest& request) {
    BlockSemaphores sems(block);
    if (request.kind == LeafctlRequest::NotUnderstood) return failure(MsgNotUnderstood, LEAFCTL_EXIT_FAILED);
    if (request.kind == LeafctlRequest::TooFewParameters)
        return failure(TooFewParametersMessage(request.command->leastParameters), LEAFCTL_EXIT_FAILED);
    if (DosRequestMutexSem(sems.mutex(), RequestMutexTimeout) != NO_ERROR)
        return failure(MsgTimedOut, LEAFCTL_EXIT_TIMEOUT);
    writeRequest(block, request);
    if (block.NoteNumber > MaxNoteNumberLimit) {
        DosReleaseMutexSem(sems.mutex());
        return failure(MsgTooLarge, LEAFCTL_EXIT_TOOLARGE);
    }
    ULONG posts = 0;
    DosResetEventSem(sems.done(), &posts);
    DosPostEventSem(sems.request());
    DosWaitEventSem(sems.done(), SEM_INDEFINITE_WAIT);
    const LONG result = block.Result;
    DosReleaseMutexSem(sems.mutex());
    LeafctlOutcome outcome{result, {}};
    if (request.command->yieldsValue) outcome.output = std::to_string(result) + "\n";
    return outcome;
}

} // namespace

std::vector<std::string> LeafctlWords(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(std::string_view(argv[i]).substr(0, 255));
    return words;
}

LeafctlOutcome RunLeafctl(std::span<const std::string> words, std::string_view programDirectory) {
    const std::string name = ControlBlockName(programDirectory);
    const LeafctlRequest request = ParseLeafctl(words);
    if (request.kind == LeafctlRequest::Wait) {
        while (!BlockAccess(name).get())
            DosSleep(WaitPollInterval);
        return {0, {}};
    }
    const BlockAccess access(name);
    ControlBlock* block = access.get();
    if (!block) return failure(MsgNotRunning, LEAFCTL_EXIT_FAILED);
    if (block->Version != ControlVersion) return failure(MsgIncompatible, LEAFCTL_EXIT_FAILED);
    return exchange(*block, request);
}
