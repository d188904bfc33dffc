# The one list of the game's sources, read by the native build (CMakeLists.txt) and the browser
# build (web/CMakeLists.txt). Set SLIME_ROOT to the repository's root before including it.
# Folders are globbed, so a new file is picked up on the next configure; a module's backends are
# named one by one, each in the list of the build that links it.

# --- the engine, in every build -----------------------------------------------------------------
file(GLOB SLIME_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${SLIME_ROOT}/platform/core/*.cpp
  ${SLIME_ROOT}/platform/kit/*.cpp
  ${SLIME_ROOT}/platform/services/*.cpp
  ${SLIME_ROOT}/platform/ads/*.cpp
  ${SLIME_ROOT}/platform/window/*.cpp
  ${SLIME_ROOT}/platform/headless/*.cpp)
list(APPEND SLIME_ENGINE_SOURCES
  ${SLIME_ROOT}/platform/audio/sound_recipe.cpp
  ${SLIME_ROOT}/platform/physics/contacts.cpp
  ${SLIME_ROOT}/platform/http/client.cpp
  ${SLIME_ROOT}/platform/http/address.cpp)

# --- module backends of the native build (Box2D, libcurl, libpng and libjpeg-turbo) -------------
# The browser decodes pictures itself (fetch_transport.cpp), so no decoder goes into its code.
set(SLIME_NATIVE_BACKEND_SOURCES
  ${SLIME_ROOT}/platform/physics/box2d_physics.cpp
  ${SLIME_ROOT}/platform/http/curl_transport.cpp
  ${SLIME_ROOT}/platform/http/decoder.cpp
  ${SLIME_ROOT}/platform/http/image.cpp
  ${SLIME_ROOT}/platform/picture/png.cpp
  ${SLIME_ROOT}/platform/picture/jpeg.cpp)

# --- the desktop window (SDL2) and its sound ------------------------------------------------------
file(GLOB SLIME_DESKTOP_SOURCES CONFIGURE_DEPENDS ${SLIME_ROOT}/platform/sdl/*.cpp)
list(APPEND SLIME_DESKTOP_SOURCES ${SLIME_ROOT}/platform/audio/mixer.cpp)

# --- the browser: its window and sound, and the module backends that stand in for Box2D and libcurl
file(GLOB SLIME_BROWSER_SOURCES CONFIGURE_DEPENDS ${SLIME_ROOT}/platform/web/*.cpp)
list(APPEND SLIME_BROWSER_SOURCES
  ${SLIME_ROOT}/platform/physics/sensor_physics.cpp
  ${SLIME_ROOT}/platform/http/fetch_transport.cpp)

# --- the game's scene scripts ---------------------------------------------------------------------
file(GLOB_RECURSE SLIME_GAME_SOURCES CONFIGURE_DEPENDS ${SLIME_ROOT}/game/*.cpp)

# --- app/: the session and the play-script player every build runs, and the native runner ---------
set(SLIME_APP_SHARED_SOURCES
  ${SLIME_ROOT}/app/session.cpp
  ${SLIME_ROOT}/app/play_script.cpp
  ${SLIME_ROOT}/app/frame_pacing.cpp
  ${SLIME_ROOT}/app/launch_seed.cpp
  ${SLIME_ROOT}/app/frame_loop.cpp)
# The browser's entry: the page's loop around one session.
set(SLIME_BROWSER_APP_SOURCES ${SLIME_APP_SHARED_SOURCES} ${SLIME_ROOT}/app/web_main.cpp
  ${SLIME_ROOT}/app/session_recorder.cpp ${SLIME_ROOT}/app/growing_text.cpp)
# Command line, headless runner, desktop loop (main.cpp is the binary's own).
file(GLOB SLIME_RUNNER_SOURCES CONFIGURE_DEPENDS ${SLIME_ROOT}/app/*.cpp)
list(FILTER SLIME_RUNNER_SOURCES EXCLUDE REGEX "/app/(main|web_[^/]*)\\.cpp$")
