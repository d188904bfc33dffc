/*
 * Turns play scripts into a flat list of commands and plays them on a Session, frame by frame.
 * Parsing goes line by line: comments are cut, words split, includes replaced in place by the
 * commands of their file, and each command keeps the file and line it came from for its errors.
 * applyScriptSetup puts the leading seed, profile and screen commands into the session's options,
 * and so belongs before the session is made. PlayScriptPlayer then runs the list as a coroutine:
 * advance() performs commands until one needs a frame, the caller steps the session once, and so
 * on until advance() returns false. Targets are looked up when their command plays, among the
 * objects that exist at that moment.
 */
#include "app/play_script.h"

#include <cctype>
#include <cmath>
#include <coroutine>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "app/options.h"
#include "platform/ads/overlay.h"
#include "platform/core/script_registry.h"
#include "platform/kit/touch_answers.h"
#include "platform/services/file_text.h"
#include "platform/window/overlays.h"

namespace app {

using platform::Engine;
using platform::GameObject;
using platform::Vec2;

namespace {

/// Splits a line into words; double quotes group words with spaces.
std::vector<std::string> words(const std::string& line, int lineNo) {
    std::vector<std::string> out;
    std::string cur;
    // A quoted word is stored when its closing quote comes, even if it is empty, so "" counts as a
    // word. Unquoted text is stored only while inWord is set, so a run of spaces makes no empty
    // words.
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
                out.push_back(cur);
                cur.clear();
                inWord = false;
            } else cur += c;
        } else if (c == '"') {
            // A quote may only open a new word: ab"c" is an error. After a closing quote a new
            // word may start at once, so "a"b gives the two words a and b.
            if (inWord) throw PlayError(lineNo, "a quote inside a word");
            quoted = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                out.push_back(cur);
                cur.clear();
                inWord = false;
            }
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted) throw PlayError(lineNo, "a quote is not closed");
    if (inWord) out.push_back(cur);
    return out;
}

// Accepts 0 to 1000000, both included, so a bad time is an error when the script is read and not
// while it plays. The empty check is needed because strtod leaves end at the closing zero for
// empty text.
double seconds(const std::string& s, int line) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1e6)
        throw PlayError(line, "'" + s + "' is not a number of seconds");
    return v;
}

int gridCount(const std::string& s, int line);

/// A whole number from 0 to `hi`, digits only.
unsigned long long wholeNumber(const std::string& s, int line, unsigned long long hi) {
    // With at most 19 digits the largest value is 9999999999999999999, which still fits in 64
    // bits, so strtoull cannot overflow and errno need not be looked at.
    bool digits = !s.empty() && s.size() <= 19;
    for (char ch : s) digits = digits && ch >= '0' && ch <= '9';
    unsigned long long v = digits ? std::strtoull(s.c_str(), nullptr, 10) : 0;
    if (!digits || v > hi) throw PlayError(line, "'" + s + "' is not a whole number from 0 to " + std::to_string(hi));
    return v;
}

/// A grid's columns or rows: 1 to 64.
int gridCount(const std::string& s, int line) {
    unsigned long long v = wholeNumber(s, line, 64);
    if (v == 0) throw PlayError(line, "a grid has at least one column and one row");
    return static_cast<int>(v);
}

/// Screen pixels, read as the float they were written from.
float pixels(const std::string& s, int line) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 16384)
        throw PlayError(line, "'" + s + "' is not a number of pixels from 0 to 16384");
    return v;
}

// A '#' between quotes is text, as in overlay "No #1". If a quote is never closed, a '#' after it
// is kept and words() then reports the open quote.
std::string stripComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

}  // namespace

namespace {
/// What one script and everything it includes may hold: a few includes fanning out can otherwise
/// ask for millions of commands (and gigabytes) before anything runs.
struct Budget {
    std::size_t commands = 0;  ///< commands and include lines read so far
};
}  // namespace

// Declared early because parseLines and parseScript call each other, one level deeper for each
// include.
static std::vector<PlayCommand> parseScript(const std::string& text, const std::string& file, int depth,
                                            Budget& budget);

static std::string readScript(const std::string& path) {
    return platform::readInputFile(path, "play script", platform::kMaxPlayScriptBytes);
}

// Gives FILE:LINE: REASON. The file the error names comes first, since it may be an included one;
// script is used only when the error has none.
std::string playErrorLine(const PlayError& e, const std::string& script) {
    return (e.file.empty() ? script : e.file) + ":" + std::to_string(e.line) + ": " + e.why;
}

/// `seed` and `profile` set the session up before its first frame, so nothing may come before them.
static std::vector<PlayCommand> checkSetup(std::vector<PlayCommand> commands) {
    // Works on the flattened list, so commands from includes count too. A screen line is neither
    // setup nor anything else here: screen, seed, wait passes, while wait, seed throws at the
    // seed's own line and file.
    bool other = false;
    for (const PlayCommand& c : commands) {
        bool setup = c.verb == Verb::Seed || c.verb == Verb::Profile;
        if (setup && other) throw PlayError(c.line, "seed and profile come before every other command", c.file);
        other = other || (!setup && c.verb != Verb::Screen);
    }
    return commands;
}

