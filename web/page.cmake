# Writes the site's index.html from web/index.html with the game's splash picture inline, so the
# page's first picture needs no request of its own.
#   cmake -DPAGE=web/index.html -DSPLASH=assets/sprites/splash.svg -DOUT=site/index.html -P page.cmake
file(READ "${PAGE}" page)
file(READ "${SPLASH}" splash)
# The splash covers the page at any shape.
string(REPLACE "<svg " "<svg preserveAspectRatio=\"xMidYMid slice\" aria-hidden=\"true\" " splash "${splash}")
string(REPLACE "@SPLASH_PICTURE@" "${splash}" page "${page}")
file(WRITE "${OUT}" "${page}")
