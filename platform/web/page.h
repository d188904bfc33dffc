#pragma once
// What the page does for the game (web/slime_glue.js): the canvas, Web Audio, local storage,
// URLs, vibration and the trace the tests read. Plain C functions, called from the main thread.
#include <cstdint>

extern "C" {

// --- canvas ------------------------------------------------------------------------------------
/// The canvas size in device pixels (the page keeps it at the window's size).
void slime_canvas_size(int* width, int* height);
/// Device pixels per CSS pixel.
double slime_pixel_ratio();
/// Hands a sprite to the page: by asset name (its picture decoded while the scenes keep it,
/// web/sprite_pictures.js) or, when `rgba` is set, from pixels made at run time.
void slime_sprite(int id, const char* name, const unsigned char* rgba, int width, int height);
/// Whether the pictures of the sprites `ids` (what the frame draws) are decoded. One not in yet
/// (decoding, or its file still on the way) makes it 0: the frame waits, and those come first.
int slime_sprites_ready(const int* ids, int count);
/// The sprites the residency rule keeps now (platform/core/sprite_residency.h), in its order; with
/// `sceneSwitch`, the loaded scenes changed: the page gives back every picture that neither this
/// list nor the next frame drawn names.
void slime_sprites_keep(const int* ids, int count, int sceneSwitch);
/// The game waits for pictures (1) or goes on (0): the page shows its bar over the last frame and
/// keeps touches that begin meanwhile from the game.
void slime_waiting(int on);
/// Draws one frame: `count` commands of kDrawStride floats, texts separated by '\x1f'.
void slime_draw(const float* commands, int count, const char* texts);

// --- sound -------------------------------------------------------------------------------------
/// Hands a clip's samples (interleaved 16-bit) to the page once, before its first play.
void slime_audio_clip(int clip, const short* samples, int frames, int channels, int rate);
void slime_audio_play(unsigned key, int clip, float volume, int loop);
/// Plays a clip the page synthesises itself (web/sound_worker.js), by name; a one-shot whose
/// samples are not ready yet is dropped, a loop starts when they are.
void slime_audio_play_named(unsigned key, const char* name, float volume, int loop);
void slime_audio_stop(unsigned key);
void slime_audio_stop_all(unsigned source);
void slime_audio_volume(unsigned key, float volume);
/// Silences the output while the page is hidden; voices keep their place.
void slime_audio_pause(int paused);
void slime_audio_stop_everything();

// --- HTTP (platform/http/fetch_transport.cpp) ---------------------------------------------------------
/// Requests the page has started and that have not ended yet.
int slime_fetch_running();

// --- storage and device ------------------------------------------------------------------------
/// The stored text under `key` as UTF-8 (malloc'd, the caller frees), its byte count in `length`
/// (a NUL in it is kept), or null when nothing is stored.
char* slime_storage_load(const char* key, int* length);
/// Stores the `length` bytes of `text` under `key`; 0 when the browser refused (quota, private mode).
int slime_storage_save(const char* key, const char* text, int length);
void slime_open_url(const char* url);
/// 1 while the browser says it is online and the game's requests get an answer.
int slime_online();
void slime_vibrate(int milliseconds);
void slime_keep_awake(int on);
/// The game asked to quit: the page says goodbye and offers to play again.
void slime_quit();
/// The value of a parameter of the page's address (malloc'd), or null when it is not given.
char* slime_query(const char* name);

// --- what the tests read -----------------------------------------------------------------------
void slime_trace_line(const char* line, int isLog, int isError);
/// The play script ended: `error` is null when it ran to its end.
void slime_play_done(const char* error);
void slime_first_frame();
/// A session is recorded: the page offers its download (web/session_download.js).
void slime_recording_offer();
}

namespace platform::web {

/// Floats per draw command: op, id, a b c d e f, four extra values, r g b a.
constexpr int kDrawStride = 16;

enum class DrawOp : int {
    FillRect = 1,   ///< a b c d = x y w h
    Image = 2,      ///< id = sprite; a..f = transform of the source rect's pixels; extra = source rect 0..1
    Solid = 3,      ///< a..f = transform of the unit square
    Radial = 4,     ///< id = sprite; a b c d = x y w h (upright); extra[0] = fill
    Ellipse = 5,    ///< a b = centre, c = angle, d e = radii
    Sparkle = 6,    ///< a b = centre, c = angle, d = radius (a four-pointed star)
    RoundRect = 7,  ///< a b c d = x y w h, e = corner radius
    Text = 8,       ///< id = text index; a b = left or middle of the line, c = size, d = align (-1, 0),
                    ///< e = the widest the line may be (drawn smaller to fit)
    Clip = 9,       ///< a b c d = x y w h
    Unclip = 10,
    Star = 11,       ///< a b = centre, c = radius (five points)
    Circle = 12,     ///< a b = centre, c = radius
    TintAhead = 13,  ///< id = sprite; the colour = a tinted copy it may soon be drawn with (a button's
                     ///< greyed look), made between frames; nothing is drawn
};

}  // namespace platform::web
