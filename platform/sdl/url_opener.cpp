#include "platform/sdl/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace platform::sdl {

static bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string desktopAddress(const std::string& url, const std::string& storeWebPage) {
    // Control characters never belong in an address; refuse rather than pass them on.
    if (url.empty() || std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return "";
    if (startsWith(url, "https://") || startsWith(url, "http://")) return url;
    if (startsWith(url, "market://")) {
        if (!startsWith(storeWebPage, "https://") && !startsWith(storeWebPage, "http://")) return "";
        const std::string key = "id=";
        auto q = url.find('?');
        std::string id;
        if (q != std::string::npos) {
            for (std::size_t p = q + 1; p < url.size();) {
                std::size_t amp = url.find('&', p);
                std::string part = url.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
                if (startsWith(part, key.c_str())) id = part.substr(key.size());
                if (amp == std::string::npos) break;
                p = amp + 1;
            }
        }
        return storeWebPage + id;
    }
    return "";
}

UrlOpener::~UrlOpener() { reap(); }

bool UrlOpener::open(const std::string& url, std::string* error) {
    reap();
    std::string address = desktopAddress(url, storeWebPage_);
    if (address.empty()) {
        if (error) *error = "refused to open " + url;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char> prog(program.begin(), program.end());
    prog.push_back('\0');
    std::vector<char> arg(address.begin(), address.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.data(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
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
                                       return waitpid(pid, &status, WNOHANG) != 0;
                                   }),
                    children_.end());
}

}  // namespace platform::sdl
