#pragma once
// Small helpers the editor's files share: its words and how cells are written.
#include <cstdint>
#include <string>
#include <utility>

#include "text/message.h"

namespace editor {

// The editor's words: the catalogue text of id (its ids begin with "editor.") in the editor's
// language, its places filled with the arguments. The language is the game's number (0 English,
// 1 Chinese) or the one GLOAMREACH_LANG names, so a new catalogue is a new language here too.
template <class... A>
std::string say(int language, std::string id, A&&... args) {
  return text::Voice::of(language)(text::msg(std::move(id), std::forward<A>(args)...));
}

// The name of a value a pick-up gives (in the order of Stat: hp, attack, defence, magic defence,
// level) and of a key's or a door's colour (yellow, blue, red, green).
inline std::string statName(int language, int stat) { return say(language, "editor.stat." + std::to_string(stat)); }
inline std::string colourName(int language, int colour) {
  return say(language, "editor.colour." + std::to_string(colour));
}

// The panels' colours: a chosen entry's background, and the words that only name things.
inline constexpr uint32_t HIGHLIGHT_COLOUR = 0x4a4a70, GREY_COLOUR = 0xb0b0c0;

// The rule kinds as the rules file names them, in the order of RuleKind.
inline const char* const RULE_KIND_NAMES[] = {"link",   "story", "gate",     "gate each", "seal",
                                              "button", "place", "prologue", "ending",    "opening-seen"};

inline std::string cellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace editor
