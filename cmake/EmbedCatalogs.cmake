# Writes OUT, a C++ file holding the compiled catalogues MOS (separated by |) as byte arrays.
string(REPLACE "|" ";" MOS "${MOS}")
set(arrays "")
set(table "")
set(i 0)
foreach(mo ${MOS})
  get_filename_component(code ${mo} NAME_WE)
  file(READ ${mo} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char CATALOG_${i}[] = {${bytes}};\n")
  string(APPEND table "    {\"${code}\", CATALOG_${i}, ${size}},\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Written by the build from po/*.po: the catalogues compiled into the game.
#include \"text/builtin.h\"

namespace text {
namespace {
${arrays}}  // namespace

const BuiltinCatalog BUILTIN_CATALOGS[] = {
${table}    {nullptr, nullptr, 0},
};
const size_t BUILTIN_CATALOG_COUNT = ${i};

}  // namespace text
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
