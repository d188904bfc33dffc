// The sound synthesiser behind tools/synth (which the build runs) and the browser build (which runs
// it at load, so a phone downloads each recipe's few bytes instead of its samples). The same
// recipe always gives the same samples: every random choice comes from a seeded generator of ours.
//
// Recipe format (docs/sounds.md has the long version and examples)
// ----------------------------------------------------------------
// One statement per line; `#` starts a comment; words and key=value pairs are separated by spaces.
//
// Clip settings, each at most once:
//   length SECONDS      required: the clip lasts exactly this long (to the nearest frame)
//   loop                the clip is a seamless loop (see "Loops" below)
//   channels 1|2        mono (default) or stereo
//   peak LEVEL          scale the finished mix so its loudest sample is LEVEL (0 < LEVEL < 0.95);
//                       without it the mix is used as it is and must stay below 0.95
//
// Layers, all added together. Each line is one layer:
//   tone   freq=F                 an oscillator; F may glide: freq=400>900 (evenly in pitch)
//   noise  [color=white|pink|brown]
//   blips  rate=N freq=F          a seeded shower of short pings, N a second on average
//   notes  bpm=B | beat=SECONDS   a tune, written on the `seq` lines right after it
//   seq    C5 E5 G5:2 r C4+E4+G4:0.5 |   note name + octave, :BEATS (default 1), r = rest,
//                                 A+B = chord (each note at full gain), `|` = bar line (ignored)
//
// Keys every layer takes (defaults in brackets):
//   at=S [0]  dur=S [to the end]  gain=G [1]  pan=-1..1 [0] (stereo only)
//   attack=S [0.005] decay=S [0] sustain=0..1 [1] release=S [0.01]: the envelope, inside at..at+dur
//   lowpass=HZ highpass=HZ bandpass=HZ q=Q [0.707]: filters (q is shared); HZ may glide: 300>3000
//   tremolo=RATE,DEPTH (DEPTH 0..1)
//   repeat=N every=S: play the layer N times in all, S seconds apart
// tone and notes: wave=sine|triangle|square|saw [sine] or harmonics=A1,A2,... (additive);
//                 vibrato=RATE,CENTS
// noise and blips: seed=N [1]
// blips: len=LO..HI [0.03..0.08] rise=LO..HI [1] level=LO..HI [0.5..1]; freq=LO..HI picks evenly
//        in pitch, freq=A,B,C picks one of a list
// notes: ring=S [0] lets each note sound S seconds past its written length; the envelope shapes
//        each note; notes takes no dur.
// Anywhere a frequency goes, a note name will do (A4 = 440 Hz, C#5, Bb3).
//
// Loops: a layer that runs past the end wraps round to the start, so tails overlap the first
// beat. A layer without dur is a bed: it plays through the whole loop and its end is cross-faded
// into its start (so it takes no envelope keys, no at and no repeat; its tremolo and vibrato rates
// are nudged to fit whole cycles into the loop). A tune must fit inside the loop. The finished
// loop is turned to begin at its quietest frame within the first 10 ms, so it starts near zero
// and its last frame runs smoothly into its first. A one-shot is faded over its first 1 ms and
// last 5 ms, so it starts and ends in silence.
#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/services/file_text.h"

namespace platform::sound_recipe {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxPeak = 0.95;

[[noreturn]] void fail(int line, const std::string& message) { throw RecipeError{line, message}; }

// As a stream prints a double by default, which the messages have always shown.
std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Recipe model

enum class Kind { Tone, Noise, Blips, Notes };
enum class Wave { Sine, Triangle, Square, Saw };
enum class Color { White, Pink, Brown };

/// A value that may glide from one end of a layer to the other (evenly in pitch).
struct Glide {
    double from = 0, to = 0;
    bool set = false;
    bool glides() const { return set && from != to; }
    double at(double x) const { return from * std::pow(to / from, x); }
};

struct Range {
    double lo = 0, hi = 0;
};

struct Note {
    std::vector<double> freqs;  // empty: a rest
    double beats = 1;
};

struct Layer {
    Kind kind = Kind::Tone;
    int line = 0;
    double at = 0;
    std::optional<double> dur;
    double gain = 1, pan = 0;
    bool panGiven = false;
    double attack = 0.005, decay = 0, sustain = 1, release = 0.01;
    bool envelopeGiven = false;
    Glide lowpass, highpass, bandpass;
    double q = 0.707;
    double tremRate = 0, tremDepth = 0;
    double vibRate = 0, vibCents = 0;
    int repeat = 1;
    double every = 0;
    std::uint64_t seed = 1;
    Wave wave = Wave::Sine;
    std::vector<double> harmonics;
    Glide freq;                    // tone
    Color color = Color::White;    // noise
    double rate = 0;               // blips
    std::vector<double> freqList;  // blips: pick one of these ...
    Range freqRange;               // ... or pick in this range
    Range len{0.03, 0.08}, rise{1, 1}, level{0.5, 1};
    double beat = 0, ring = 0;  // notes
    std::vector<Note> notes;
};

struct Recipe {
    double length = 0;
    bool loop = false;
    int channels = 1;
    std::optional<double> peak;
    std::vector<Layer> layers;
};

// ---------------------------------------------------------------------------------------------
// Parsing

std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::vector<std::string_view> splitOn(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) return out;
        start = p + sep.size();
    }
}

