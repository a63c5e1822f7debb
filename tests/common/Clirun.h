// Runs the real veridan-cli in a child with a deadline, and a listener that
// counts connections: what the tests of the tool through its command line
// share.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace clirun {

inline std::string CliPath()
{
    if (const char* path = std::getenv("VERIDAN_CLI"); path && *path) return path;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "cli" / "veridan-cli").string();
}

struct TResult {
    int Status = -1;  // -1: killed, it did not end in time
    std::string Out;
    std::string Err;
};

// Runs the tool with `env` added to its environment, an address-space limit
// and a file-size limit; a run still going after `seconds` is killed and
// fails the test, so that a hang never stalls the suite.
inline TResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      rlim_t memory = RLIM_INFINITY, int seconds = 20, rlim_t fileSize = RLIM_INFINITY)
{
    TResult result;
    const std::string program = CliPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        if (memory != RLIM_INFINITY) {
            struct rlimit limit {memory, memory};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        struct rlimit files {};
        if (fileSize != RLIM_INFINITY && ::getrlimit(RLIMIT_FSIZE, &files) == 0) {
            files.rlim_cur = fileSize;
            if (::setrlimit(RLIMIT_FSIZE, &files) != 0) ::_exit(126);
        }
        // The signals a test cares about at their default action, as a shell
        // would leave them.
        for (int sig : {SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, SIG_DFL);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.Out : result.Err).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    int status = 0;
    if (open > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "veridan-cli did not end within " << seconds << " s";
        return result;
    }
    ::waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A listener on 127.0.0.1 that counts the connections made to it: any
// request a hostile file could send from the tool lands here.
class TListener {
public:
    TListener()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(FSocket, 16) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no listener";
            return;
        }
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] {
            while (!FStop) {
                pollfd fd{FSocket, POLLIN, 0};
                if (::poll(&fd, 1, 50) <= 0) continue;
                const int client = ::accept(FSocket, nullptr, nullptr);
                if (client >= 0) {
                    ++FConnections;
                    ::close(client);
                }
            }
        });
    }
    ~TListener()
    {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FSocket >= 0) ::close(FSocket);
    }
    std::string Url(const std::string& file) const { return "http://127.0.0.1:" + std::to_string(FPort) + "/" + file; }
    int Connections() const { return FConnections; }

private:
    int FSocket = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FConnections{0};
    std::thread FThread;
};


}  // namespace clirun
