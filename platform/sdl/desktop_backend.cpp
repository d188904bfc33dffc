#include "platform/sdl/desktop_backend.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/engine.h"
#include "platform/sdl/image_io.h"
#include "platform/sdl/quiet_stderr.h"

namespace platform::sdl {

/// Decoded pictures (up to 7 MB at 1x, 29 MB at twice the pixels) come and go with the scenes. By
/// default glibc raises its mmap threshold to the largest block freed, after which such pictures
/// come from the heap and the decoding workers' arenas, where the holes they leave stay resident.
/// A fixed threshold keeps every block this large in its own mapping, given back when freed.
static void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

static double nowSeconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

/// The game's icon on the window (title bar, task bar, window switcher).
static void setWindowIcon(SDL_Window* window, const std::string& path) {
    if (path.empty()) return;
    Image icon = loadPng(path);
    SDL_Surface* surface = icon ? SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                                     icon.width * 4, SDL_PIXELFORMAT_RGBA32)
                                : nullptr;
    if (!surface) {
        std::fprintf(stderr, "slime: the window icon %s could not be read\n", path.c_str());
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

std::unique_ptr<DesktopBackend> DesktopBackend::create(const BackendOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<DesktopBackend> {
        if (error) *error = why;
        return nullptr;
    };
    keepLargeBlocksApart();
    // Touches arrive as finger events; no mouse copies of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The game itself says when the screen must stay awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer draws into the window's own pixels; routing those through a GL
    // texture (what SDL does on virtual displays) only costs time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(SDL_GetError());
    }

    // Without any display SDL falls back to its invisible drivers; a game nobody can see is no
    // window, unless those drivers were asked for (screenshots, tests).
    const char* video = SDL_GetCurrentVideoDriver();
    bool virtualDisplay = video && (!std::strcmp(video, "offscreen") || !std::strcmp(video, "dummy"));
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (virtualDisplay && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("neither X11 nor Wayland answered");
    }

    std::unique_ptr<DesktopBackend> b(new DesktopBackend(options));
    b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    SDL_SetWindowMinimumSize(b->window_, 320, 180);
    setWindowIcon(b->window_, options.iconPath);

    if (!virtualDisplay) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, flags);
    }
    if (!b->sdlRenderer_) b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->sdlRenderer_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(b->window_);
        b->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no renderer: " + why);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b->sdlRenderer_, &info);
    b->rendererName_ = info.name ? info.name : "?";
    // The software renderer claims vsync but never waits for the display.
    b->vsyncPresent_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    b->renderer_ = std::make_unique<Renderer>(b->sdlRenderer_);
    b->urls_ = std::make_unique<UrlOpener>(options.storeWebPage);

    b->audio_ = std::make_shared<SdlAudio>();
    if (!b->audio_->available())
        std::fprintf(stderr, "slime: no audio device (%s); the game plays without sound\n",
                     b->audio_->failure().c_str());
    SDL_EnableScreenSaver();
    return b;
}

DesktopBackend::DesktopBackend(const BackendOptions& options)
    // A desktop pixel is a dp: the profile's density stays.
    : options_(options),
      wiring_(
          {options.scripted, options.storeWebPage, [this] { return drawablePixels(); }, options.recording, nullptr}) {}

