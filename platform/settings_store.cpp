#include "platform/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <fcntl.h>

#include "platform/trace.h"

namespace platform {

bool SettingsStore::parse(const std::string& text, std::map<std::string, std::int32_t>& out) {
    std::istringstream in(text);
    std::string line;
    std::map<std::string, std::int32_t> values;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto space = line.rfind(' ');
        if (space == std::string::npos || space == 0) return false;
        std::string key = line.substr(0, space), num = line.substr(space + 1);
        if (num.empty() || num.size() > 11) return false;
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(num.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
        for (char c : key)
            if (c == '\n' || c == '\r' || c == '\0') return false;
        values[key] = static_cast<std::int32_t>(v);
    }
    out = std::move(values);
    return true;
}

std::string SettingsStore::format(const std::map<std::string, std::int32_t>& values) {
    std::string s;
    for (auto& [k, v] : values) s += k + " " + std::to_string(v) + "\n";
    return s;
}

void SettingsStore::open(SettingsStorage storage) {
    path_ = storage.name;
    storage_ = std::move(storage);
    values_.clear();
    dirty_ = false;
    reportedFailure_ = false;
    std::optional<std::string> text = storage_->load ? storage_->load() : std::nullopt;
    if (!text || parse(*text, values_)) return;
    values_.clear();
    std::string aside = storage_->setAside ? storage_->setAside(*text) : std::string("nowhere");
    logError("Settings file was damaged and has been set aside as " + aside + "; starting with defaults");
}

void SettingsStore::open(const std::string& path) {
    path_ = path;
    storage_.reset();
    values_.clear();
    dirty_ = false;
    reportedFailure_ = false;
    if (path_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // no file yet: first run
    std::stringstream buf;
    buf << in.rdbuf();
    if (!in.good() && !in.eof()) {
        logError("Settings file could not be read: " + path_);
        return;
    }
    if (!parse(buf.str(), values_)) {
        values_.clear();
        std::string aside = path_ + ".corrupt";
        std::rename(path_.c_str(), aside.c_str());
        logError("Settings file was damaged and has been set aside as " + aside + "; starting with defaults");
    }
}

std::int32_t SettingsStore::getInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    trace("prefs", key + " " + std::to_string(value));
    dirty_ = true;
    save();
}

bool SettingsStore::save() {
    if (path_.empty() && !storage_) { dirty_ = false; return true; }
    std::string tmp = path_ + ".tmp";
    std::string text = format(values_);
    bool ok = !failWrites_;
    if (ok && storage_) {
        ok = storage_->save && storage_->save(text);
    } else if (ok) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ok = fd >= 0;
        if (ok) {
            const char* p = text.data();
            std::size_t left = text.size();
            while (ok && left > 0) {
                ssize_t n = ::write(fd, p, left);
                if (n <= 0) ok = false;
                else { p += n; left -= static_cast<std::size_t>(n); }
            }
            if (ok && ::fsync(fd) != 0) ok = false;
            if (::close(fd) != 0) ok = false;
        }
        if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
        if (!ok) ::unlink(tmp.c_str());
    }
    if (!ok) {
        // Keep the values in memory; the next write tries again. One error line per failure run.
        if (!reportedFailure_) logError("Settings could not be saved to " + path_ + "; will retry");
        reportedFailure_ = true;
        return false;
    }
    dirty_ = false;
    reportedFailure_ = false;
    return true;
}

}  // namespace platform
