# The install icon that a launcher may cut to any shape (a circle, a squircle): the game's art on the
# page's colour, inside the middle 80 % that every such shape keeps.
#   cmake -DART=....svg -DOUT=....svg -P maskable_icon.cmake
file(READ "${ART}" art)
string(REGEX MATCH "<svg[^>]*>" open "${art}")
string(REGEX MATCH "viewBox=\"[^\"]*\"" view "${open}")
if(NOT view)
  message(FATAL_ERROR "${ART}: the art needs a viewBox")
endif()
string(REPLACE "${open}" "" inner "${art}")
string(REGEX REPLACE "</svg>[ \t\r\n]*$" "" inner "${inner}")
# 288 of 512: the art's corners stay inside the safe circle (radius 0.4 of the icon).
file(WRITE "${OUT}" "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">
<rect width=\"512\" height=\"512\" fill=\"#18121e\"/>
<svg x=\"112\" y=\"112\" width=\"288\" height=\"288\" ${view}>${inner}</svg>
</svg>
")
