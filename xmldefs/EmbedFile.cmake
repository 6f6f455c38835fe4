# cmake -DINPUT=<file> -DOUTPUT=<header> -DSYMBOL=<name> -P EmbedFile.cmake
# Writes a header holding the bytes of INPUT as `inline constexpr unsigned char SYMBOL[]` and
# `SYMBOL_size`, so the data needs no resource registration in a static library.
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _size "${_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" _bytes "${_bytes}")
file(WRITE "${OUTPUT}.tmp"
    "#pragma once\n// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n"
    "inline constexpr unsigned char ${SYMBOL}[] = {\n${_bytes}\n};\n"
    "inline constexpr std::size_t ${SYMBOL}_size = ${_size};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
