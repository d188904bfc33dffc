#pragma once
// The optional parts a scene object may carry. Each is a plain struct owned by its object;
// behaviour that reaches engine services (sound, trace) lives in parts.cpp.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/touch_area.h"
#include "platform/services/assets.h"

namespace platform {

class GameObject;

/// Draws a sprite in world space; higher sorting order draws on top.
struct SpriteRenderer {
    const Sprite* sprite = nullptr;
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    /// A background: its outermost pixels reach on to the screen's edges, so it covers every
    /// screen shape however much world shows beside or above and below the 16:9 picture.
    bool extendToScreen = false;
    /// World-space bounds of the drawn sprite (axis-aligned around the rotated quad).
    GameObject* owner = nullptr;
    Rect worldBounds() const;
    void setSprite(const Sprite* s);
};

/// Box collider in the object's local space. Becomes a sensor fixture in the physics world.
struct BoxCollider {
    GameObject* owner = nullptr;
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    TouchArea touch;          ///< presses only (platform/core/touch_area.h); contacts use size and offset
    void* fixture = nullptr;  ///< owned by Physics
    Vec2 fixtureScale{0, 0};  ///< object scale the fixture was built for
};

enum class BodyType { Static, Kinematic, Dynamic };

struct PhysicsBody {
    BodyType type = BodyType::Static;
    float gravityScale = 0;
    void* body = nullptr;  ///< owned by Physics
};

/// Layout of a UI element inside its parent rect, in canvas units. The element's pivot sits at the
/// anchor reference point plus the object's local position (x, y), so tweens of the local position
/// move UI elements too. With anchorMin != anchorMax the element stretches; sizeDelta adds to that.
struct UiRect {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    TouchArea touch;  ///< presses only (platform/core/touch_area.h), in canvas units
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

struct UiImage {
    GameObject* owner = nullptr;
    void setSprite(const Sprite* s);
    const Sprite* sprite = nullptr;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool raycastTarget = true;
    bool preserveAspect = false;
    /// A background: its outermost pixels reach on to the screen's edges (drawn only).
    bool extendToScreen = false;
    bool enabled = true;  ///< a disabled image is neither drawn nor hit by the pointer
};

/// A named operation on a script, bound from scene data or code (button clicks, triggers).
struct OperationBinding {
    std::string targetPath;  ///< for messages and play-script lookups
    std::string scriptType;
    std::string operation;
    bool hasArgument = false;
    int argument = 0;
    std::function<void()> invoke;  ///< resolved at load; reads empty targets safely
};

struct Button {
    bool interactable = true;
    std::vector<OperationBinding> onClick;
    std::vector<std::function<void()>> listeners;  ///< added by code
    bool attention = false;                        ///< the gentle pulse that draws a child's eye
    bool enabled = true;                           ///< a disabled button takes no pointer and never clicks
    /// A world object, by its path from the nearest of the button's ancestors that holds it (or
    /// from the scene): a press on the button let go over its picture clicks it too, as a tool
    /// dragged onto what it works on. Empty: only a release on the button itself clicks.
    std::string clickWhenDroppedOn;
    GameObject* owner = nullptr;
    void setInteractable(bool value);
    void setAttention(bool on) { attention = on; }
    void addListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
    void click();
};

/// Fires its bindings when the pointer goes down on the UI element.
struct PointerDownTrigger {
    std::vector<OperationBinding> onPointerDown;
};

enum class ParticleStyle { Drops, Powder, Sparkle, Cream };

struct ParticleEffect {
    ParticleStyle style = ParticleStyle::Drops;
    Color color{0.6f, 0.85f, 1.0f, 1.0f};
    float rate = 40;  ///< particles a second while playing
    float lifetime = 0.8f;
    float speed = 3;  ///< world units a second, downward
    float spread = 0.3f;
    bool playing = false;
    bool playOnAwake = false;
    GameObject* owner = nullptr;
    void play();
    void stop();
};

/// Sound source. Playing state follows clip durations exactly, with or without an audio device.
struct AudioSource {
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    unsigned id = 0;           ///< identity for the audio backend
    double playingUntil = -1;  ///< real time at which a non-looping play() ends
    bool looping = false;      ///< a looping play() is sounding

    GameObject* owner = nullptr;
    void play();
    void stop();
    void playOneShot(const AudioClip* c, float volumeScale = 1);
    void setVolume(float v);
    void setClip(const AudioClip* c) { clip = c; }
    bool isPlaying() const;
};

struct Camera {
    /// The shape of the picture a scene is laid out for, width over height. It always shows whole;
    /// a screen of another shape shows more world beside it or above and below it.
    static constexpr float kPictureWidth = 16, kPictureHeight = 9;
    /// Half the picture's height in world units.
    float orthographicSize = 5;
    Color background{0.98f, 0.93f, 0.97f, 1};
};

}  // namespace platform
