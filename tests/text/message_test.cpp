// Messages are put into words when shown: in the language of that moment, with the keys the player
// has then (controls.ini) or the gamepad's buttons.
#include "text/message.h"

#include <gtest/gtest.h>

#include "app/controls.h"

namespace {

using text::Action;
using text::Arg;
using text::Fixed;
using text::msg;
using text::Voice;

// fill replaces {n} with value n. A place with no value, or braces that do not hold plain digits,
// stays as written, as the cases show.
TEST(Fill, PutsValuesInTheirPlaces) {
  const struct {
    const char* pattern;
    std::vector<std::string> values;
    const char* want;
  } cases[] = {
      {"{0} ({1})", {"Pickaxe", "2"}, "Pickaxe (2)"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0}{0}", {"x"}, "xx"},
      {"missing {2}", {"a"}, "missing {2}"},
      {"not places: {} {x} {-1} {", {"a"}, "not places: {} {x} {-1} {"},
      {"", {"a"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text::fill(c.pattern, c.values), c.want) << c.pattern;
}

TEST(Message, IsSaidInTheLanguageOfTheMomentItIsShown) {
  // A message keeps only its id and arguments; the words are chosen only when a Voice says it.
  const text::Message saved = msg("line.saved");
  EXPECT_EQ(Voice("en")(saved), "Game saved.");
  EXPECT_EQ(Voice("zh_CN")(saved), "已存档");
  // Arguments: numbers, a text of the tower's in the data language, a message of its own.
  const text::Message diff = msg("score.difficulty", Arg::both("Gentle", "简单"));
  // Voice::of takes a language number, 0 for English and 1 for Chinese. Arg::both picks the
  // tower's word to match that number.
  EXPECT_EQ(Voice::of(0)(diff), "Difficulty: Gentle");
  EXPECT_EQ(Voice::of(1)(diff), "难度：简单");
  // A nested message is said in the same voice and put into the outer message's place.
  const text::Message nested = msg("line.new_game_offer", msg("line.load_failed", "cut short at line 3"));
  EXPECT_EQ(Voice("en")(nested), "Couldn't load: cut short at line 3. N starts a new game.");
  EXPECT_EQ(Voice("en")(msg("score.hp", 1200)), "HP: 1200");
  // Words given as they are stay so in every language; a tower's text follows the game's language.
  EXPECT_EQ(Voice("zh_CN")(text::Message("as written")), "as written");
  const text::Message floor = text::Message::both("Floor 3", "第三层");
  EXPECT_EQ(Voice::of(0)(floor), "Floor 3");
  EXPECT_EQ(Voice::of(1)(floor), "第三层");
  // Converting to a string gives the English words. Comparing with plain words still differs,
  // because a two-language text is not plain words.
  EXPECT_EQ(std::string(floor), "Floor 3");
  EXPECT_NE(floor, "Floor 3");
}

TEST(Message, ComparesByIdAndArgumentsAndAsWords) {
  EXPECT_EQ(msg("score.hp", 3), msg("score.hp", 3));
  EXPECT_NE(msg("score.hp", 3), msg("score.hp", 4));
  EXPECT_NE(msg("score.hp", 3), msg("score.keys", 3));
  EXPECT_EQ(msg("line.new_game_offer", msg("line.saved")), msg("line.new_game_offer", msg("line.saved")));
  EXPECT_EQ(text::Message("Game saved."), "Game saved.");
  EXPECT_NE(msg("line.saved"), "Game saved.") << "an id is not its words";
  EXPECT_EQ(std::string(msg("line.saved")), "Game saved.");
  // A default message and one made from "" are both empty.
  EXPECT_TRUE(text::Message().empty());
  EXPECT_TRUE(text::Message("").empty());
}

TEST(Keys, MessagesNameThePlayersKeysAndTheGamepadsButtons) {
  const text::Message manual =
      msg("line.manual_open", Arg::key(Action::Manual), Arg::key(Fixed::Cancel), Arg::key(Fixed::Confirm));
  std::vector<std::string> problems;
  // readControls parses controls.ini text and adds to problems. Here it rebinds the manual action
  // to K.
  const Controls moved = readControls("manual = K\n", problems);
  ASSERT_TRUE(problems.empty());
  // An action with two keys is named with a slash between them, as in K/F.
  const text::Keys keys = keyNames(moved), two = keyNames(readControls("manual = K, F\n", problems));
  const struct {
    const char* code;
    const text::Keys* keys;
    bool pad;
    const char* want;
  } cases[] = {
      {"en", nullptr, false, "Monster manual: X, Esc or Space closes it."},
      {"zh_CN", nullptr, false, "你打开了怪物手册。按 X/ESC/空格 返回"},
      {"en", &keys, false, "Monster manual: K, Esc or Space closes it."},
      {"zh_CN", &keys, false, "你打开了怪物手册。按 K/ESC/空格 返回"},
      {"en", &two, false, "Monster manual: K/F, Esc or Space closes it."},
      {"en", &keys, true, "Monster manual: X, B or A closes it."},
  };
  // A null keys pointer uses the default keys. With pad set, buttons are named and rebound keys
  // are ignored, so the last case says X, not K.
  for (const auto& c : cases) EXPECT_EQ(Voice(c.code, 0, c.keys, c.pad)(manual), c.want) << c.code << " " << c.pad;
  // An action left without keys says so.
  const text::Keys none = keyNames(readControls("manual =\n", problems));
  EXPECT_EQ(Voice("en", 0, &none)(manual), "Monster manual: no key, Esc or Space closes it.");
}

TEST(Keys, OppositeActionsAreNamedInPairsLettersFirst) {
  std::vector<std::string> problems;
  const text::Keys moved = keyNames(readControls("up = I\ndown = K\n", problems));
  const text::Message all = msg("line.weapons_open", Arg::keys(Action::Up, Action::Down), Arg::key(Action::Weapons),
                                Arg::key(Fixed::Cancel), Arg::key(Fixed::Confirm));
  EXPECT_EQ(Voice("en")(all), "W/S or Up/Down picks a weapon; Q, Esc or Space closes.");
  EXPECT_EQ(Voice("zh_CN")(all), "W/S 或 方向键 选择武器，按 Q/ESC/空格 返回");
  EXPECT_EQ(Voice("en", 0, &moved)(all), "I/K picks a weapon; Q, Esc or Space closes.");
  // On the gamepad the up/down pair is shown as arrow symbols.
  EXPECT_EQ(Voice("en", 0, nullptr, true)(all), "↑/↓ picks a weapon; LB, B or A closes.");
  // false leaves out the second pair, so only W/S is named, with no "or Up/Down".
  const text::Message first = msg("line.map_open", Arg::keys(Action::Up, Action::Down, false), Arg::key(Fixed::Cancel),
                                  Arg::key(Action::Teleport), Arg::key(Fixed::Confirm));
  EXPECT_EQ(Voice("en")(first), "Map: W/S change floors; Esc, G or Space closes it.");
}

// Keeps the hard-coded default key names in step with the game's default controls.
TEST(Keys, TheDefaultsAreTheGamesDefaultControls) { EXPECT_EQ(keyNames(defaultControls()), text::Keys::defaults()); }

}  // namespace
