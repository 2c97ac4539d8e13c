#pragma once
// Small helpers the editor's files share: its words in both languages and how cells are written.
#include <string>

namespace editor {

inline std::string tr(int language, const std::string& en, const std::string& cn) { return language == 1 ? cn : en; }

inline std::string cellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace editor
