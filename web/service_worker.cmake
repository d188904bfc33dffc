# Writes the site's sw.js from sw.js.in: the list of every file of the site and a name for the
# cache made from their contents, so a new build is a new offline copy. The sprites at twice the
# pixels are kept once the page has asked for them, and never fetched for a screen that does not.
#   cmake -DSITE=... -DTEMPLATE=... -P service_worker.cmake
file(GLOB files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(FILTER files EXCLUDE REGEX "^screenshot-")  # the install prompt's, never the game's
list(FILTER files EXCLUDE REGEX "[.]gz$")  # the first files compressed: under the copy they never travel
list(SORT files)
set(digest "")
set(list "'./'")
set(later "")
foreach(f ${files})
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND digest "${f} ${h}\n")
  if(f STREQUAL "sprites-2x.pack")
    string(APPEND later "'${f}'")
  else()
    string(APPEND list ", '${f}'")
  endif()
endforeach()
string(SHA256 all "${digest}")
string(SUBSTRING "${all}" 0 16 SLIME_CONTENT_HASH)
set(SLIME_FILES "${list}")
set(SLIME_LATER_FILES "${later}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
