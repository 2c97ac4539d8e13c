// Font files on the desktop: the system's fonts as fontconfig finds them.
#include <fontconfig/fontconfig.h>

#include "platform/fonts.h"

namespace platform {

// Resolves a face name (UTF-8) with fontconfig. Chinese-capable faces are preferred, so that
// Chinese face names and unknown names still draw Chinese text.
FontFile resolveFont(const std::string& faceUtf8, bool bold, bool wantChinese) {
  static bool inited = false;
  if (!inited) {
    FcInit();
    inited = true;
  }
  FontFile out;
  FcPattern* pat = FcPatternCreate();
  if (!faceUtf8.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceUtf8.c_str()));
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  if (wantChinese) {
    FcLangSet* ls = FcLangSetCreate();
    FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pat, FC_LANG, ls);
    FcLangSetDestroy(ls);
  }
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out.path = reinterpret_cast<char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    out.bold = weight >= FC_WEIGHT_BOLD;
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch)
      out.chinese = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

}  // namespace platform
