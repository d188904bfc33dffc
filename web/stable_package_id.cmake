# The file packager writes a random package id into slime.js on every link, so two builds of one
# commit would differ, and with them the offline copy's name. The id only has to change when the
# packaged files do: it becomes one made from slime.data's contents, in the same UUID shape.
#   cmake -DSITE=... -P stable_package_id.cmake
file(READ "${SITE}/slime.js" js)
file(SHA256 "${SITE}/slime.data" h)
string(SUBSTRING "${h}" 0 8 a)
string(SUBSTRING "${h}" 8 4 b)
string(SUBSTRING "${h}" 12 4 c)
string(SUBSTRING "${h}" 16 4 d)
string(SUBSTRING "${h}" 20 12 e)
string(REGEX MATCHALL "\"package_uuid\":\"[0-9a-f-]+\"" found "${js}")
list(LENGTH found n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "slime.js: expected one package_uuid, found ${n}")
endif()
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${a}-${b}-${c}-${d}-${e}\"" js "${js}")
file(WRITE "${SITE}/slime.js" "${js}")
