/*
 * Builds the tables of sprites and sound clips from an asset folder and answers lookups by name.
 * Loading reads the sprite manifest line by line, then walks the sounds folder, where a WAV is
 * parsed here and a recipe without its WAV gives a clip with a length but no samples. Objects sit
 * behind unique_ptr, so a pointer handed out stays good while the tables grow. Defining a name
 * again by hand updates the same object, whereas loading a clip puts a new object in its place, so
 * clip pointers are taken after loading.
 */
#include "platform/services/assets.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/audio/sound_recipe.h"
#include "platform/core/trace.h"
#include "platform/services/file_text.h"

namespace platform {

namespace {

// Lowest byte first: 44 AC 00 00 gives 0xAC44, which is 44100. The top byte is widened to unsigned
// before its shift, since 0x80 or more shifted by 24 would not fit an int.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

/// Reads a 16-bit PCM WAV; fills duration always and samples when asked.
bool readWav(const std::string& path, AudioClip& clip, bool loadSamples) {
    std::optional<std::string> file = readFileText(path);
    if (!file) return false;
    const std::string& bytes = *file;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // memcmp gives nonzero on a difference, so either tag failing refuses the file. The length
    // test stands first because the tags take up 12 bytes.
    if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) || std::memcmp(data + 8, "WAVE", 4)) return false;
    std::size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= bytes.size()) {
        std::uint32_t size = le32(&data[pos + 4]);
        const unsigned char* body = &data[pos + 8];
        // A chunk that claims more than a cut-off file holds is trimmed to what is there: 400
        // claimed with 100 left counts as 100, so the frames present still load.
        if (pos + 8 + size > bytes.size()) size = static_cast<std::uint32_t>(bytes.size() - pos - 8);
        if (!std::memcmp(&data[pos], "fmt ", 4) && size >= 16) {
            clip.channels = le16(body + 2);
            clip.sampleRate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
        } else if (!std::memcmp(&data[pos], "data", 4)) {
            // `bits` stays 0 until a "fmt " chunk has been read, so sound data that comes before
            // its format is refused here. The same test keeps the divisions below from meeting a
            // zero.
            if (bits != 16 || clip.channels <= 0 || clip.sampleRate <= 0) return false;
            // Only whole frames count: 10 bytes of stereo are 10 / 4 = 2 frames, and the 2 bytes
            // left over are dropped.
            std::size_t frames = size / (2u * static_cast<unsigned>(clip.channels));
            clip.seconds = static_cast<double>(frames) / clip.sampleRate;
            if (loadSamples) {
                clip.samples.resize(frames * static_cast<unsigned>(clip.channels));
                // The bytes are copied as they lie in the file, low byte first, so this relies on
                // a little-endian machine.
                std::memcpy(clip.samples.data(), body, clip.samples.size() * 2);
            }
            return true;
        }
        // Chunks start at even offsets: one of 5 bytes takes 8 + 5 + 1 = 14, the last being
        // padding outside its size.
        pos += 8 + size + (size & 1);
    }
    return false;
}

