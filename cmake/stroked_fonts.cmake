# Embeds the Gothic and Sans Serif stroked fonts into the program at build time.
# Their glyphs come from the Hershey fonts as Debian's hershey-fonts-data ships
# them (see src/platform/pc/HERSHEY_FONTS_NOTICE.txt); the build copies the two
# .jhf files byte for byte into a generated source, and the graphics layer
# reads the strokes from there when a font is registered.
set(VELD_HERSHEY_FONT_DIR "/usr/share/hershey-fonts" CACHE PATH "Folder of the Hershey .jhf font files")
set(veld_gothic_jhf "${VELD_HERSHEY_FONT_DIR}/gothiceng.jhf")
set(veld_sans_jhf "${VELD_HERSHEY_FONT_DIR}/futural.jhf")
foreach(font_file ${veld_gothic_jhf} ${veld_sans_jhf})
  if(NOT EXISTS ${font_file})
    message(FATAL_ERROR "${font_file} is missing: install the Debian package hershey-fonts-data "
                        "or set VELD_HERSHEY_FONT_DIR")
  endif()
endforeach()

set(veld_font_source "${CMAKE_BINARY_DIR}/generated/stroked_font_data.cpp")
add_custom_command(
  OUTPUT ${veld_font_source}
  COMMAND ${CMAKE_COMMAND} -DGOTHIC=${veld_gothic_jhf} -DSANS_SERIF=${veld_sans_jhf}
          -DOUTPUT=${veld_font_source} -P ${CMAKE_CURRENT_LIST_DIR}/embed_stroked_fonts.cmake
  DEPENDS ${veld_gothic_jhf} ${veld_sans_jhf} ${CMAKE_CURRENT_LIST_DIR}/embed_stroked_fonts.cmake
  COMMENT "Embedding the stroked fonts"
  VERBATIM)
set(VELD_GENERATED_FONT_SOURCES ${veld_font_source})
