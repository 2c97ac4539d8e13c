// Compiled catalogues (.mo) from the game's lang/ folder: any bytes are either refused, leaving
// nothing behind, or read into texts that are all found again by their ids; filling a text's
// places never reads past its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/catalog.h"
#include "text/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  text::Catalog c;
  std::string why;
  if (!c.read(std::string_view(reinterpret_cast<const char*>(data), size), &why)) {
    if (c.size() != 0 || why.empty()) std::abort();
    return 0;
  }
  const std::vector<std::string> ids = c.ids();
  if (ids.size() != c.size()) std::abort();
  for (const std::string& id : ids) {
    const std::string* t = c.find(id);
    if (!t || t->empty() || id.empty()) std::abort();
    (void)text::fill(*t, {"a", "bb"});
    (void)text::pseudo(*t);
  }
  return 0;
}
