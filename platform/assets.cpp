/*
 * Fills the tables of sprites and sound clips that are looked up by name. loadFrom reads sprite
 * sizes from a text manifest, then walks the sounds directory, sending WAV files through readWav
 * and recipes through loadRecipe. defineSprite and defineClip create or update an entry in place,
 * while addSprite keeps its sprites in a separate list that sprite() does not search. Manifest
 * lines that do not parse are skipped silently; unreadable sounds are logged and skipped.
 */
#include "platform/assets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sound_recipe.h"
#include "platform/trace.h"

namespace platform {

namespace {

// The top byte is cast before its shift because 128 or more shifted by 24 would overflow a signed
// int. Bytes 44 AC 00 00 (hex) give 68 + 44032 = 44100.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

/// Reads a 16-bit PCM WAV; fills duration always and samples when asked.
bool readWav(const std::string& path, AudioClip& clip, bool loadSamples) {
    // Opening at the end makes tellg report the file size. Its -1 on failure is clamped to 0, and
    // the 12-byte check then rejects the empty buffer.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // One read of the whole file: byte by byte through the stream costs a second in the browser.
    std::vector<unsigned char> data(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) return false;
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) || std::memcmp(data.data() + 8, "WAVE", 4)) return false;
    std::size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= data.size()) {
        std::uint32_t size = le32(&data[pos + 4]);
        const unsigned char* body = &data[pos + 8];
        // A chunk claiming more than the file holds is cut to what remains: 1000 claimed with 600
        // left is read as 600.
        if (pos + 8 + size > data.size()) size = static_cast<std::uint32_t>(data.size() - pos - 8);
        if (!std::memcmp(&data[pos], "fmt ", 4) && size >= 16) {
            clip.channels = le16(body + 2);
            clip.sampleRate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
        } else if (!std::memcmp(&data[pos], "data", 4)) {
            // bits is still 0 if no usable "fmt " chunk came first, so such a file is refused. The
            // other checks protect the divisions below.
            if (bits != 16 || clip.channels <= 0 || clip.sampleRate <= 0) return false;
            // A frame is one 2-byte sample per channel: 176400 bytes of stereo make 44100 frames,
            // one second at 44100 Hz. A partial last frame is dropped.
            std::size_t frames = size / (2u * static_cast<unsigned>(clip.channels));
            clip.seconds = static_cast<double>(frames) / clip.sampleRate;
            if (loadSamples) {
                clip.samples.resize(frames * static_cast<unsigned>(clip.channels));
                std::memcpy(clip.samples.data(), body, clip.samples.size() * 2);
            }
            return true;
        }
        // Chunks are padded to an even length and the pad byte is not in the size: a size of 5
        // advances 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace

void Assets::loadFrom(const std::string& dir, bool loadSamples) {
    dir_ = dir;
    std::ifstream manifest(dir + "/sprites/manifest.txt");
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream ls(line);
        std::string name;
        int w = 0, h = 0;
        if (!(ls >> name >> w >> h)) continue;
        defineSprite(name, w, h);
        // defineSprite has already set the span to the full width; the columns replace it only
        // when they form a non-empty range inside it. For a width of 64, "4 60" is taken and "4
        // 70" ignored.
        int left = 0, right = 0;
        // Older manifests have no columns: the whole canvas shows.
        if (ls >> left >> right && left >= 0 && left < right && right <= w) {
            sprites_[name]->opaqueLeft = left;
            sprites_[name]->opaqueRight = right;
        }
    }
    // With an error code, a missing sounds directory gives an empty loop instead of an exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(dir + "/sounds", ec)) {
        if (entry.path().extension() == ".sound") {
            std::filesystem::path wav = entry.path();
            // A WAV of the same name takes precedence over the recipe, whichever the directory
            // lists first.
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
        // Frees any clip already held under this name, so pointers obtained earlier from clip()
        // for it become invalid.
        clips_[clip->name] = std::move(clip);
    }
}

void Assets::loadRecipe(const std::filesystem::path& path) {
    std::ifstream in(path);
    try {
        // Only the shape is taken here; samples stay empty and fromRecipe marks the clip.
        sound_recipe::Shape shape = sound_recipe::shapeOf(in);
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

const Sprite* Assets::defineSprite(const std::string& name, int w, int h) {
    auto& slot = sprites_[name];
    // An existing sprite is reused, so pointers already handed out stay valid and see the new
    // size.
    if (!slot) slot = std::make_unique<Sprite>();
    slot->name = name;
    slot->width = w;
    slot->height = h;
    slot->opaqueLeft = 0;
    slot->opaqueRight = w;
    return slot.get();
}

const AudioClip* Assets::defineClip(const std::string& name, double seconds) {
    auto& slot = clips_[name];
    if (!slot) slot = std::make_unique<AudioClip>();
    slot->name = name;
    // Redefining a clip changes its duration but leaves its other fields, such as samples, as they
    // were.
    slot->seconds = seconds;
    return slot.get();
}

const Sprite* Assets::addSprite(std::string name, int w, int h, std::vector<unsigned char> rgba) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->width = w;
    s->height = h;
    s->rgba = std::move(rgba);
    // Names are not checked for duplicates here. The sprite sits behind a unique_ptr, so the
    // returned pointer survives growth of the list.
    runtimeSprites_.push_back(std::move(s));
    return runtimeSprites_.back().get();
}

}  // namespace platform
