#pragma once
// Small helpers the editor's files share: its words in both languages and how cells are written.
#include <cstdint>
#include <string>

namespace editor {

inline std::string tr(int language, const std::string& en, const std::string& cn) { return language == 1 ? cn : en; }

// The panels' colours: a chosen entry's background, and the words that only name things.
inline constexpr uint32_t HIGHLIGHT_COLOUR = 0x4a4a70, GREY_COLOUR = 0xb0b0c0;

// The rule kinds as the rules file names them, in the order of RuleKind.
inline const char* const RULE_KIND_NAMES[] = {"link",   "story", "gate",     "gate each", "seal",
                                              "button", "place", "prologue", "ending",    "opening-seen"};

inline std::string cellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace editor
