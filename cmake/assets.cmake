# Build-time assets. Sprites: every assets/sprites/NAME.svg becomes NAME.png at 100 px per world
# unit (the SVG's own width and height), plus a manifest of sizes the headless build reads.
# Sounds: every assets/sounds/NAME.sound recipe is synthesised into NAME.wav by tools/synth.
set(SLIME_ASSET_OUT "${CMAKE_BINARY_DIR}/assets")
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

add_executable(sprite_manifest tools/sprite_manifest.cpp)
if(EXISTS "${CMAKE_SOURCE_DIR}/tools/synth.cpp")
  add_executable(synth tools/synth.cpp)
endif()

file(GLOB SPRITE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/sprites/*.svg")
set(SPRITE_PNGS)
foreach(svg ${SPRITE_SOURCES})
  get_filename_component(name "${svg}" NAME_WE)
  set(png "${SLIME_ASSET_OUT}/sprites/${name}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${SLIME_ASSET_OUT}/sprites"
    COMMAND ${RSVG_CONVERT} -o "${png}" "${svg}"
    DEPENDS "${svg}" VERBATIM)
  list(APPEND SPRITE_PNGS "${png}")
endforeach()
add_custom_command(OUTPUT "${SLIME_ASSET_OUT}/sprites/manifest.txt"
  COMMAND sprite_manifest "${SLIME_ASSET_OUT}/sprites" "${SLIME_ASSET_OUT}/sprites/manifest.txt"
  DEPENDS ${SPRITE_PNGS} sprite_manifest VERBATIM)

file(GLOB SOUND_RECIPES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/sounds/*.sound")
if(NOT TARGET synth)
  set(SOUND_RECIPES)
endif()
set(SOUND_WAVS)
foreach(recipe ${SOUND_RECIPES})
  get_filename_component(name "${recipe}" NAME_WE)
  set(wav "${SLIME_ASSET_OUT}/sounds/${name}.wav")
  add_custom_command(OUTPUT "${wav}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${SLIME_ASSET_OUT}/sounds"
    COMMAND synth "${recipe}" "${wav}"
    DEPENDS "${recipe}" synth VERBATIM)
  list(APPEND SOUND_WAVS "${wav}")
endforeach()

add_custom_target(assets ALL DEPENDS "${SLIME_ASSET_OUT}/sprites/manifest.txt" ${SOUND_WAVS})
