#pragma once
// The browser build carries the sound recipes, not their samples (a phone downloads a few
// kilobytes instead of megabytes). The engine knows each clip by its recipe's length
// (platform/services/assets.h); a second instance of the game's module, in a worker of the page
// (web/sound_worker.js), synthesises the samples with the same synthesiser the desktop build runs
// at build time and hands them to the page's sound output as each is ready.

extern "C" {
/// Renders the recipe at `path`: its interleaved samples (valid until the next call), with
/// frames, channels and sample rate in `shape[0..2]`; null when the recipe cannot be read.
const short* slime_synthesise(const char* path, int* shape);
}