/// Parses one line's worth of values; every problem is reported against that line.
class Values {
public:
    explicit Values(int line) : line_(line) {}

    double number(std::string_view key, std::string_view text) const {
        // Plain decimal only: digits, a point, a sign, an exponent (no spaces, '+', hex or inf).
        // strtod rather than from_chars, which the browser build's C++ library lacks for doubles.
        bool plain = !text.empty() && text.find_first_not_of("0123456789.-eE") == std::string_view::npos;
        std::string copy(text);
        char* end = nullptr;
        double v = plain ? std::strtod(copy.c_str(), &end) : 0;
        if (!plain || end != copy.c_str() + copy.size() || !std::isfinite(v))
            fail(line_, "'" + std::string(text) + "' is not a number (" + std::string(key) + ")");
        return v;
    }

    double number(std::string_view key, std::string_view text, double lo, double hi) const {
        double v = number(key, text);
        if (v < lo || v > hi)
            fail(line_,
                 std::string(key) + " must be between " + fmt(lo) + " and " + fmt(hi) + ", not " + std::string(text));
        return v;
    }

    double positive(std::string_view key, std::string_view text) const {
        double v = number(key, text);
        if (v <= 0) fail(line_, std::string(key) + " must be more than 0, not " + std::string(text));
        return v;
    }

    int integer(std::string_view key, std::string_view text, int lo, int hi) const {
        double v = number(key, text, lo, hi);
        if (v != std::floor(v)) fail(line_, std::string(key) + " must be a whole number, not " + std::string(text));
        return static_cast<int>(v);
    }

    /// A frequency in Hz, or a note name such as A4 (440 Hz), C#5 or Bb3.
    double frequency(std::string_view key, std::string_view text) const {
        double f = 0;
        if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
            static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
            if (text[0] < 'A' || text[0] > 'G')
                fail(line_, "'" + std::string(text) + "' is not a note name (like C4, F#5 or Bb3)");
            int semitone = steps[text[0] - 'A'];
            std::string_view rest = text.substr(1);
            if (!rest.empty() && rest[0] == '#') semitone += 1, rest.remove_prefix(1);
            else if (!rest.empty() && rest[0] == 'b') semitone -= 1, rest.remove_prefix(1);
            int octave = 0;
            auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
            if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || octave < 0 || octave > 9)
                fail(line_, "'" + std::string(text) + "' is not a note name (like C4, F#5 or Bb3)");
            int midi = 12 * (octave + 1) + semitone;
            f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        } else {
            f = number(key, text);
        }
        if (f <= 0 || f >= kRate / 2.0)
            fail(line_,
                 std::string(key) + " must be between 0 and " + fmt(kRate / 2.0) + " Hz, not " + std::string(text));
        return f;
    }

    Glide glide(std::string_view key, std::string_view text) const {
        auto parts = splitOn(text, ">");
        if (parts.size() > 2) fail(line_, std::string(key) + " glides between two values only: FROM>TO");
        Glide g;
        g.from = frequency(key, parts[0]);
        g.to = parts.size() == 2 ? frequency(key, parts[1]) : g.from;
        g.set = true;
        return g;
    }

    Range range(std::string_view key, std::string_view text, double lo, double hi) const {
        auto parts = splitOn(text, "..");
        if (parts.size() > 2) fail(line_, std::string(key) + " takes one value or a range LO..HI");
        Range r;
        r.lo = number(key, parts[0], lo, hi);
        r.hi = parts.size() == 2 ? number(key, parts[1], lo, hi) : r.lo;
        if (r.hi < r.lo) fail(line_, std::string(key) + " range runs backwards: " + std::string(text));
        return r;
    }

    std::vector<double> list(std::string_view key, std::string_view text, std::size_t count) const {
        auto parts = splitOn(text, ",");
        if (count && parts.size() != count)
            fail(line_, std::string(key) + " takes " + std::to_string(count) + " values separated by commas");
        std::vector<double> out;
        for (auto p : parts) out.push_back(number(key, p));
        return out;
    }

