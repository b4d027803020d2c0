/*
 * Forks and executes the peer program with its standard output connected to a pipe, from which the
 * parent reads lines. A pid_ of -1 marks a child already reaped, so a test may wait for it and the
 * destructor then skips the kill.
 */
#include "Peer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

Peer::Peer(const std::vector<std::string>& arguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> all{DOS_PEER_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end, readLine would never see the end of the output.
    close(pipeFds[1]);
    output_ = pipeFds[0];
}

Peer::~Peer() {
    if (pid_ > 0) {
        kill9();
        wait();
    }
    if (output_ >= 0) close(output_);
}

std::string Peer::readLine() {
    std::string line;
    char c = 0;
    // Reading single bytes leaves any following line in the pipe.
    while (read(output_, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void Peer::kill9() {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

int Peer::wait() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}
