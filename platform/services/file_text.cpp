/*
 * Reads and writes whole files through the C library and POSIX calls. One reader takes whatever
 * can be opened and read; the stricter one looks at the kind and size of the file first and
 * reports what it found, which readInputFile turns into a message for a person.
 */
#include "platform/services/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace platform {

std::optional<std::string> readFileText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    // One read of the whole file where its size is known (a scene load in the browser reads many):
    // room for one byte more than it holds, so that read already meets the end.
    struct stat st {};
    std::size_t room = 4096;
    // A plain file of 100 bytes gets room for 101, so the first read returns 100, falls short of
    // the room and ends the loop without another round. Anything else starts at 4096 and doubles.
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) room = static_cast<std::size_t>(st.st_size) + 1;
    std::string text(room, '\0');
    std::size_t got = 0;
    for (;;) {
        got += std::fread(text.data() + got, 1, text.size() - got, f);
        if (got < text.size()) break;  // the end, or a failure
        text.resize(text.size() * 2);  // it grew since, or is not a plain file
    }
    // Asked before fclose, after which the stream may no longer be used. A folder that opens but
    // cannot be read is caught here.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    text.resize(got);
    return text;
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    // O_NONBLOCK makes opening a pipe with no writer return at once, so the kind of file can be
    // checked below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : errno == EISDIR ? FileRead::Folder : FileRead::Failed;
    struct stat st {};
    FileRead result = FileRead::Ok;
    // The checks run on the open descriptor, so they describe the very file that is read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) result = FileRead::Failed;
    else if (S_ISDIR(st.st_mode)) result = FileRead::Folder;
    else if (!S_ISREG(st.st_mode)) result = FileRead::NotAFile;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes) result = FileRead::TooLarge;
    else out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    while (result == FileRead::Ok) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any byte arrived; it is simply tried again.
            if (errno == EINTR) continue;
            result = FileRead::Failed;
        } else if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            result = FileRead::TooLarge;  // grew while it was read
        } else {
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // A failure part way leaves `out` empty, never holding half a file.
    if (result != FileRead::Ok) out.clear();
    return result;
}

std::string readInputFile(const std::string& path, const char* kind, std::size_t maxBytes) {
    std::string text;
    switch (readRegularFile(path, maxBytes, text)) {
        case FileRead::Ok: return text;
        case FileRead::Folder: throw std::runtime_error(path + ": is a folder, not a " + kind);
        case FileRead::NotAFile:
            throw std::runtime_error(path + ": is not a regular file (a device, a pipe or a socket), not a " + kind);
        case FileRead::TooLarge:
            throw std::runtime_error(path + ": is larger than " + std::to_string(maxBytes >> 20) + " MiB, the most a " +
                                     kind + " may hold");
        case FileRead::Missing:
        case FileRead::Failed: break;
    }
    throw std::runtime_error(path + ": cannot be read");
}

bool writeFileText(const std::string& path, std::string_view text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may only reach the disk then, and a full disk can show up that late.
    return std::fclose(f) == 0 && written;
}

}  // namespace platform
