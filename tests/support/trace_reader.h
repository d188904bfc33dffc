#pragma once
// Reading a headless game's trace back in tests: "T event" lines, T in seconds with three decimals.
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/session.h"

namespace testing_support {

constexpr double kFrame = 1.0 / 60;
/// Trace times have three decimals; two events of the same frame may differ by this much.
constexpr double kSameFrame = 0.0015;

/// A session that keeps its trace lines and writes nothing to the terminal.
inline app::SessionOptions quietOptions(const std::string& prefsPath = "") {
    app::SessionOptions o;
    o.echoLogs = false;
    o.prefsPath = prefsPath;
    return o;
}

/// Times of the lines whose text after the time is exactly `event` ("log Here").
inline std::vector<double> eventTimes(const std::vector<std::string>& lines, const std::string& event) {
    std::vector<double> out;
    for (const std::string& line : lines) {
        auto sp = line.find(' ');
        if (sp != std::string::npos && line.compare(sp + 1, std::string::npos, event) == 0)
            out.push_back(std::strtod(line.c_str(), nullptr));
    }
    return out;
}

/// Time of the first such line at or after `from` (less `slack`); -1 when there is none.
inline double firstEvent(const std::vector<std::string>& lines, const std::string& event, double from,
                         double slack = 1e-9) {
    for (double t : eventTimes(lines, event))
        if (t >= from - slack) return t;
    return -1;
}

/// The events of one kind ("log", "sound", ...), without their times, at or after `from`.
inline std::vector<std::string> eventsOfKind(const std::vector<std::string>& lines, const std::string& kind,
                                             double from = -std::numeric_limits<double>::infinity()) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        auto sp = line.find(' ');
        if (sp == std::string::npos || std::strtod(line.c_str(), nullptr) < from - 1e-9) continue;
        if (line.compare(sp + 1, kind.size() + 1, kind + " ") == 0) out.push_back(line.substr(sp + 1));
    }
    return out;
}

}  // namespace testing_support
