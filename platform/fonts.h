#pragma once
// Where a font face's file is: the desktop asks fontconfig, the browser page has its own few files.
#include <string>

namespace platform {

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false;     // the file itself is a bold face
  bool chinese = false;  // the face covers Simplified Chinese
};

// The file for a face name (UTF-8); Chinese-capable faces are preferred when wantChinese is set, so
// that Chinese face names and unknown names still draw Chinese text. Empty path: no font at all.
FontFile resolveFont(const std::string& faceUtf8, bool bold, bool wantChinese);

}  // namespace platform
