/*
 * Turns a finished slime into one line of space-parted words and back, and moves such lines in and
 * out of the engine's kept records. keepFinishedSlime reads the picks and the picture from
 * GameManager, so both must be set before it runs. keptSlimes decodes each record by itself, so a
 * damaged one costs only itself.
 */
#include "game/shell/kept_slimes.h"

#include <cstdio>
#include <cstdlib>

#include "game/state/game_manager.h"
#include "platform/core/trace.h"
#include "platform/services/assets.h"

using namespace platform;

namespace {

// Writes a leading space and four significant digits: 0.123456 becomes " 0.1235", so a decoded
// slime matches the original only to that precision.
void putNumber(std::string& out, float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.4g", static_cast<double>(v));
    out += buf;
}

/// Reads words one by one; any word missing or malformed makes the whole record fail.
class Words {
public:
    explicit Words(std::string_view text) : rest_(text) {}
    bool word(std::string_view& w) {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        if (rest_.empty()) return false;
        std::size_t end = rest_.find(' ');
        w = rest_.substr(0, end);
        // The space found stays at the front of the rest and the next call skips it. The last word
        // has no space after it, and substr(npos) would throw, so that case gets an empty view.
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end);
        return true;
    }
    bool number(float& v, float lo, float hi) {
        std::string_view w;
        if (!word(w) || w.size() > 24) return false;
        // strtod needs a terminating null, which a string_view does not promise, hence the copy.
        std::string s(w);
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        // The whole word must be used up: "1.5x" stops at the x and fails.
        if (*end != '\0' || !(d >= lo && d <= hi)) return false;  // also refuses NaN
        v = static_cast<float>(d);
        return true;
    }
    bool integer(int& v, int lo, int hi) {
        float f = 0;
        // The range is checked first, which keeps the cast to int defined. Then 2.5 is compared
        // with 2 and refused.
        if (!number(f, static_cast<float>(lo), static_cast<float>(hi)) || f != static_cast<float>(static_cast<int>(f)))
            return false;
        v = static_cast<int>(f);
        return true;
    }
    // Takes a word off the text if one is left, so it belongs after the last read.
    bool done() {
        std::string_view w;
        return !word(w);
    }

private:
    std::string_view rest_;
};

constexpr int kMaxLayers = 256;

}  // namespace

std::string encodeKeptSlime(const KeptSlime& slime) {
    // The layers are written aside because their count stands before them in the record and is
    // known only once unusable ones have been skipped.
    std::string body;
    int layers = 0;
    for (const SpritePictureLayer& l : slime.picture.layers) {
        // A space in a name would read back as two words and shift every number after it.
        if (!l.sprite || l.sprite->name.empty() || l.sprite->name.find_first_of(" \r\n") != std::string::npos) continue;
        if (layers == kMaxLayers) break;
        ++layers;
        body += " " + l.sprite->name;
        for (const Vec2& c : l.corners) {
            putNumber(body, c.x);
            putNumber(body, c.y);
        }
        for (float v : {l.color.r, l.color.g, l.color.b, l.color.a}) putNumber(body, v);
    }
    return "slime " + std::to_string(slime.style) + " " + std::to_string(slime.bowl) + " " + std::to_string(layers) +
           body;
}

std::optional<KeptSlime> decodeKeptSlime(std::string_view text, const Assets& assets) {
    Words w(text);
    std::string_view kind;
    KeptSlime slime;
    int layers = 0;
    if (!w.word(kind) || kind != "slime" || !w.integer(slime.style, 0, 1000) || !w.integer(slime.bowl, 0, 1000) ||
        !w.integer(layers, 0, kMaxLayers))
        return std::nullopt;
    for (int i = 0; i < layers; ++i) {
        std::string_view name;
        SpritePictureLayer l;
        if (!w.word(name)) return std::nullopt;
        for (Vec2& c : l.corners)
            if (!w.number(c.x, -10, 10) || !w.number(c.y, -10, 10)) return std::nullopt;
        if (!w.number(l.color.r, 0, 1) || !w.number(l.color.g, 0, 1) || !w.number(l.color.b, 0, 1) ||
            !w.number(l.color.a, 0, 1))
            return std::nullopt;
        // Looked up only after all 13 words of the layer are read (name, eight coordinates, four
        // colour values), so leaving a layer out keeps the next one aligned.
        l.sprite = assets.sprite(std::string(name));
        if (l.sprite) slime.picture.layers.push_back(l);  // a sprite a later build renamed
    }
    // Words left over mean the layer count does not match the text, so the record is refused.
    if (!w.done()) return std::nullopt;
    return slime;
}

std::vector<KeptSlime> keptSlimes(Engine& e) {
    std::vector<KeptSlime> out;
    int position = 0;
    for (const std::string& record : e.kept().newestFirst()) {
        // Counts damaged records too, so the number logged is the record's place from the newest,
        // starting at 1.
        ++position;
        if (auto slime = decodeKeptSlime(record, e.assets())) out.push_back(std::move(*slime));
        else
            logError("Kept slime " + std::to_string(position) + " in " + e.kept().name() +
                     " was damaged and has been skipped");
    }
    return out;
}

void keepFinishedSlime(Engine& e) {
    GameManager& gm = *GameManager::Instance();
    KeptSlime slime{gm.SelectedLevel, gm.SelectedBowl, gm.madePicture};
    e.kept().add(encodeKeptSlime(slime));
    trace("kept", std::to_string(slime.style) + " bowl " + std::to_string(slime.bowl) + " layers " +
                      std::to_string(slime.picture.layers.size()) + " of " +
                      std::to_string(e.kept().newestFirst().size()));
}