private:
    int line_;
};

const std::map<std::string_view, Kind> kKinds = {
    {"tone", Kind::Tone}, {"noise", Kind::Noise}, {"blips", Kind::Blips}, {"notes", Kind::Notes}};

std::set<std::string_view> allowedKeys(Kind kind) {
    std::set<std::string_view> keys = {"at",      "gain",     "pan",      "attack", "decay",   "sustain", "release",
                                       "lowpass", "highpass", "bandpass", "q",      "tremolo", "repeat",  "every"};
    switch (kind) {
        case Kind::Tone: keys.insert({"dur", "freq", "wave", "harmonics", "vibrato"}); break;
        case Kind::Noise: keys.insert({"dur", "color", "seed"}); break;
        case Kind::Blips: keys.insert({"dur", "rate", "freq", "len", "rise", "level", "seed"}); break;
        case Kind::Notes: keys.insert({"bpm", "beat", "wave", "harmonics", "vibrato", "ring"}); break;
    }
    return keys;
}

std::string joinKeys(const std::set<std::string_view>& keys) {
    std::string out;
    for (auto k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

void setKey(Layer& layer, std::string_view key, std::string_view value, const Values& v) {
    if (key == "at") layer.at = v.number(key, value, 0, 600);
    else if (key == "dur") layer.dur = v.positive(key, value);
    else if (key == "gain") layer.gain = v.number(key, value, 0, 10);
    else if (key == "pan") layer.pan = v.number(key, value, -1, 1), layer.panGiven = true;
    else if (key == "attack") layer.attack = v.number(key, value, 0, 600), layer.envelopeGiven = true;
    else if (key == "decay") layer.decay = v.number(key, value, 0, 600), layer.envelopeGiven = true;
    else if (key == "sustain") layer.sustain = v.number(key, value, 0, 1), layer.envelopeGiven = true;
    else if (key == "release") layer.release = v.number(key, value, 0, 600), layer.envelopeGiven = true;
    else if (key == "lowpass") layer.lowpass = v.glide(key, value);
    else if (key == "highpass") layer.highpass = v.glide(key, value);
    else if (key == "bandpass") layer.bandpass = v.glide(key, value);
    else if (key == "q") layer.q = v.number(key, value, 0.1, 30);
    else if (key == "tremolo" || key == "vibrato") {
        auto pair = v.list(key, value, 2);
        const bool trem = key == "tremolo";
        const double most = trem ? 1 : 1200;
        if (pair[0] <= 0 || pair[0] > 100)
            fail(0, std::string(key) + " rate must be more than 0 and at most 100 Hz, not " + fmt(pair[0]));
        if (pair[1] < 0 || pair[1] > most)
            fail(0, std::string(key) + (trem ? " depth" : " depth in cents") + " must be between 0 and " + fmt(most) +
                        ", not " + fmt(pair[1]));
        (trem ? layer.tremRate : layer.vibRate) = pair[0];
        (trem ? layer.tremDepth : layer.vibCents) = pair[1];
    } else if (key == "repeat") layer.repeat = v.integer(key, value, 1, 10000);
    else if (key == "every") layer.every = v.positive(key, value);
    else if (key == "seed") layer.seed = static_cast<std::uint64_t>(v.integer(key, value, 0, 1 << 30));
    else if (key == "wave") {
        if (value == "sine") layer.wave = Wave::Sine;
        else if (value == "triangle") layer.wave = Wave::Triangle;
        else if (value == "square") layer.wave = Wave::Square;
        else if (value == "saw") layer.wave = Wave::Saw;
        else fail(0, "wave must be sine, triangle, square or saw, not '" + std::string(value) + "'");
    } else if (key == "harmonics") {
        layer.harmonics = v.list(key, value, 0);
        double sum = 0;
        for (double a : layer.harmonics) {
            if (a < 0) fail(0, "harmonics must not be negative");
            sum += a;
        }
        if (sum <= 0) fail(0, "harmonics needs at least one level above 0");
    } else if (key == "color") {
        if (value == "white") layer.color = Color::White;
        else if (value == "pink") layer.color = Color::Pink;
        else if (value == "brown") layer.color = Color::Brown;
        else fail(0, "color must be white, pink or brown, not '" + std::string(value) + "'");
    } else if (key == "freq") {
        if (layer.kind == Kind::Tone) {
            layer.freq = v.glide(key, value);
        } else if (value.find(',') != std::string_view::npos) {
            for (auto p : splitOn(value, ",")) layer.freqList.push_back(v.frequency(key, p));
        } else {
            auto parts = splitOn(value, "..");
            if (parts.size() > 2) fail(0, "freq takes one value, a range LO..HI or a list A,B,C");
            layer.freqRange.lo = v.frequency(key, parts[0]);
            layer.freqRange.hi = parts.size() == 2 ? v.frequency(key, parts[1]) : layer.freqRange.lo;
            if (layer.freqRange.hi < layer.freqRange.lo) fail(0, "freq range runs backwards: " + std::string(value));
        }
    } else if (key == "rate") layer.rate = v.number(key, value, 0.01, 2000);
    else if (key == "len") layer.len = v.range(key, value, 0.001, 10);
    else if (key == "rise") layer.rise = v.range(key, value, 0.1, 10);
    else if (key == "level") layer.level = v.range(key, value, 0, 1);
    else if (key == "bpm") layer.beat = 60.0 / v.number(key, value, 1, 2000);
    else if (key == "beat") layer.beat = v.number(key, value, 0.001, 60);
    else if (key == "ring") layer.ring = v.number(key, value, 0, 60);
}

Note parseNote(std::string_view token, const Values& v) {
    Note note;
    std::string_view pitch = token;
    auto colon = token.find(':');
    if (colon != std::string_view::npos) {
        pitch = token.substr(0, colon);
        note.beats = v.number("note length in beats", token.substr(colon + 1), 0.001, 1000);
    }
    if (pitch == "r") return note;
    for (auto name : splitOn(pitch, "+")) note.freqs.push_back(v.frequency("note", name));
    return note;
}

Recipe parse(std::string_view text) {
    Recipe recipe;
    std::set<std::string> settingsSeen;
    int lengthLine = 0;
    int lineNo = 0;
    bool notesOpen = false;  // the last statement was a notes or seq line
    TextLines lines(text);
    for (std::string_view line; lines.next(line);) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto words = splitWords(line);
        if (words.empty()) continue;
        Values v(lineNo);
        std::string_view word = words[0];
        try {
            if (word == "seq") {
                if (!notesOpen) fail(lineNo, "seq must follow a notes line (or another seq line)");
                for (std::size_t i = 1; i < words.size(); ++i)
                    if (words[i] != "|") recipe.layers.back().notes.push_back(parseNote(words[i], v));
                continue;
            }
            notesOpen = false;
            if (word == "length" || word == "loop" || word == "channels" || word == "peak") {
                if (!settingsSeen.insert(std::string(word)).second) fail(lineNo, std::string(word) + " is given twice");
                std::size_t want = word == "loop" ? 1 : 2;
                if (words.size() != want)
                    fail(lineNo, word == "loop" ? "loop takes no value" : std::string(word) + " takes one value");
                if (word == "length") recipe.length = v.number(word, words[1], 0.001, 120), lengthLine = lineNo;
                else if (word == "loop") recipe.loop = true;
                else if (word == "channels") recipe.channels = v.integer(word, words[1], 1, 2);
                else recipe.peak = v.number(word, words[1], 0.001, kMaxPeak - 0.001);
                continue;
            }
            auto kind = kKinds.find(word);
            if (kind == kKinds.end())
                fail(lineNo, "unknown word '" + std::string(word) +
                                 "' (expected length, loop, channels, peak, tone, noise, blips, notes or seq)");
            Layer layer;
            layer.kind = kind->second;
            layer.line = lineNo;
            auto keys = allowedKeys(layer.kind);
            std::set<std::string_view> seen;
            for (std::size_t i = 1; i < words.size(); ++i) {
                auto eq = words[i].find('=');
                if (eq == std::string_view::npos || eq == 0 || eq + 1 == words[i].size())
                    fail(lineNo, "expected key=value, got '" + std::string(words[i]) + "'");
                auto key = words[i].substr(0, eq);
                if (!keys.count(key))
                    fail(lineNo, std::string(word) + " has no key '" + std::string(key) + "' (it takes " +
                                     joinKeys(keys) + ")");
                if (!seen.insert(key).second) fail(lineNo, std::string(key) + " is given twice");
                setKey(layer, key, words[i].substr(eq + 1), v);
            }
            if (seen.count("bpm") && seen.count("beat")) fail(lineNo, "give bpm or beat, not both");
            if (seen.count("wave") && seen.count("harmonics")) fail(lineNo, "give wave or harmonics, not both");
            if (layer.kind == Kind::Tone && !layer.freq.set) fail(lineNo, "tone needs freq=");
            if (layer.kind == Kind::Blips && layer.rate <= 0) fail(lineNo, "blips needs rate=");
            if (layer.kind == Kind::Blips && layer.freqList.empty() && layer.freqRange.lo <= 0)
                fail(lineNo, "blips needs freq=");
            if (layer.kind == Kind::Notes && layer.beat <= 0) fail(lineNo, "notes needs bpm= or beat=");
            if (layer.repeat > 1 && layer.every <= 0) fail(lineNo, "repeat needs every= (seconds between plays)");
            recipe.layers.push_back(std::move(layer));
            notesOpen = recipe.layers.back().kind == Kind::Notes;
        } catch (RecipeError& e) {
            // Value helpers that cannot know the line report 0; every error here is on this line.
            if (e.line == 0) e.line = lineNo;
            throw;
        }
    }

    if (!lengthLine) fail(0, "the recipe needs a length line (length SECONDS)");
    if (recipe.layers.empty()) fail(0, "the recipe has no layers (tone, noise, blips or notes)");
    for (const Layer& layer : recipe.layers) {
        if (layer.at >= recipe.length)
            fail(layer.line, "this layer starts at " + fmt(layer.at) + " s, after the clip ends (length " +
                                 fmt(recipe.length) + ")");
        if (layer.panGiven && recipe.channels != 2) fail(layer.line, "pan needs channels 2");
        if (layer.kind == Kind::Notes) {
            double beats = 0;
            bool sounds = false;
            for (const Note& n : layer.notes) beats += n.beats, sounds = sounds || !n.freqs.empty();
            if (!sounds) fail(layer.line, "these notes have no seq line with a note in it");
            if (recipe.loop && layer.at + beats * layer.beat > recipe.length + 1e-9)
                fail(layer.line, "these notes last " + fmt(beats * layer.beat) + " s from " + fmt(layer.at) +
                                     " s, longer than the loop (" + fmt(recipe.length) + " s)");
        }
        bool bed = recipe.loop && !layer.dur && layer.kind != Kind::Notes;
        if (bed && layer.envelopeGiven)
            fail(layer.line, "a loop layer without dur plays all through the loop and takes no envelope keys");
        if (bed && (layer.at > 0 || layer.repeat > 1))
            fail(layer.line, "a loop layer without dur plays all through the loop: it takes no at or repeat");
    }
    return recipe;
}

// ---------------------------------------------------------------------------------------------
// Sound making

/// Our own generator (splitmix64), so the noise never changes with the standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double pitchBetween(double lo, double hi) { return lo * std::pow(hi / lo, unit()); }

private:
    std::uint64_t state_;
};