/// A manifest line's words and numbers, each after any spaces; a number goes as far as its digits
/// (as the manifest has always been read).
class LineWords {
public:
    explicit LineWords(std::string_view line) : rest_(line) {}
    bool word(std::string& out) {
        skipSpaces();
        std::size_t end = 0;
        while (end < rest_.size() && !isSpace(rest_[end])) ++end;
        if (end == 0) return false;
        out.assign(rest_.substr(0, end));
        rest_.remove_prefix(end);
        return true;
    }
    // "12abc" gives 12 and leaves "abc" for the next call. On failure `out` is unchanged and only
    // the leading spaces are used up.
    bool number(int& out) {
        skipSpaces();
        std::string_view digits = rest_;
        // "+5" reads as 5, but "+-5" keeps its plus and so fails instead of reading as -5.
        if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
            digits.remove_prefix(1);  // from_chars takes no '+'
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        if (ec != std::errc()) return false;
        // Measured from `rest_`, not `digits`, so that a skipped plus is taken off as well.
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }

private:
    // The range from tab to carriage return also covers the '\r' that TextLines leaves on a line.
    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    void skipSpaces() {
        while (!rest_.empty() && isSpace(rest_.front())) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

}  // namespace

void Assets::loadFrom(const std::string& dir, bool loadSamples) {
    dir_ = dir;
    // A manifest that cannot be read counts as an empty one: no sprites are defined, and the
    // sounds still load.
    const std::string manifest = readFileText(dir + "/sprites/manifest.txt").value_or("");
    TextLines lines(manifest);
    for (std::string_view line; lines.next(line);) {
        LineWords ls(line);
        std::string name;
        int w = 0, h = 0;
        if (!(ls.word(name) && ls.number(w) && ls.number(h))) continue;
        defineSprite(name, w, h);
        // defineSprite has already set the columns to 0 and `w`, so a missing or impossible pair
        // changes nothing. For a width of 200, "20 180" is taken and "20 250" is not.
        int left = 0, right = 0;
        // Older manifests have no columns: the whole canvas shows.
        if (ls.number(left) && ls.number(right) && left >= 0 && left < right && right <= w) {
            sprites_[name]->opaqueLeft = left;
            sprites_[name]->opaqueRight = right;
        }
    }
    // With an error code, a sounds folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(dir + "/sounds", ec)) {
        if (entry.path().extension() == ".sound") {
            std::filesystem::path wav = entry.path();
            // replace_extension changes the copy `wav`; the entry's own path still names the
            // recipe.
            if (!std::filesystem::exists(wav.replace_extension(".wav"), ec)) loadRecipe(entry.path());
            continue;
        }
        if (entry.path().extension() != ".wav") continue;
        auto clip = std::make_unique<AudioClip>();
        clip->name = entry.path().stem().string();
        if (!readWav(entry.path().string(), *clip, loadSamples)) {
            logError("Sound file could not be read: " + entry.path().string());
            continue;
        }
        // std::move is only a cast here; the pointer is emptied inside the assignment, after
        // `clip->name` has served as the key.
        clips_[clip->name] = std::move(clip);
    }
}

void Assets::loadRecipe(const std::filesystem::path& path) {
    // One that cannot be read is reported as the empty recipe it reads as.
    const std::string recipe = readFileText(path.string()).value_or("");
    // Whatever shapeOf refuses ends in the handler before the table is touched, so a bad recipe
    // adds no clip and loading goes on.
    try {
        sound_recipe::Shape shape = sound_recipe::shapeOf(recipe);
        auto clip = std::make_unique<AudioClip>();
        clip->name = path.stem().string();
        clip->channels = shape.channels;
        clip->sampleRate = shape.sampleRate;
        // As a WAV of that many frames reads, to the last bit.
        clip->seconds = static_cast<double>(shape.frames) / shape.sampleRate;
        clip->fromRecipe = true;
        clips_[clip->name] = std::move(clip);
    } catch (const sound_recipe::RecipeError& e) {
        logError("Sound file could not be read: " + path.string() + ":" + std::to_string(e.line) + ": " + e.message);
    }
}

const Sprite* Assets::sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const AudioClip* Assets::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

// An existing sprite is updated in place, so pointers to it stay valid. Its columns go back to the
// whole width, while its pixels and backend texture are left alone.
const Sprite* Assets::defineSprite(const std::string& name, int w, int h) {
    auto& slot = sprites_[name];
    if (!slot) slot = std::make_unique<Sprite>();
    slot->name = name;
    slot->width = w;
    slot->height = h;
    slot->opaqueLeft = 0;
    slot->opaqueRight = w;
    return slot.get();
}

// For a clip that already exists only the length changes; its rate, channels and samples stay.
const AudioClip* Assets::defineClip(const std::string& name, double seconds) {
    auto& slot = clips_[name];
    if (!slot) slot = std::make_unique<AudioClip>();
    slot->name = name;
    slot->seconds = seconds;
    return slot.get();
}

// These go into a list of their own, so sprite() does not find them by name and two may share one.
// The returned pointer is the caller's way to reach the sprite.
const Sprite* Assets::addSprite(std::string name, int w, int h, std::vector<unsigned char> rgba) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->width = w;
    s->height = h;
    s->rgba = std::move(rgba);
    runtimeSprites_.push_back(std::move(s));
    return runtimeSprites_.back().get();
}

}  // namespace platform
