# Writes the site's sw.js from sw.js.in: the list of every file of the site and a name for the
# cache made from their contents, so a new build is a new offline copy.
#   cmake -DSITE=... -DTEMPLATE=... -P service_worker.cmake
file(GLOB files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digest "")
set(list "'./'")
foreach(f ${files})
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND digest "${f} ${h}\n")
  string(APPEND list ", '${f}'")
endforeach()
string(SHA256 all "${digest}")
string(SUBSTRING "${all}" 0 16 SLIME_CONTENT_HASH)
set(SLIME_FILES "${list}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
