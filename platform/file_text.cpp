#include "platform/file_text.h"

#include <sys/stat.h>

#include <cstdio>

namespace platform {

std::optional<std::string> readFileText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    // One read of the whole file where its size is known (a scene load in the browser reads many):
    // room for one byte more than it holds, so that read already meets the end.
    struct stat st {};
    std::size_t room = 4096;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) room = static_cast<std::size_t>(st.st_size) + 1;
    std::string text(room, '\0');
    std::size_t got = 0;
    for (;;) {
        got += std::fread(text.data() + got, 1, text.size() - got, f);
        if (got < text.size()) break;  // the end, or a failure
        text.resize(text.size() * 2);  // it grew since, or is not a plain file
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    text.resize(got);
    return text;
}

bool writeFileText(const std::string& path, std::string_view text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace platform
