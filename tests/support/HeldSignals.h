// What memoleaf holds back and a desktop session may ignore, held for a test's scope: the shutdown
// signals blocked in this thread, SIGUSR1 and SIGPIPE ignored. A program started meanwhile must
// begin with none of that.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <string>

class HeldSignals {
public:
    HeldSignals() {
        sigset_t shutdown;
        sigemptyset(&shutdown);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&shutdown, signal);
        pthread_sigmask(SIG_BLOCK, &shutdown, &mask_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGUSR1, &ignore, &usr1_);
        sigaction(SIGPIPE, &ignore, &pipe_);
    }
    ~HeldSignals() {
        sigaction(SIGUSR1, &usr1_, nullptr);
        sigaction(SIGPIPE, &pipe_, nullptr);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t mask_;
    struct sigaction usr1_ {
    }, pipe_{};
};

// The blocked and ignored signals as a program reports them from /proc/PID/status.
inline constexpr const char* DefaultSignals = "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n";
// A shell command that becomes a program writing them into `file`: the shell's own state, read
// from another process, may show what it blocks for a moment while it starts one.
inline std::string ReportSignals(const std::filesystem::path& file) {
    return "exec grep -E '^Sig(Blk|Ign)' /proc/self/status > '" + file.string() + "'";
}