// Reads only the leading setup commands and stops at the first command of another kind. A seed or
// profile given on the command line wins over the script's. Of several seed lines read here, the
// last one stays.
void applyScriptSetup(const std::vector<PlayCommand>& commands, SessionOptions& options, bool seedGiven,
                      bool profileGiven) {
    bool screenSet = false;
    for (const PlayCommand& c : commands) {
        if (c.verb == Verb::Seed) {
            if (!seedGiven) options.seed = c.seed;
        } else if (c.verb == Verb::Profile) {
            // Skipped before the file is opened, so a profile the script names need not exist when
            // the command line gave one.
            if (profileGiven) continue;
            try {
                options.profile = platform::DeviceProfile::load(c.target);
            } catch (const std::exception& e) {
                // A profile that cannot be loaded is reported at the script line that asked for
                // it.
                throw PlayError(c.line, e.what(), c.file);
            }
        } else if (c.verb == Verb::Screen && !screenSet) {
            screenSet = true;
            // c.screen holds width and height, then the safe area's two corners as X0 Y0 X1 Y1.
            // The player sets the same values again when it reaches the command; setting them here
            // gives the session this screen from the start.
            options.profile.screen = {c.screen[0], c.screen[1]};
            options.profile.safeArea = {{c.screen[2], c.screen[3]}, {c.screen[4], c.screen[5]}};
            options.profile.safeAreaGiven = true;
            if (c.density > 0) options.profile.density = c.density;
        } else {
            break;
        }
    }
}

// Returns the first leading profile's path, already joined to its script's folder, or "" when a
// command other than seed or screen comes first or the list ends.
std::string scriptProfileFile(const std::vector<PlayCommand>& commands) {
    for (const PlayCommand& c : commands) {
        if (c.verb == Verb::Profile) return c.target;
        if (c.verb != Verb::Seed && c.verb != Verb::Screen) break;
    }
    return "";
}

// file is used for error texts and as the starting point of relative paths. With an empty file,
// includes and profiles are looked for from the current folder.
std::vector<PlayCommand> parsePlayScript(const std::string& text, const std::string& file) {
    Budget budget;
    return checkSetup(parseScript(text, file, 0, budget));
}

static std::vector<PlayCommand> parseLines(const std::string& text, const std::string& file, int depth, Budget& budget);

static std::vector<PlayCommand> parseScript(const std::string& text, const std::string& file, int depth,
                                            Budget& budget) {
    try {
        return parseLines(text, file, depth, budget);
    } catch (const PlayError& e) {
        // Errors of the word readers know only their line; the file is added here.
        if (e.file.empty() && !file.empty()) throw PlayError(e.line, e.why, file);
        throw;
    }
}

