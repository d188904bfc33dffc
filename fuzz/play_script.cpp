// Play scripts from any text: the parser returns commands whose numbers are usable, or throws
// PlayError with a line number inside the text (or inside a file it included).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/play_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    try {
        for (const app::PlayCommand& c : app::parsePlayScript(text)) {
            if (c.line < 1 || (c.file.empty() && static_cast<std::size_t>(c.line) > lines)) std::abort();
            if (!std::isfinite(c.seconds) || c.seconds < 0) std::abort();
            if (c.finger < 0 || c.finger > 9) std::abort();
        }
    } catch (const app::PlayError& e) {
        if (e.line < 1 || (e.file.empty() && static_cast<std::size_t>(e.line) > lines)) std::abort();
    }
    return 0;
}