DesktopBackend::~DesktopBackend() {
    // The order matters: detach() still needs the renderer to release sprite textures, textures
    // must go before the SDL renderer that made them, and that renderer before its window.
    detach();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    audio_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopBackend::attach(Engine& e) {
    detach();
    renderer_->releaseSpriteTextures();
    WindowHooks hooks;
    hooks.open = [this](const std::string& address) {
        std::string why;
        if (!urls_->open(address, &why)) std::fprintf(stderr, "slime: %s\n", why.c_str());
    };
    hooks.vibrate = [this] { shakeUntil_ = nowSeconds() + 0.35; };
    hooks.keepAwake = [](bool on) { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
    wiring_.attach(e, audio_, std::move(hooks));
    personInput = !options_.scripted;
    foreground_ = true;
    // In a window a frame must never wait for a downloaded picture to decode.
    e.http().settings().decodeOnWorker = true;
}

void DesktopBackend::detach() {
    // Makes a repeated call harmless: attach() and the destructor call this whether or not an
    // engine is attached.
    if (!wiring_.engine()) return;
    wiring_.detach();
    renderer_->releaseSpriteTextures();  // they belong to this engine's sprites
}

Vec2 DesktopBackend::drawablePixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 DesktopBackend::windowPixels(float x, float y) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    // SDL reports the mouse in window coordinates. With a window 1280 wide and 2560 drawable
    // pixels, sx is 2 and x = 100 becomes 200. A size of 0 gives a factor of 1 and avoids dividing
    // by zero.
    float sx = ww > 0 ? static_cast<float>(pw) / ww : 1, sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
    return {x * sx, y * sy};
}

void DesktopBackend::setForeground(bool fg) {
    // Sound follows minimising, not focus, so it plays on behind another window. It is set before
    // the early return because a window that lost focus first is already out of the foreground
    // when it is minimised, and the sound must still stop then.
    audio_->setPaused(minimised_);
    if (fg == foreground_) return;
    foreground_ = fg;
    wiring_.focusChanged(!fg);
}

bool DesktopBackend::pollEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleEvent(ev);
    // After the whole batch, so that resizes in it are already in effect.
    wiring_.fitScreen();
    return !closed_;
}

void DesktopBackend::handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                default: return;
            }
            setForeground(focused_ && !minimised_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            wiring_.pointer(true, 0, windowPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)),
                            ev.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, personInput);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            wiring_.pointer(true, 0, windowPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)),
                            PointerPhase::Move, personInput);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int pw = 0, ph = 0;
            SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
            Vec2 p{ev.tfinger.x * static_cast<float>(pw), ev.tfinger.y * static_cast<float>(ph)};
            PointerPhase phase = ev.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : ev.type == SDL_FINGERUP ? PointerPhase::Up
                                                           : PointerPhase::Move;
            wiring_.pointer(false, ev.tfinger.fingerId, p, phase, personInput);
            break;
        }
        case SDL_KEYDOWN:
            if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
                bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            if (personInput && wiring_.engine() && !ev.key.repeat &&
                (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))
                wiring_.engine()->input().setBackKey(true);
            break;
        case SDL_KEYUP:
            if (personInput && wiring_.engine() &&
                (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))
                wiring_.engine()->input().setBackKey(false);
            break;
        default: break;
    }
}

bool DesktopBackend::draw() {
    Engine* engine = wiring_.engine();
    if (!engine) return true;
    ViewMapping v = wiring_.beginDraw();
    Vec2 shake{};
    double left = shakeUntil_ - nowSeconds();
    if (left > 0) {
        // A short, fading rattle of the whole picture: what a phone's buzz looks like.
        float amp = static_cast<float>(left / 0.35) * 10.0f * v.scale();
        float t = static_cast<float>(nowSeconds());
        shake = {amp * std::sin(t * 95.0f), amp * 0.6f * std::cos(t * 71.0f)};
    }
    lastShake_ = shake;
    renderer_->draw(*engine, v, shake, wiring_.overlays());
    bool wantCursor = wiring_.overlays().modal() || engine->input().cursorVisible();
    if (wantCursor != cursorShown_) {
        SDL_ShowCursor(wantCursor ? SDL_ENABLE : SDL_DISABLE);
        cursorShown_ = wantCursor;
    }
    urls_->reap();
    return true;
}

bool DesktopBackend::saveScreenshot(const std::string& path) { return writePng(path, capture()); }

void DesktopBackend::present() { SDL_RenderPresent(sdlRenderer_); }

}  // namespace platform::sdl

std::unique_ptr<platform::WindowBackend> platform::openWindow(const WindowOptions& options, std::string* why) {
    return sdl::DesktopBackend::create(options, why);
}
