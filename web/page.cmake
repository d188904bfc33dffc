# Writes the site's index.html from web/index.html with the game's splash picture inline, so the
# page's first picture needs no request of its own.
# The sizes of the big files go in too, for the bar: a server that compresses them sends fewer
# bytes than the page receives.
#   cmake -DPAGE=web/index.html -DSPLASH=assets/sprites/splash.svg -DFIRST_FILES=web/first_files.js
#         -DOUT=site/index.html -P page.cmake
# @NAME@ in the page is text to replace, never a variable of this script.
cmake_policy(SET CMP0053 NEW)
file(READ "${PAGE}" page)
file(READ "${SPLASH}" splash)
# The splash covers the page at any shape.
# data-sprite: the page draws the game's sprite of that name from it (web/slime_glue.js), so the
# picture travels once.
get_filename_component(sprite "${SPLASH}" NAME_WE)
string(REPLACE "<svg " "<svg preserveAspectRatio=\"xMidYMid slice\" aria-hidden=\"true\" data-sprite=\"${sprite}\" " splash "${splash}")
string(REPLACE "@SPLASH_PICTURE@" "${splash}" page "${page}")
# The loader of the first files goes in as it stands: the page asks for them before anything else.
file(READ "${FIRST_FILES}" first_files)
string(REPLACE "@FIRST_FILES@" "${first_files}" page "${page}")
get_filename_component(site "${OUT}" DIRECTORY)
foreach(pair "CODE_BYTES;slime.wasm" "DATA_BYTES;slime.data" "MENU_PACK_BYTES;sprites-menu.pack" "PACK_BYTES;sprites.pack")
  list(GET pair 0 key)
  list(GET pair 1 file)
  file(SIZE "${site}/${file}" bytes)
  string(REPLACE "@${key}@" "${bytes}" page "${page}")
endforeach()
file(WRITE "${OUT}" "${page}")
