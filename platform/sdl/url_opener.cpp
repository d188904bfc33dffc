/*
 * Hands a web address to an external program as its single argument, without a shell and without
 * waiting for it. Each started process id is kept, and finished ones are collected at the next
 * open() or on destruction.
 */
#include "platform/sdl/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/services/device.h"

extern char** environ;

namespace platform::sdl {

UrlOpener::~UrlOpener() { reap(); }

bool UrlOpener::open(const std::string& url, std::string* error) {
    reap();
    std::string address = Device::openableAddress(url, storeWebPage_);
    if (address.empty()) {
        if (error) *error = "refused to open " + url;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The argument array takes non-const char pointers, so both strings are copied into writable,
    // null-terminated buffers.
    std::vector<char> prog(program.begin(), program.end());
    prog.push_back('\0');
    std::vector<char> arg(address.begin(), address.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.data(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn call returns its error number directly, hence strerror(rc) and not errno. Success
    // means only that the process was started.
    if (rc != 0) {
        if (error) *error = "could not start " + program + ": " + std::strerror(rc);
        return false;
    }
    children_.push_back(pid);
    return true;
}

void UrlOpener::reap() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](int pid) {
                                       int status = 0;
                                       // With WNOHANG this returns at once: 0 while the child
                                       // runs, which keeps it listed, its id once it has ended, or
                                       // -1 on error; the last two drop it.
                                       return waitpid(pid, &status, WNOHANG) != 0;
                                   }),
                    children_.end());
}

}  // namespace platform::sdl
