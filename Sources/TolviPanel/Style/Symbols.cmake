# Compiles in the icons that Symbols.tsv names, and puts their licence in the bundle.

find_path(TOLVI_ICONS qr-code.svg PATHS /usr/share/bootstrap-icons/svg REQUIRED)
find_file(TOLVI_ICONS_LICENCE copyright PATHS /usr/share/doc/bootstrap-icons NO_DEFAULT_PATH REQUIRED)
configure_file(${TOLVI_ICONS_LICENCE} ${TOLVI_CONTENTS}/Resources/Licences/bootstrap-icons.txt COPYONLY)

set(table ${CMAKE_CURRENT_LIST_DIR}/Symbols.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
file(STRINGS ${table} rows REGEX "^[^#]")
set(entries "")
foreach(row IN LISTS rows)
    string(REPLACE "\t" ";" row "${row};none")
    list(POP_FRONT row symbol icon touch)
    file(READ ${TOLVI_ICONS}/${icon}.svg svg)
    string(REGEX REPLACE "</?svg[^>]*>" "" shapes "${svg}")
    string(APPEND entries "{\"${symbol}\", Touch::${touch}, R\"svg(${shapes})svg\"},\n")
endforeach()
file(CONFIGURE OUTPUT SymbolTable.inc CONTENT "${entries}" @ONLY)
target_include_directories(TolviPanel PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
