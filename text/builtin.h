#pragma once
// The catalogues compiled into the game (generated at build time from po/*.po).
#include <cstddef>

namespace text {

struct BuiltinCatalog {
  const char* code;
  const unsigned char* bytes;
  size_t size;
};
extern const BuiltinCatalog BUILTIN_CATALOGS[];
extern const size_t BUILTIN_CATALOG_COUNT;

}  // namespace text
