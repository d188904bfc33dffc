#pragma once
// Sprites and sound clips by asset name. Assets live for the whole run; scenes hold plain pointers.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

/// A picture. Size in pixels; the engine draws 100 pixels per world unit.
struct Sprite {
    std::string name;
    int width = 0, height = 0;
    /// The columns that show anything: from `opaqueLeft` up to, not including, `opaqueRight`.
    int opaqueLeft = 0, opaqueRight = 0;
    std::vector<unsigned char> rgba;  ///< filled only for sprites made from pixels at run time
    void* backendTexture = nullptr;   ///< owned by the render backend
};

/// A sound. Duration is exact so headless runs know when a clip would end.
struct AudioClip {
    std::string name;
    double seconds = 0;
    int sampleRate = 0, channels = 0;
    std::vector<short> samples;  ///< interleaved; loaded only when a real audio device exists
    /// Known by its recipe only: the output makes the samples itself (the browser synthesises
    /// them in the background), so `samples` stays empty.
    bool fromRecipe = false;
};

constexpr float kPixelsPerUnit = 100.0f;

class Assets {
public:
    /// Reads the sprite manifest and the WAV headers under `dir` (the build's asset folder). A
    /// sound recipe (NAME.sound) without its WAV gives a clip of the recipe's length and no samples.
    void loadFrom(const std::string& dir, bool loadSamples);
    const std::string& dir() const { return dir_; }

    /// nullptr when no such asset exists.
    const Sprite* sprite(const std::string& name) const;
    const AudioClip* clip(const std::string& name) const;
    /// A sprite made from pixels at run time (downloaded icons); lives for the run.
    const Sprite* addSprite(std::string name, int w, int h, std::vector<unsigned char> rgba);
    /// Registers a sprite or clip by hand (tests, tools).
    const Sprite* defineSprite(const std::string& name, int w, int h);
    const AudioClip* defineClip(const std::string& name, double seconds);

    const std::unordered_map<std::string, std::unique_ptr<Sprite>>& sprites() const { return sprites_; }
    std::string spritePath(const Sprite& s) const { return dir_ + "/sprites/" + s.name + ".png"; }
    /// The same picture at twice the pixels, where the build made one (it may not exist).
    std::string sharpSpritePath(const Sprite& s) const { return dir_ + "/sprites-2x/" + s.name + ".png"; }

private:
    void loadRecipe(const std::filesystem::path& path);

    std::string dir_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::vector<std::unique_ptr<Sprite>> runtimeSprites_;
};

}  // namespace platform
