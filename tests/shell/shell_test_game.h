#pragma once
// A launched game for the shell, audio and settings tests: the real scenes from the first one,
// driven by play-script lines, with small readers of the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "support/trace_reader.h"

namespace shell_test {

using testing_support::quietOptions;

class Game {
public:
    explicit Game(app::SessionOptions options = quietOptions()) : session(std::move(options)) {}

    /// Launches from the first scene and waits until the main menu has started.
    void launchToMenu() {
        session.start();
        play("until \"scene MainMenu\" within 12\nwait 0.1\n");
    }
    void play(const std::string& lines) {
        app::PlayScriptPlayer player(session);
        player.run(app::parsePlayScript(lines));
    }
    platform::Engine& engine() { return session.engine(); }
    double now() { return engine().time().realTime(); }

    /// Object by path in the active scene (or the persistent one).
    platform::GameObject* object(const std::string& path) {
        if (auto* o = engine().activeScene()->findPath(path)) return o;
        return engine().persistentScene().findPath(path);
    }
    platform::AudioSource* source(const std::string& path) {
        auto* o = object(path);
        return o ? o->audioSource() : nullptr;
    }
    platform::Button* button(const std::string& path) {
        auto* o = object(path);
        return o ? o->button() : nullptr;
    }
    float volume(const std::string& path) {
        auto* s = source(path);
        return s ? s->volume : -1;
    }

    const std::vector<std::string>& lines() { return engine().trace().lines(); }
    /// Trace lines (after `from`) whose text after the time stamp starts with `text`.
    std::vector<std::string> matching(const std::string& text, std::size_t from = 0) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < lines().size(); ++i) {
            const std::string& l = lines()[i];
            auto space = l.find(' ');
            if (space != std::string::npos && l.compare(space + 1, text.size(), text) == 0) out.push_back(l);
        }
        return out;
    }
    int count(const std::string& text, std::size_t from = 0) { return static_cast<int>(matching(text, from).size()); }
    /// Time of the first matching line after `from`, or -1.
    double timeOf(const std::string& text, std::size_t from = 0) {
        auto m = matching(text, from);
        return m.empty() ? -1 : std::stod(m.front());
    }
    std::size_t mark() { return lines().size(); }

    app::Session session;
};

}  // namespace shell_test
