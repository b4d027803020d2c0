// Starts the dos_peer helper as a separate process and talks to it through its standard output.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class Peer {
public:
    explicit Peer(const std::vector<std::string>& arguments);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The next line the peer printed, without its newline; empty at its end.
    std::string readLine();
    void kill9();
    // The peer's exit status (as waitpid reports it).
    int wait();

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// The layout the tests share with the peer: the handles and a request, as in a control block.
struct PeerBlock {
    unsigned reserved;
    unsigned requestEvent;
    unsigned doneEvent;
    unsigned requestMutex;
    unsigned command; // 0 ends the server
    unsigned argument;
    unsigned result;
};
inline constexpr unsigned peerBlockSize = 552;