/// Band-limited enough for soft toy sounds: square and saw are smoothed at their jumps.
class Oscillator {
public:
    Oscillator(Wave wave, const std::vector<double>& harmonics) : wave_(wave), harmonics_(harmonics) {
        for (double a : harmonics_) harmonicSum_ += a;
    }

    double next(double freq) {
        double dt = freq / kRate;
        double t = phase_;
        phase_ += dt;
        phase_ -= std::floor(phase_);
        if (!harmonics_.empty()) {
            double v = 0;
            for (std::size_t k = 0; k < harmonics_.size(); ++k) {
                if (freq * static_cast<double>(k + 1) > 0.45 * kRate) break;
                v += harmonics_[k] * std::sin(2 * kPi * static_cast<double>(k + 1) * t);
            }
            return v / harmonicSum_;
        }
        switch (wave_) {
            case Wave::Sine: return std::sin(2 * kPi * t);
            case Wave::Triangle: return 4 * std::abs(std::fmod(t + 0.75, 1.0) - 0.5) - 1;
            case Wave::Square: return (t < 0.5 ? 1.0 : -1.0) + blep(t, dt) - blep(std::fmod(t + 0.5, 1.0), dt);
            case Wave::Saw: {
                double s = std::fmod(t + 0.5, 1.0);  // starts at 0 rather than at a jump
                return 2 * s - 1 - blep(s, dt);
            }
        }
        return 0;
    }

private:
    static double blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0;
    }

    Wave wave_;
    const std::vector<double>& harmonics_;
    double harmonicSum_ = 0;
    double phase_ = 0;
};

