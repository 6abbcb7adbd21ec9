# Embeds the Gothic and Sans Serif stroked fonts into the program at build time.
set(VELD_GENERATED_FONT_SOURCES "")
