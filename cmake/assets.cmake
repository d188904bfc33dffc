# Build-time assets. Sprites: every SVG below becomes NAME.png at 100 px per world unit (the SVG's
# own width and height), plus a manifest of sizes the headless build reads (and, on request,
# sprites-2x/NAME.png at 200 px per unit). The SVGs are
#   - assets/sprites/NAME.svg, drawn once, and
#   - STYLE_NAME.svg for every assets/styles/STYLE.palette and every template
#     assets/styles/sprites/NAME.svg, coloured by tools/style_sprites (docs/adding-a-style.md).
# Sounds: every assets/sounds/NAME.sound recipe is synthesised into NAME.wav by tools/synth.
set(SLIME_ASSET_OUT "${CMAKE_BINARY_DIR}/assets")
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

add_executable(sprite_manifest tools/sprite_manifest.cpp platform/picture/png.cpp)  # the game's PNG reader
target_include_directories(sprite_manifest PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(sprite_manifest PRIVATE PkgConfig::PNG)
add_executable(style_sprites tools/style_sprites.cpp)
if(EXISTS "${CMAKE_SOURCE_DIR}/tools/synth.cpp")
  add_executable(synth tools/synth.cpp platform/audio/sound_recipe.cpp platform/services/file_text.cpp)
  target_include_directories(synth PRIVATE ${CMAKE_SOURCE_DIR})
endif()

# --- sprite sources: the plain SVGs and each style's SVGs, made from the templates ---------------
file(GLOB SPRITE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/sprites/*.svg")
file(GLOB STYLE_TEMPLATES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/styles/sprites/*.svg")
file(GLOB STYLE_PALETTES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/styles/*.palette")
set(SLIME_STYLED_SVG "${CMAKE_BINARY_DIR}/styled_sprites")
foreach(palette ${STYLE_PALETTES})
  get_filename_component(style "${palette}" NAME_WE)
  set(styled)
  foreach(template ${STYLE_TEMPLATES})
    get_filename_component(name "${template}" NAME_WE)
    list(APPEND styled "${SLIME_STYLED_SVG}/${style}_${name}.svg")
  endforeach()
  add_custom_command(OUTPUT ${styled}
    COMMAND style_sprites "${palette}" "${CMAKE_SOURCE_DIR}/assets/styles/sprites" "${SLIME_STYLED_SVG}"
    DEPENDS "${palette}" ${STYLE_TEMPLATES} style_sprites VERBATIM)
  list(APPEND SPRITE_SOURCES ${styled})
endforeach()

# --- rasterising: one PNG per sprite source ------------------------------------------------------
# Every sprite source as FOLDER/NAME.png at ZOOM times its own size; the list of PNGs into OUT.
function(rasterise_sprites out folder zoom)
  set(pngs)
  foreach(svg ${SPRITE_SOURCES})
    get_filename_component(name "${svg}" NAME_WE)
    set(png "${folder}/${name}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND ${RSVG_CONVERT} --zoom ${zoom} -o "${png}" "${svg}"
      DEPENDS "${svg}" VERBATIM)
    list(APPEND pngs "${png}")
  endforeach()
  set(${out} ${pngs} PARENT_SCOPE)
endfunction()
rasterise_sprites(SPRITE_PNGS "${SLIME_ASSET_OUT}/sprites" 1)
# The same sprites at twice the pixels (sprites-2x/NAME.png), for screens that draw a world pixel
# with more than about 1.25 device pixels; only builds that use them ask for the target.
rasterise_sprites(SPRITE_PNGS_2X "${SLIME_ASSET_OUT}/sprites-2x" 2)
add_custom_target(sprites_2x DEPENDS ${SPRITE_PNGS_2X})
# After assets: both use the styled SVGs, which must be written once, not by two targets at once.
add_dependencies(sprites_2x assets)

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