class NoiseSource {
public:
    NoiseSource(Color color, std::uint64_t seed) : color_(color), random_(seed) {}
    double next() {
        double w = random_.between(-1, 1);
        switch (color_) {
            case Color::White: return w;
            case Color::Pink:  // a cheap three-pole pink approximation
                b0_ = 0.99765 * b0_ + w * 0.0990460;
                b1_ = 0.96300 * b1_ + w * 0.2965164;
                b2_ = 0.57000 * b2_ + w * 1.0526913;
                return (b0_ + b1_ + b2_ + w * 0.1848) * 0.25;
            case Color::Brown: b0_ = (b0_ + 0.02 * w) / 1.02; return b0_ * 3.5;
        }
        return 0;
    }

private:
    Color color_;
    Random random_;
    double b0_ = 0, b1_ = 0, b2_ = 0;
};

/// Two-pole filter (the usual audio cookbook low, high and band pass).
class Biquad {
public:
    enum Type { Low, High, Band };
    Biquad(Type type, double q) : type_(type), q_(q) {}

    void tune(double freq) {
        freq = std::min(freq, 0.45 * kRate);
        double w0 = 2 * kPi * freq / kRate;
        double cw = std::cos(w0), alpha = std::sin(w0) / (2 * q_);
        double a0 = 1 + alpha;
        switch (type_) {
            case Low: b0_ = (1 - cw) / 2, b1_ = 1 - cw, b2_ = (1 - cw) / 2; break;
            case High: b0_ = (1 + cw) / 2, b1_ = -(1 + cw), b2_ = (1 + cw) / 2; break;
            case Band: b0_ = alpha, b1_ = 0, b2_ = -alpha; break;
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
        a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
    }

    double run(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    Type type_;
    double q_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

std::size_t frames(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

/// Attack rises straight; decay and release ease out. Always 0 at the end of `dur`.
double envelope(double t, double dur, double a, double d, double s, double r) {
    if (t >= dur) return 0;
    double level = s;
    if (a > 0 && t < a) level = t / a;
    else if (d > 0 && t < a + d) {
        double x = (t - a) / d;
        level = s + (1 - s) * (1 - x) * (1 - x);
    }
    if (r > 0 && t > dur - r) {
        double x = std::min(1.0, (t - (dur - r)) / r);
        level *= (1 - x) * (1 - x);
    }
    return level;
}

double vibrato(const Layer& l, double t) {
    return l.vibCents > 0 ? std::pow(2.0, l.vibCents / 1200 * std::sin(2 * kPi * l.vibRate * t)) : 1.0;
}

void renderTone(const Layer& l, std::vector<double>& buf, double dur, bool shaped) {
    Oscillator osc(l.wave, l.harmonics);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = std::min(1.0, t / dur);
        buf[i] = osc.next(l.freq.at(x) * vibrato(l, t));
        if (shaped) buf[i] *= envelope(t, dur, l.attack, l.decay, l.sustain, l.release);
    }
}

void renderNoise(const Layer& l, std::vector<double>& buf, double dur, bool shaped) {
    NoiseSource noise(l.color, l.seed);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        buf[i] = noise.next();
        if (shaped) buf[i] *= envelope(static_cast<double>(i) / kRate, dur, l.attack, l.decay, l.sustain, l.release);
    }
}

void renderBlips(const Layer& l, std::vector<double>& buf, double dur, bool shaped) {
    Random random(l.seed);
    double t = 0;
    for (;;) {
        t += -std::log(1 - random.unit()) / l.rate;  // Poisson arrivals
        if (t >= dur) break;
        double f0 = l.freqList.empty()
                        ? random.pitchBetween(l.freqRange.lo, l.freqRange.hi)
                        : l.freqList[static_cast<std::size_t>(random.unit() * static_cast<double>(l.freqList.size()))];
        double len = random.between(l.len.lo, l.len.hi);
        double rise = random.between(l.rise.lo, l.rise.hi);
        double level = random.between(l.level.lo, l.level.hi);
        std::size_t start = frames(t), n = frames(len);
        double phase = 0;
        for (std::size_t i = 0; i < n && start + i < buf.size(); ++i) {
            double tt = static_cast<double>(i) / kRate, x = tt / len;
            double env = std::min(1.0, tt / 0.001) * (1 - x) * (1 - x);
            buf[start + i] += level * env * std::sin(2 * kPi * phase);
            phase += f0 * std::pow(rise, x) / kRate;
            phase -= std::floor(phase);
        }
    }
    if (shaped)
        for (std::size_t i = 0; i < buf.size(); ++i)
            buf[i] *= envelope(static_cast<double>(i) / kRate, dur, l.attack, l.decay, l.sustain, l.release);
}

void renderNotes(const Layer& l, std::vector<double>& buf) {
    double start = 0;
    for (const Note& note : l.notes) {
        double sound = note.beats * l.beat + l.ring;
        std::size_t first = frames(start), n = frames(sound);
        for (double f : note.freqs) {
            Oscillator osc(l.wave, l.harmonics);
            for (std::size_t i = 0; i < n && first + i < buf.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                buf[first + i] +=
                    osc.next(f * vibrato(l, t)) * envelope(t, sound, l.attack, l.decay, l.sustain, l.release);
            }
        }
        start += note.beats * l.beat;
    }
}

void applyFilters(const Layer& l, std::vector<double>& buf, double dur) {
    struct Stage {
        const Glide* glide;
        Biquad filter;
    };
    std::vector<Stage> stages;
    if (l.highpass.set) stages.push_back({&l.highpass, Biquad(Biquad::High, l.q)});
    if (l.lowpass.set) stages.push_back({&l.lowpass, Biquad(Biquad::Low, l.q)});
    if (l.bandpass.set) stages.push_back({&l.bandpass, Biquad(Biquad::Band, l.q)});
    for (Stage& s : stages) {
        s.filter.tune(s.glide->from);
        for (std::size_t i = 0; i < buf.size(); ++i) {
            if (s.glide->glides()) s.filter.tune(s.glide->at(std::min(1.0, static_cast<double>(i) / kRate / dur)));
            buf[i] = s.filter.run(buf[i]);
        }
    }
}

/// Renders one play of a layer, `seconds` long, with its gain, filters and tremolo.
std::vector<double> renderLayer(const Layer& l, double seconds, double dur, bool shaped) {
    std::vector<double> buf(frames(seconds), 0.0);
    switch (l.kind) {
        case Kind::Tone: renderTone(l, buf, dur, shaped); break;
        case Kind::Noise: renderNoise(l, buf, dur, shaped); break;
        case Kind::Blips: renderBlips(l, buf, dur, shaped); break;
        case Kind::Notes: renderNotes(l, buf); break;
    }
    applyFilters(l, buf, dur);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double trem = l.tremDepth > 0 ? 1 - l.tremDepth * (0.5 - 0.5 * std::cos(2 * kPi * l.tremRate * t)) : 1.0;
        buf[i] *= trem * l.gain;
    }
    return buf;
}

/// The mixed clip, channel-interleaved, before conversion to 16 bits.
std::vector<double> render(const Recipe& recipe) {
    const std::size_t n = frames(recipe.length);
    const std::size_t ch = static_cast<std::size_t>(recipe.channels);
    std::vector<double> mix(n * ch, 0.0);
    auto add = [&](const Layer& l, std::size_t frame, double value) {
        double left = l.pan > 0 ? 1 - l.pan : 1.0, right = l.pan < 0 ? 1 + l.pan : 1.0;
        if (ch == 1) mix[frame] += value;
        else mix[frame * 2] += value * left, mix[frame * 2 + 1] += value * right;
    };

    for (const Layer& layer : recipe.layers) {
        if (recipe.loop && !layer.dur && layer.kind != Kind::Notes) {
            // A bed: render past the end and cross-fade that overhang into the start, so the
            // seam is as smooth as any other moment. Rates fit whole cycles into the loop.
            Layer bed = layer;
            auto fit = [&](double rate) { return std::max(1.0, std::round(rate * recipe.length)) / recipe.length; };
            if (bed.tremDepth > 0) bed.tremRate = fit(bed.tremRate);
            if (bed.vibCents > 0) bed.vibRate = fit(bed.vibRate);
            double fade = std::min(0.15, recipe.length / 4);
            std::size_t xf = frames(fade);
            auto buf = renderLayer(bed, recipe.length + fade, recipe.length, false);
            for (std::size_t i = 0; i < n; ++i) {
                double v = buf[i];
                if (i < xf) {
                    double x = static_cast<double>(i) / static_cast<double>(xf) * kPi / 2;
                    v = buf[i] * std::sin(x) + buf[n + i] * std::cos(x);
                }
                add(layer, i, v);
            }
            continue;
        }
        double dur;
        if (layer.kind == Kind::Notes) {
            double beats = 0;
            for (const Note& note : layer.notes) beats += note.beats;
            dur = beats * layer.beat + layer.ring;
        } else {
            dur = layer.dur ? *layer.dur : recipe.length - layer.at;
        }
        auto buf = renderLayer(layer, dur, dur, true);
        for (int k = 0; k < layer.repeat; ++k) {
            std::size_t start = frames(layer.at + k * layer.every);
            for (std::size_t i = 0; i < buf.size(); ++i) {
                std::size_t f = start + i;
                if (recipe.loop) f %= n;  // tails wrap onto the loop's start
                else if (f >= n) break;
                add(layer, f, buf[i]);
            }
        }
    }

    if (recipe.loop) {
        // Start the loop at its quietest moment near the top, so starting it from silence does
        // not click; rotating keeps the end running on into the start.
        std::size_t window = std::min(n, frames(0.010)), best = 0;
        double bestLevel = 1e300;
        for (std::size_t f = 0; f < window; ++f) {
            double level = 0;
            for (std::size_t c = 0; c < ch; ++c) level += std::abs(mix[f * ch + c]);
            if (level < bestLevel) bestLevel = level, best = f;
        }
        std::rotate(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(best * ch), mix.end());
    } else {
        std::size_t in = std::min(n, frames(0.001)), out = std::min(n, frames(0.005));
        for (std::size_t f = 0; f < in; ++f)
            for (std::size_t c = 0; c < ch; ++c) mix[f * ch + c] *= static_cast<double>(f) / static_cast<double>(in);
        for (std::size_t f = 0; f < out; ++f) {
            double x = static_cast<double>(f + 1) / static_cast<double>(out);  // the very last frame is exactly 0
            for (std::size_t c = 0; c < ch; ++c) mix[(n - out + f) * ch + c] *= (1 - x) * (1 - x);
        }
    }

    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    if (peak < 1e-4) fail(0, "the recipe makes silence");
    if (recipe.peak) {
        for (double& v : mix) v *= *recipe.peak / peak;
    } else if (peak >= kMaxPeak) {
        fail(0, "the mix peaks at " + fmt(peak) + ", too close to clipping: lower the gains or add a peak line");
    }
    return mix;
}

// ---------------------------------------------------------------------------------------------
// Output

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::vector<std::int16_t> toPcm(const std::vector<double>& mix) {
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
    return out;
}

std::string wavBytes(const std::vector<double>& mix, int channels) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(mix.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint32_t>(channels));
    put32(out, kRate);
    put32(out, static_cast<std::uint32_t>(kRate * channels * 2));
    put16(out, static_cast<std::uint32_t>(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (std::int16_t s : toPcm(mix)) put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(s)));
    return out;
}

}  // namespace

Shape shapeOf(std::string_view text) {
    Recipe recipe = parse(text);
    return {static_cast<long>(frames(recipe.length)), recipe.channels, kRate};
}

Pcm pcmFromRecipe(std::string_view text) {
    Recipe recipe = parse(text);
    return {toPcm(render(recipe)), recipe.channels, kRate};
}

Wav wavFromRecipe(std::string_view text) {
    Recipe recipe = parse(text);
    return {wavBytes(render(recipe), recipe.channels), recipe.channels};
}

}  // namespace platform::sound_recipe