static std::vector<PlayCommand> parseLines(const std::string& text, const std::string& file, int depth,
                                           Budget& budget) {
    std::vector<PlayCommand> out;
    platform::TextLines lines(text);
    int lineNo = 0;
    // Blank and comment lines are counted as well, so lineNo matches what an editor shows.
    for (std::string_view line; lines.next(line);) {
        ++lineNo;
        std::string raw(line);
        // Files with Windows line ends keep a '\r' here. Left in, it would stick to the last word,
        // and "release\r" would be an unknown command.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);  // a byte-order mark some editors write
        auto w = words(stripComment(raw), lineNo);
        if (w.empty()) continue;
        // The budget is passed by reference through every include, so the limit holds for the
        // whole tree and not for each file. Include lines count too, which also bounds scripts
        // that do nothing but include others.
        if (++budget.commands > kMaxPlayCommands)
            throw PlayError(
                lineNo, "the script and its includes hold more than " + std::to_string(kMaxPlayCommands) + " commands",
                file);
        PlayCommand c;
        c.line = lineNo;
        c.file = file;
        const std::string& v = w[0];
        if (v == "include") {
            if (w.size() != 2) throw PlayError(lineNo, "expected: include FILE", file);
            // The outermost script has depth 0 and each include adds one. A script that includes
            // itself ends here with an error instead of recursing until the stack runs out.
            if (depth >= kMaxIncludeDepth)
                throw PlayError(
                    lineNo,
                    "scripts include each other too deep (more than " + std::to_string(kMaxIncludeDepth) + " levels)",
                    file);
            // Paths are relative to the script that holds the line: in plays/a.txt, include
            // lib/b.txt reads plays/lib/b.txt, and include ../c.txt reads c.txt. An absolute path
            // replaces the base altogether.
            std::filesystem::path base =
                file.empty() ? std::filesystem::path(".") : std::filesystem::path(file).parent_path();
            std::string path = (base / w[1]).lexically_normal().string();
            std::string body;
            try {
                // Reading is kept apart from parsing: a file that cannot be read is blamed on this
                // include line, while an error inside it keeps the inner file and line.
                body = readScript(path);
            } catch (const std::exception& e) {
                throw PlayError(lineNo, e.what(), file);
            }
            auto inner = parseScript(body, path, depth + 1, budget);
            out.insert(out.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
            continue;
        }
        // n counts the command word itself, so need(2, ...) means one argument. The error leaves
        // the file out; parseScript adds it on the way up.
        auto need = [&](std::size_t n, const char* form) {
            if (w.size() != n) throw PlayError(lineNo, std::string("expected: ") + form);
        };
        if (v == "wait") {
            need(2, "wait SECONDS");
            c.verb = Verb::Wait;
            c.seconds = seconds(w[1], lineNo);
        } else if (v == "tap" || v == "press" || v == "probe") {
            // The target is only stored. Whether it matches anything cannot be known before the
            // command plays, because the objects come and go with the scenes.
            need(2, "tap|press|probe TARGET");
            c.verb = v == "tap" ? Verb::Tap : v == "press" ? Verb::Press : Verb::Probe;
            c.target = w[1];
        } else if (v == "tapgrid") {
            need(3, "tapgrid COLUMNS ROWS");
            c.verb = Verb::TapGrid;
            c.columns = gridCount(w[1], lineNo);
            c.rows = gridCount(w[2], lineNo);
        } else if (v == "shot") {
            need(2, "shot NAME");
            // The cast is needed because isalnum is undefined for negative values, which the bytes
            // of non-ASCII letters may be where char is signed.
            for (char ch : w[1])
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_')
                    throw PlayError(lineNo, "a shot's name is letters, digits, - and _");
            c.verb = Verb::Shot;
            c.text = w[1];
        } else if (v == "move") {
            if (w.size() == 2) c.target = w[1];
            else if (w.size() == 4 && w[2] == "in") {
                c.target = w[1];
                c.seconds = seconds(w[3], lineNo);
                c.hasSeconds = true;
            } else throw PlayError(lineNo, "expected: move TARGET [in SECONDS]");
            c.verb = Verb::Move;
        } else if (v == "release") {
            need(1, "release");
            c.verb = Verb::Release;
        } else if (v == "drag") {
            if (w.size() != 6 || w[2] != "to" || w[4] != "in")
                throw PlayError(lineNo, "expected: drag TARGET to TARGET in SECONDS");
            c.verb = Verb::Drag;
            c.target = w[1];
            c.target2 = w[3];
            c.seconds = seconds(w[5], lineNo);
            c.hasSeconds = true;
        } else if (v == "hold") {
            if (w.size() != 4 || w[2] != "for") throw PlayError(lineNo, "expected: hold TARGET for SECONDS");
            c.verb = Verb::Hold;
            c.target = w[1];
            c.seconds = seconds(w[3], lineNo);
        } else if (v == "touch") {
            if (w.size() < 4) throw PlayError(lineNo, "expected: touch I down|move|up TARGET [in SECONDS]");
            c.verb = Verb::Touch;
            char* end = nullptr;
            long f = std::strtol(w[1].c_str(), &end, 10);
            if (*end != '\0' || f < 0 || f > 9) throw PlayError(lineNo, "touch number must be 0 to 9");
            c.finger = static_cast<int>(f);
            c.text = w[2];
            if (c.text != "down" && c.text != "move" && c.text != "up")
                throw PlayError(lineNo, "expected down, move or up");
            c.target = w[3];
            // Only a move may take time: touch 0 move X in 1 is read here, while touch 0 down X in
            // 1 also has six words but matches no branch and ends in the error. The form with now
            // has five words and fits down, move and up alike.
            if (w.size() == 6 && w[4] == "in" && c.text == "move") {
                c.seconds = seconds(w[5], lineNo);
                c.hasSeconds = true;
            } else if (w.size() == 5 && w[4] == "now") c.now = true;
            else if (w.size() != 4) throw PlayError(lineNo, "expected: touch I down|move|up TARGET [in SECONDS | now]");
        } else if (v == "key") {
            // now is worked out first because it decides how many words are allowed: four for key
            // back down now, otherwise at most three.
            c.now = w.size() == 4 && w[3] == "now";
            if (w.size() < 2 || w[1] != "back" || w.size() > (c.now ? 4u : 3u))
                throw PlayError(lineNo, "expected: key back [down|up [now]]");
            c.verb = Verb::Key;
            c.text = w.size() >= 3 ? w[2] : "";
            // Without down or up the key is pressed and let go over two frames, so now makes no
            // sense there and is refused. With a word, it must be down or up.
            if (c.text.empty() ? c.now : c.text != "down" && c.text != "up")
                throw PlayError(lineNo, "expected: key back [down|up [now]]");
        } else if (v == "pause" || v == "resume") {
            // Settled before need() so that the expected count is 2 with now and 1 without. Any
            // other second word fails the count.
            c.now = w.size() == 2 && w[1] == "now";
            need(c.now ? 2 : 1, "pause | resume [now]");
            c.verb = v == "pause" ? Verb::Pause : Verb::Resume;
        } else if (v == "network") {
            need(2, "network on|off");
            if (w[1] != "on" && w[1] != "off") throw PlayError(lineNo, "expected: network on|off");
            c.verb = Verb::Network;
            c.flag = w[1] == "on";
        } else if (v == "overlay") {
            // A button of what the window draws over the game (the gate, the grown-ups' corner,
            // the rate popup, the consent form), pressed as a person at the window would.
            need(2, "overlay \"LABEL\"");
            c.verb = Verb::Overlay;
            c.text = w[1];
        } else if (v == "until") {
            c.verb = Verb::Until;
            c.seconds = 60;
            // `until no ad`: until no full-screen ad is on screen (at once when none is).
            c.flag = w.size() >= 3 && w[1] == "no" && w[2] == "ad";
            // until "menu" within 5 has 4 words: rest is 2, w[2] is the word within and w[3] the
            // time. until no ad within 5 has 5 words and everything moves up by one. Without
            // within, the count must be exactly rest, and the wait is the 60 seconds set above.
            std::size_t rest = c.flag ? 3 : 2;  // the words after what is waited for
            bool within = w.size() == rest + 2 && w[rest] == "within";
            if (w.size() < 2 || (w.size() != rest && !within))
                throw PlayError(lineNo, "expected: until \"TEXT\" [within SECONDS], or until no ad [within SECONDS]");
            if (!c.flag) c.text = w[1];
            if (within) c.seconds = seconds(w[rest + 1], lineNo);
        } else if (v == "screen") {
            // The device's screen and safe area (and pixels per dp), as a window that changed
            // size, or a page on a denser screen, gave them.
            const char* form = "expected: screen W H [safe X0 Y0 X1 Y1] [density D]";
            // at is the index where an optional density may start: 3 after screen W H, or 8 after
            // the safe part. The line must then end at at, or two words later, so the accepted
            // lengths are 3, 5, 8 and 10 words.
            std::size_t at = 3;
            bool safe = w.size() >= 8 && w[3] == "safe";
            if (safe) at = 8;
            bool density = w.size() == at + 2 && w[at] == "density";
            if (w.size() < 3 || w.size() != at + (density ? 2 : 0)) throw PlayError(lineNo, form);
            c.verb = Verb::Screen;
            c.screen[0] = pixels(w[1], lineNo);
            c.screen[1] = pixels(w[2], lineNo);
            if (c.screen[0] < 16 || c.screen[1] < 16)
                throw PlayError(lineNo, "a screen side must be 16 to 16384 pixels");
            if (safe) {
                for (int i = 0; i < 4; ++i) c.screen[2 + i] = pixels(w[4 + static_cast<std::size_t>(i)], lineNo);
                // pixels() has already refused negative values, so it is enough that the corners
                // are in order and that the far one lies within the width and height. An area of
                // zero size passes.
                if (c.screen[2] > c.screen[4] || c.screen[3] > c.screen[5] || c.screen[4] > c.screen[0] ||
                    c.screen[5] > c.screen[1])
                    throw PlayError(lineNo, "the safe area must lie on the screen");
            } else {
                // With no safe part, the safe area reaches to the screen's far corner.
                c.screen[4] = c.screen[0];
                c.screen[5] = c.screen[1];
            }
            if (density) {
                char* end = nullptr;
                c.density = std::strtof(w[at + 1].c_str(), &end);
                // Written as a negated range so that NaN is refused too: every comparison with NaN
                // is false, and a plain test for too small or too large would let it through.
                if (*end != '\0' || !(c.density >= 0.5f && c.density <= 8))
                    throw PlayError(lineNo, "'" + w[at + 1] + "' is not a density from 0.5 to 8 pixels per dp");
            }
        } else if (v == "seed") {
            need(2, "seed N");
            c.verb = Verb::Seed;
            // The same upper limit as --seed on the command line, so a seed accepted in one place
            // is accepted in the other.
            c.seed = wholeNumber(w[1], lineNo, kMaxSeed);
        } else if (v == "profile") {
            need(2, "profile FILE");
            c.verb = Verb::Profile;
            // Resolved against the script's own folder, as includes are. The file is not opened
            // here; applyScriptSetup loads it, and only if the command line gave no profile.
            std::filesystem::path base =
                file.empty() ? std::filesystem::path(".") : std::filesystem::path(file).parent_path();
            c.target = (base / w[1]).lexically_normal().string();
        } else {
            throw PlayError(lineNo, "unknown command '" + v + "'");
        }
        out.push_back(std::move(c));
    }
    return out;
}

// The file is read outside parseScript, so an exception from reading it passes up unchanged: no
// script line is to blame for it.
std::vector<PlayCommand> loadPlayScript(const std::string& path) {
    Budget budget;
    return checkSetup(parseScript(readScript(path), path, 0, budget));
}

// --- targets -----------------------------------------------------------------------------------

static bool pathEndsWith(const std::string& path, const std::string& tail) {
    // Matches whole path parts only: Menu/Play fits Canvas/Menu/Play but not Canvas/MyMenu/Play,
    // because the character before the tail must be a slash.
    if (path == tail) return true;
    return path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
           path[path.size() - tail.size() - 1] == '/';
}

// The prefix picks the way to search: tag:, op:, script: or field:. Otherwise a slash means the
// end of a path, and anything else an exact object name. When several active objects match, the
// first one met in forEachObject's order is taken. The result is nullptr when nothing matches, and
// the pointer owns nothing.
GameObject* findTarget(Engine& e, const std::string& target) {
    GameObject* hit = nullptr;
    // Shared by the searches that test one object at a time. The callback returns false on a match
    // to end the walk, and objects that are inactive, or lie under an inactive parent, are passed
    // over.
    auto first = [&](auto pred) {
        e.forEachObject([&](GameObject& o) {
            if (o.activeInHierarchy() && pred(o)) {
                hit = &o;
                return false;
            }
            return true;
        });
        return hit;
    };
    if (target.rfind("tag:", 0) == 0) {
        std::string tag = target.substr(4);
        return first([&](GameObject& o) { return o.tag() == tag; });
    }
    if (target.rfind("op:", 0) == 0) {
        std::string op = target.substr(3);
        std::optional<int> arg;
        // op:Load(3) gives the operation Load and the argument 3: the length drops both brackets.
        // Without brackets arg stays empty, and a binding of that operation matches whatever
        // argument it has.
        if (auto p = op.find('('); p != std::string::npos && op.back() == ')') {
            arg = std::atoi(op.substr(p + 1, op.size() - p - 2).c_str());
            op = op.substr(0, p);
        }
        return first([&](GameObject& o) {
            if (!o.button()) return false;
            for (auto& b : o.button()->onClick)
                if (b.operation == op && (!arg || (b.hasArgument && b.argument == *arg))) return true;
            return false;
        });
    }
    if (target.rfind("script:", 0) == 0 || target.rfind("field:", 0) == 0) {
        bool isField = target[0] == 'f';
        // Cuts off "field:" (6 characters) or "script:" (7).
        std::string rest = target.substr(isField ? 6 : 7);
        std::string type = rest, field;
        int index = 0;
        if (isField) {
            auto dot = rest.find('.');
            if (dot == std::string::npos) return nullptr;
            type = rest.substr(0, dot);
            field = rest.substr(dot + 1);
            // field:Menu.items[2] ends up as type Menu, field items and index 2. atoi stops at the
            // closing bracket, so that need not be cut off. Without brackets the index is 0, the
            // field's first object.
            if (auto b = field.find('['); b != std::string::npos && field.back() == ']') {
                index = std::atoi(field.substr(b + 1).c_str());
                field = field.substr(0, b);
            }
        }
        // Takes the first script of that type on an active object. A field is then read from this
        // script alone: if it lacks the field or the index is too large, the search fails and does
        // not go on to another script of the type.
        platform::Script* script = nullptr;
        e.forEachObject([&](GameObject& o) {
            if (!o.activeInHierarchy()) return true;
            for (auto& s : o.scripts())
                if (s->type() && s->type()->name == type) {
                    script = s.get();
                    return false;
                }
            return true;
        });
        if (!script) return nullptr;
        if (!isField) return &script->gameObject();
        const platform::FieldDesc* d = script->type()->field(field);
        if (!d || !d->objects) return nullptr;
        auto objs = d->objects(*script);
        if (index < 0 || index >= static_cast<int>(objs.size())) return nullptr;
        // The active test above was made on the script's object, not on the one the field refers
        // to, so a probe of a field: target can print active=0.
        return objs[static_cast<std::size_t>(index)];
    }
    if (target.find('/') != std::string::npos)
        return first([&](GameObject& o) { return pathEndsWith(o.localPath(), target); });
    return first([&](GameObject& o) { return o.name() == target; });
}

// Reads "1.5,-2" as a point. Both halves must be numbers to their end, so a second comma or a name
// such as a,b gives nullopt, and resolveTarget goes on to look for an object.
static std::optional<Vec2> worldPoint(const std::string& t) {
    auto comma = t.find(',');
    if (comma == std::string::npos) return std::nullopt;
    char* e1 = nullptr;
    char* e2 = nullptr;
    std::string a = t.substr(0, comma), b = t.substr(comma + 1);
    float x = std::strtof(a.c_str(), &e1), y = std::strtof(b.c_str(), &e2);
    if (a.empty() || b.empty() || *e1 != '\0' || *e2 != '\0') return std::nullopt;
    return Vec2{x, y};
}

// Gives the screen point where a finger would go. For an object the first of these it has is used:
// the centre of its UI rectangle, of its sprite's bounds, of its box collider, then its bare
// position. It is worked out anew on every call, so a moving object is met where it is now.
std::optional<Vec2> resolveTarget(Engine& e, const std::string& target) {
    // A logical screen point as it is, as a recorded session writes them.
    if (target.rfind("screen:", 0) == 0) return worldPoint(target.substr(7));
    if (auto w = worldPoint(target)) return e.worldToScreen(*w);
    GameObject* o = findTarget(e, target);
    if (!o) return std::nullopt;
    if (o->uiRect()) return e.uiScreenRect(*o).center();
    if (auto* s = o->spriteRenderer(); s && s->sprite) return e.worldToScreen(s->worldBounds().center());
    if (auto* c = o->boxCollider()) {
        // The collider's offset is in the object's own space, so it goes through the object's full
        // transform before it is mapped to the screen.
        platform::Vec3 p = o->localToWorld().apply({c->offset.x, c->offset.y, 0});
        return e.worldToScreen({p.x, p.y});
    }
    platform::Vec3 p = o->position();
    return e.worldToScreen({p.x, p.y});
}

std::string probeLine(Engine&, GameObject& o) {
    char buf[256];
    platform::Vec3 p = o.position(), l = o.localPosition(), s = o.localScale();
    float alpha = o.spriteRenderer() ? o.spriteRenderer()->color.a : (o.image() ? o.image()->color.a : 1);
    // The sprite and the alpha come from the sprite renderer if there is one, else from the UI
    // image. With neither, the line says alpha 1 and sprite none.
    const platform::Sprite* sp =
        o.spriteRenderer() ? o.spriteRenderer()->sprite : (o.image() ? o.image()->sprite : nullptr);
    std::snprintf(buf, sizeof buf,
                  " active=%d pos=%.3f,%.3f,%.3f local=%.3f,%.3f,%.3f rot=%.2f scale=%.3f alpha=%.3f sprite=",
                  o.activeInHierarchy() ? 1 : 0, p.x, p.y, p.z, l.x, l.y, l.z, o.eulerAngles().z, s.x, alpha);
    // The path and the sprite's name are joined outside the fixed buffer, so long names are not
    // cut off by its 256 bytes.
    return o.path() + buf + (sp ? sp->name : "none");
}

// --- the player ----------------------------------------------------------------------------------

// The script runs as a coroutine: `co_yield` marks each place where it needs one frame, so the
// same code serves the blocking run() and a window loop that steps frames at its own pace.
struct PlayScriptPlayer::Steps {
    struct promise_type {
        std::exception_ptr error;
        Steps get_return_object() { return Steps{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Creating the script runs none of it; the first advance() does.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // The coroutine stays suspended at its end instead of freeing itself. Otherwise
        // handle.done() and the stored error would be read from freed memory, and the destructor
        // would free it twice.
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int) noexcept { return {}; }
        void return_void() {}
        // An error inside the script is kept here until advance() throws it to the caller.
        void unhandled_exception() { error = std::current_exception(); }
    };
    explicit Steps(std::coroutine_handle<promise_type> h) : handle(h) {}
    // Leaves the source's handle empty, so that just one Steps destroys the coroutine.
    Steps(Steps&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Steps(const Steps&) = delete;
    ~Steps() {
        // Destroying a script that stopped halfway also runs the destructors of its locals, which
        // is how a pending until loses its trace listener.
        if (handle) handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

namespace {
/// Keeps an `until` listener registered exactly as long as the wait (also when the script is
/// dropped halfway).
struct ListenerGuard {
    platform::Trace& trace;
    int id;
    ~ListenerGuard() { trace.removeListener(id); }
};
}  // namespace

PlayScriptPlayer::PlayScriptPlayer(Session& session) : session_(session) {}
// Defined here and not in the header because Steps is complete only in this file, and destroying
// steps_ needs the full type.
PlayScriptPlayer::~PlayScriptPlayer() = default;

// Rounds to the nearest frame: at 60 frames a second 0.2 s is 12 frames, 0.01 s is 1 and 0.005 s
// is 0. Callers that need at least one frame take the maximum with 1.
long PlayScriptPlayer::frameCount(double s) const { return std::lround(s * session_.options().fps); }

Vec2 PlayScriptPlayer::point(const PlayCommand& c, const std::string& target) {
    auto p = resolveTarget(session_.engine(), target);
    if (!p) throw PlayError(c.line, "no active object matches '" + target + "'", c.file);
    return *p;
}

// Each co_yield hands control back for exactly one frame, so whatever is set before it is what
// that frame sees. Commands without a co_yield share the next frame with the command after them.
// The loop holds references into commands_ across frames, so that list must not change while the
// script runs.
PlayScriptPlayer::Steps PlayScriptPlayer::script() {
    Engine& e = session_.engine();
    platform::Input& in = e.input();
    for (const PlayCommand& c : commands_) {
        // A game that has quit ends the script here without an error, and the remaining commands
        // are not played.
        if (e.device().quitRequested()) break;
        switch (c.verb) {
            case Verb::Wait:
                for (long i = 0, n = frameCount(c.seconds); i < n; ++i) co_yield 0;
                break;
            case Verb::Tap:
                // Finger down for one frame and up for the next, so the game gets a frame with
                // each state. pointer_ remembers the place for a later move or release.
                pointer_ = point(c, c.target);
                in.setRawTouch(0, pointer_, true);
                co_yield 0;
                in.setRawTouch(0, pointer_, false);
                co_yield 0;
                break;
            case Verb::Press:
                // The finger stays down after this; a move carries it on from pointer_, and a
                // release lifts it.
                pointer_ = point(c, c.target);
                in.setRawTouch(0, pointer_, true);
                co_yield 0;
                break;
            case Verb::Move:
            case Verb::Drag: {
                if (c.verb == Verb::Drag) {
                    pointer_ = point(c, c.target);
                    in.setRawTouch(0, pointer_, true);
                    co_yield 0;
                }
                // A drag's end is looked up only after the frame with the press, so an object that
                // shifts when pressed is met at its new place.
                Vec2 from = pointer_, to = point(c, c.verb == Verb::Drag ? c.target2 : c.target);
                // At 60 frames a second, in 0.5 gives 30 steps. Without a time, or with one that
                // rounds to no frames, a single step jumps straight to the end. As i runs from 1
                // to n, the last step has t = 1 and lands on the target.
                long n = std::max(1L, frameCount(c.hasSeconds ? c.seconds : 0));
                for (long i = 1; i <= n; ++i) {
                    float t = static_cast<float>(i) / static_cast<float>(n);
                    in.setRawTouch(0, {platform::lerp(from.x, to.x, t), platform::lerp(from.y, to.y, t)}, true);
                    co_yield 0;
                }
                pointer_ = to;
                if (c.verb == Verb::Drag) {
                    in.setRawTouch(0, pointer_, false);
                    co_yield 0;
                }
                break;
            }
            case Verb::Release:
                in.setRawTouch(0, pointer_, false);
                co_yield 0;
                break;
            case Verb::Hold:
                pointer_ = point(c, c.target);
                in.setRawTouch(0, pointer_, true);
                co_yield 0;
                // The press has already had a frame, so hold X for 1 at 60 frames a second keeps
                // the finger down for 61 frames, and the release takes one more.
                for (long i = 0, n = frameCount(c.seconds); i < n; ++i) co_yield 0;
                in.setRawTouch(0, pointer_, false);
                co_yield 0;
                break;
            case Verb::Touch: {
                Vec2 to = point(c, c.target);
                // With now no frame passes, so several fingers can change within the same frame. A
                // move with now jumps to its target without steps in between.
                if (c.now) {
                    in.setRawTouch(c.finger, to, c.text != "up");
                } else if (c.text == "down") {
                    in.setRawTouch(c.finger, to, true);
                    co_yield 0;
                } else if (c.text == "up") {
                    in.setRawTouch(c.finger, to, false);
                    co_yield 0;
                } else {
                    // Each finger moves on from where its own last touch command left it, so
                    // several fingers keep separate paths.
                    Vec2 from = lastTouch_[c.finger];
                    long n = std::max(1L, frameCount(c.hasSeconds ? c.seconds : 0));
                    for (long i = 1; i <= n; ++i) {
                        float t = static_cast<float>(i) / static_cast<float>(n);
                        in.setRawTouch(c.finger, {platform::lerp(from.x, to.x, t), platform::lerp(from.y, to.y, t)},
                                       true);
                        co_yield 0;
                    }
                }
                lastTouch_[c.finger] = to;
                // Finger 0 is also the one that tap, press, move and release drive, so a later
                // move or release goes on from here.
                if (c.finger == 0) pointer_ = to;
                break;
            }
            case Verb::Key:
                if (c.now) {
                    in.setBackKey(c.text == "down");
                } else if (c.text == "down") {
                    in.setBackKey(true);
                    co_yield 0;
                } else if (c.text == "up") {
                    in.setBackKey(false);
                    co_yield 0;
                } else {
                    // A plain key back is a full press: down for one frame and up for the next.
                    in.setBackKey(true);
                    co_yield 0;
                    in.setBackKey(false);
                    co_yield 0;
                }
                break;
            case Verb::Pause:
            case Verb::Resume:
                e.queueFocus(c.verb == Verb::Pause);
                // With now, the pause or resume shares the next frame with the commands that
                // follow it.
                if (!c.now) co_yield 0;
                break;
            case Verb::Network:
                e.device().setNetworkReachable(c.flag);
                co_yield 0;
                break;
            case Verb::Screen:
                // No frame passes here, so size, safe area and density change together before the
                // next frame.
                e.device().setScreenSize({c.screen[0], c.screen[1]});
                e.device().setSafeArea({{c.screen[2], c.screen[3]}, {c.screen[4], c.screen[5]}});
                if (c.density > 0) e.device().setDensity(c.density);
                break;
            case Verb::Seed:
            case Verb::Profile: break;  // the session was set up with them (applyScriptSetup)
            case Verb::TapGrid: {
                // The middle of every cell, row by row from the top; a point where the press
                // would reach something live is left out, so the grid only meets what has no
                // answer of its own but the touch answers.
                Vec2 size = e.device().screenSize();
                for (int r = 0; r < c.rows; ++r)
                    for (int k = 0; k < c.columns; ++k) {
                        // Row 0 is at the top, where y is largest: three rows on a screen 720 high
                        // are tapped at y 600, 360 and 120.
                        Vec2 p{size.x * (static_cast<float>(k) + 0.5f) / static_cast<float>(c.columns),
                               size.y * (1 - (static_cast<float>(r) + 0.5f) / static_cast<float>(c.rows))};
                        // Asked anew for each cell just before its tap, because the taps before it
                        // may have changed what is on screen.
                        if (platform::TouchAnswers::pressReachesSomethingLive(e, p)) continue;
                        char at[48];
                        std::snprintf(at, sizeof at, "%d %d", static_cast<int>(std::lround(p.x)),
                                      static_cast<int>(std::lround(p.y)));
                        // The trace gets whole pixels, while the touch itself uses the exact
                        // point.
                        e.trace().write("tapgrid", at);
                        in.setRawTouch(0, p, true);
                        co_yield 0;
                        in.setRawTouch(0, p, false);
                        // Leaves 0.2 s between taps, 12 frames at 60 a second. At least one frame
                        // must pass, or at a very low rate the next press would replace the
                        // release before any frame saw it.
                        for (long i = 0, n = std::max(1L, frameCount(0.2)); i < n; ++i) co_yield 0;
                    }
                break;
            }
            case Verb::Shot:
                e.trace().write("shot", c.text);  // the desktop's screenshots take the frame it names
                break;
            case Verb::Overlay: {
                std::vector<platform::OverlayPanel> panels;
                platform::providedOverlays(e, panels);
                platform::rateOverlay(e, panels);
                platform::gateOverlay(e, panels);
                std::function<void()> press;
                // Goes from the last panel back to the first, so when two panels have a button
                // with the same label, the one added later is pressed. The search ends once press
                // holds a function.
                for (auto p = panels.rbegin(); p != panels.rend() && !press; ++p)
                    for (const platform::OverlayButton& b : p->buttons)
                        if (b.label == c.text) {
                            press = b.press;
                            break;
                        }
                if (!press) throw PlayError(c.line, "no overlay button '" + c.text + "' is shown", c.file);
                press();
                co_yield 0;
                break;
            }
            case Verb::Probe: {
                GameObject* o = findTarget(e, c.target);
                if (!o) throw PlayError(c.line, "no active object matches '" + c.target + "'", c.file);
                e.trace().write("probe", probeLine(e, *o));
                break;
            }
            case Verb::Until: {
                if (c.flag) {
                    // The service may be absent; adUp then answers false and the command ends
                    // without waiting a frame.
                    auto* overlay = e.service<platform::ads::AdsOverlay>();
                    auto adUp = [overlay] { return overlay && overlay->adUp(); };
                    // The wait is measured on the engine's own clock. The loop stops a hair (1e-9)
                    // before the deadline, so that rounding in the summed frame times does not
                    // cost an extra frame.
                    double deadline = e.time().realTime() + c.seconds;
                    while (adUp() && e.time().realTime() < deadline - 1e-9 && !e.device().quitRequested()) co_yield 0;
                    if (adUp())
                        throw PlayError(
                            c.line, "a full-screen ad was still up after " + std::to_string(c.seconds) + " s", c.file);
                    break;
                }
                bool seen = false;
                // Listening starts here, so a line written before this command does not count,
                // even if it holds the text. guard is declared after seen and therefore goes
                // first, which means the listener never outlives the variable it writes to.
                ListenerGuard guard{e.trace(), e.trace().addListener([&seen, &c](const std::string& line) {
                                        if (line.find(c.text) != std::string::npos) seen = true;
                                    })};
                double deadline = e.time().realTime() + c.seconds;
                while (!seen && e.time().realTime() < deadline - 1e-9 && !e.device().quitRequested()) co_yield 0;
                // Leaving the loop because the game quit counts as a failure too if the text was
                // not seen by then.
                if (!seen)
                    throw PlayError(
                        c.line, "\"" + c.text + "\" did not appear within " + std::to_string(c.seconds) + " s", c.file);
                break;
            }
        }
        // Called once a command has fully played, before the next one starts and with no frame in
        // between. It is not called for a command that threw.
        if (afterCommand) afterCommand(c);
    }
}

// Only prepares the script; its first command runs at the first advance(). The list is taken by
// value and kept in the player, so the caller's copy may go away.
void PlayScriptPlayer::begin(std::vector<PlayCommand> commands) {
    steps_.reset();  // a script still running is dropped before its commands go
    commands_ = std::move(commands);
    steps_ = std::make_unique<Steps>(script());
}

// True means that the script waits for a frame: the caller steps the session once and calls again.
// False means that it has ended or was never begun. An error in a command is thrown from here.
bool PlayScriptPlayer::advance() {
    // Resuming a coroutine that has reached its end is undefined, so this test makes further calls
    // after the end harmless.
    if (!steps_ || steps_->handle.done()) return false;
    steps_->handle.resume();
    if (!steps_->handle.done()) return true;
    // The error is taken out as it is thrown, so it is reported once; later calls just return
    // false.
    if (std::exception_ptr error = std::exchange(steps_->handle.promise().error, nullptr))
        std::rethrow_exception(error);
    return false;
}

// Also true before any begin(). After the last command's final frame it is still false until one
// more advance() lets the script run to its end.
bool PlayScriptPlayer::finished() const { return !steps_ || steps_->handle.done(); }

// afterFrame runs after each frame that run() steps. A caller that steps the session itself
// between calls to advance() does not go through here.
void PlayScriptPlayer::stepFrame() {
    session_.step();
    if (afterFrame) afterFrame();
}

// Plays the whole list before it returns. An error from a command leaves through advance(), and
// the frames played so far stay as they are.
void PlayScriptPlayer::run(const std::vector<PlayCommand>& commands) {
    begin(commands);
    while (advance()) stepFrame();
}

}  // namespace app
