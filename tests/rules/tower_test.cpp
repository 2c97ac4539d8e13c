// The tower reader: the shipped tower reads cleanly; a damaged file stops it with the file, the
// line and what is wrong, every problem at once, and nothing half read.
#include "tests/support/tower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "rules/files.h"
#include "tests/support/catalogs.h"
#include "tests/support/files.h"
#include "text/catalog.h"
#include "text/message.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The shipped tower's files in memory, as the reader takes them.
std::map<std::string, std::string> shippedFiles() {
  std::map<std::string, std::string> files;
  const fs::path run = GLOAMREACH_RUN_DIR;
  for (const char* f : {"tower.txt", "monsters.txt", "pickups.txt", "equipment.txt", "merchant.txt", "rules.txt"})
    files[f] = slurp((run / f).string());
  for (const char* sub : {"map", "text"})
    for (const auto& e : fs::directory_iterator(run / sub))
      files[std::string(sub) + "/" + e.path().filename().string()] = slurp(e.path().string());
  for (const auto& [folder, ext] : TOWER_PICTURE_FOLDERS)
    for (const auto& e : fs::directory_iterator(run / folder))
      if (e.path().extension() == ext) files[std::string(folder) + "/" + e.path().filename().string()] = "";
  return files;
}

// Replaces the first occurrence of a text in one file.
void edit(std::map<std::string, std::string>& files, const std::string& file, const std::string& from,
          const std::string& to) {
  std::string& text = files.at(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << ": " << from;
  text.replace(at, from.size(), to);
}

int lineOf(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  return at == std::string::npos ? 0 : int(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
}

TEST(TowerReader, TheShippedTowerReadsWithoutAProblem) {
  std::vector<TowerProblem> problems;
  const TowerPtr t = readTowerFiles("", shippedFiles(), problems);
  ASSERT_NE(t, nullptr) << (problems.empty() ? "" : problemText(problems[0]));
  EXPECT_EQ(t->identity, shippedTower()->identity);
  EXPECT_EQ(int(t->floors.size()), t->floorCount);
  // The rules of each floor point into the tower's own list.
  for (int f = 0; f < t->floorCount; ++f)
    for (const Rule* r : t->rulesOf(f)) EXPECT_EQ(r->floor, f);
}

// One damage a case: the file, the text replaced, and the words the problem must say.
struct Damage {
  const char* what;
  const char* file;
  const char* from;
  const char* to;
  const char* says;
};

TEST(TowerReader, EachDamageIsReportedWithItsFileAndLine) {
  const Damage cases[] = {
      {"a number out of range", "tower.txt", "floors 32", "floors 100",
       "the floor count must be a whole number from 1 to 99"},
      {"an unknown setting", "tower.txt", "poison-damage 10", "poison-dammage 10", "\"poison-dammage\" is not known"},
      {"an unclosed quote", "monsters.txt", "\"Ghost Bat\"", "\"Ghost Bat", "a quoted text is not closed"},
      {"an unknown ability", "monsters.txt", "abilities sturdy", "abilities sturdyy", "\"sturdyy\" is not an ability"},
      {"a monster out of order", "monsters.txt", "monster 3 ", "monster 4 ", "expected 3"},
      {"a monster without a picture", "monsters.txt", "picture bat0", "picture nosuchbat",
       "enemy/nosuchbat.bmp is missing"},
      {"a monster's mask outside its folder", "monsters.txt", "mask tower_x", "mask ../../etc/x",
       "a picture's name is letters, digits, - and _ only"},
      {"an icon outside its folder", "equipment.txt", "mask weapon_x", "mask ../weapon_x",
       "a picture's name is letters, digits, - and _ only"},
      {"a gem of an unknown statistic", "pickups.txt", "gem 0  attack 1", "gem 0  luck 1",
       "\"luck\" is not a statistic"},
      {"an item with no equipment", "pickups.txt", "item 5  weapon 5", "item 5  weapon 9", "equipment 9"},
      {"a link to a floor that is not there", "rules.txt", "link at 0,6 to 2 11,6", "link at 0,6 to 40 11,6",
       "a floor must be"},
      {"a rule cell off the board", "rules.txt", "story flag 2 at 10,6", "story flag 2 at 10,13",
       "a cell is written row,column"},
      {"a cell with a leading zero", "rules.txt", "story flag 2 at 10,6", "story flag 2 at 10,06",
       "a cell is written row,column"},
      {"a cell with a sign", "rules.txt", "story flag 2 at 10,6", "story flag 2 at +10,6",
       "a cell is written row,column"},
      {"a cell of three numbers", "rules.txt", "story flag 2 at 10,6", "story flag 2 at 10,6,1",
       "a cell is written row,column"},
      {"a number with a sign", "tower.txt", "floors 32", "floors +32", "the floor count must be a whole number"},
      {"a flag used by two rules", "rules.txt", "story flag 3 at 7,6", "story flag 2 at 7,6", "flag 2 is already used"},
      {"a missing scene", "rules.txt", "scene event2", "scene event99", "text/event99.txt: missing"},
      {"an unknown action", "rules.txt", "do open 6 2,4", "do opn 6 2,4", "\"opn\" is not an action"},
      {"an unknown tile", "rules.txt", "put 6,1 key:red", "put 6,1 key:purple", "\"key:purple\" names no tile"},
      {"music past the top floor", "tower.txt", "music 21-31", "music 21-32", "a floor must be"},
      {"music floors backwards", "tower.txt", "music 11-20", "music 20-11", "the floors 20-11 run backwards"},
      {"music with no track name", "tower.txt", "music 1-10 floor_lower", "music 1-10 \"floor lower\"",
       "a track is named"},
      {"music on an unknown condition", "tower.txt", "final_battle after-prologue", "final_battle after-dawn",
       "\"after-dawn\" is not known"},
      {"a portrait without its character", "tower.txt", "portrait 16 character 1 mood", "portrait 16 mood",
       "\"portrait\" is cut short"},
      {"a portrait out of order", "tower.txt", "portrait 3  character", "portrait 4  character", "expected 3"},
      {"a portrait without a picture", "tower.txt", "picture hana_angry", "picture hana_grumpy",
       "emotion/hana_grumpy.png is missing"},
      {"a portrait's picture outside its folder", "tower.txt", "picture hana_angry", "picture ../hana_angry",
       "a picture's name is letters, digits, - and _ only"},
      {"a portrait of a speaker the tower has not", "tower.txt", "character 1 mood normal", "character 7 mood normal",
       "belongs to character 7"},
      {"two portraits of one mood", "tower.txt", "mood angry       picture", "mood normal picture",
       "already has a portrait for \"normal\""},
      {"a scene showing a portrait not listed", "text/event8.txt", "2 18", "2 19", "shows portrait 19"},
      {"a person without a figure", "tower.txt", "figure yuna_left", "figure yuna_up",
       "character/yuna_up.bmp is missing"},
      {"a person written twice", "tower.txt", "person 5 figure yuna_right", "person 4 figure yuna_right",
       "person 4 is already written"},
      {"a person on a map with no person line", "tower.txt", "person 4 figure yuna_left", "person 7 figure yuna_left",
       "person 4 stands here"},
      {"a person put by a rule with no person line", "rules.txt", "put 22 10,7 person:4", "put 22 10,7 person:9",
       "person 9 has no \"person\" line"},
      {"the merchant's mood the speaker has no portrait for", "merchant.txt", "offer smile", "offer grin",
       "no portrait for \"grin\""},
      {"the merchant speaking as a stranger", "merchant.txt", "speaker 2", "speaker 5", "character 5"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    auto files = shippedFiles();
    edit(files, c.file, c.from, c.to);
    std::vector<TowerProblem> problems;
    EXPECT_EQ(readTowerFiles("", files, problems), nullptr);
    ASSERT_FALSE(problems.empty());
    bool found = false;
    std::string all;
    for (const TowerProblem& p : problems) {
      all += problemText(p) + "\n";
      if (problemText(p).find(c.says) == std::string::npos) continue;
      found = true;
      // A problem in a tower file names its line, the one that was damaged.
      if (p.file == c.file) {
        EXPECT_EQ(p.line, lineOf(files.at(c.file), c.to)) << problemText(p);
      }
      // Every problem has its Chinese too.
      EXPECT_NE(problemText(p, "zh_CN"), problemText(p));
      EXPECT_TRUE(text::library().find("zh_CN", p.say)) << p.say;
    }
    EXPECT_TRUE(found) << all;
  }
}

// A problem is a catalogue id with its arguments, put into words only where it is shown: in Chinese
// with the reader's own words in Chinese, in the pseudo-language, and in a language that is only a
// catalogue file added to the game's lang folder, the reader's own words (ids of their own) in that
// language too.
TEST(TowerReader, AProblemIsSaidInEveryLanguageThroughTheCatalogues) {
  auto files = shippedFiles();
  edit(files, "monsters.txt", "monster 3 ", "monster 4 ");
  std::vector<TowerProblem> problems;
  EXPECT_EQ(readTowerFiles("dir", files, problems), nullptr);
  const auto it = std::find_if(problems.begin(), problems.end(),
                               [](const TowerProblem& q) { return q.say == "tower.problem.not_numbered"; });
  ASSERT_NE(it, problems.end());
  const TowerProblem& p = *it;
  const std::string where = "dir/monsters.txt:" + std::to_string(lineOf(files.at("monsters.txt"), "monster 4 "));
  EXPECT_EQ(p.where(), where);
  EXPECT_EQ(problemText(p), where + ": monsters are numbered from 0 in order: expected 3");
  EXPECT_EQ(problemText(p, "zh_CN"), where + ": 怪物须从 0 起依次编号：应为 3");
  const auto pseudo = [](const std::string& id) { return text::pseudo(text::library().lookup("en", id)); };
  EXPECT_EQ(problemText(p, std::string(text::PSEUDO)),
            where + ": " + text::fill(pseudo(p.say), {pseudo("tower.part.monsters"), "3"}));

  testfiles::TempDir lang;
  testfiles::spit(lang.path() / "eo.mo", testcatalogs::moBytes({{p.say, "{0}: ne laŭ ordo, atendita {1}"},
                                                                {"tower.part.monsters", "monstroj"}}));
  text::Library lib;
  lib.addFolder(lang.path().string());
  EXPECT_EQ(text::Voice("eo", 0, nullptr, false, &lib)(text::msgBoth(p.say, p.args)),
            "monstroj: ne laŭ ordo, atendita 3");

  // What a number is for, when it is the reader's own word and not the file's, is said in the
  // language too: no English word is left in the Chinese line.
  files = shippedFiles();
  edit(files, "tower.txt", "poison-damage 10", "poison-damage ten");
  EXPECT_EQ(readTowerFiles("dir", files, problems), nullptr);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problemText(problems[0]).find(": poison damage must be a whole number from 0 to"), std::string::npos)
      << problemText(problems[0]);
  const std::string zh = problemText(problems[0], "zh_CN");
  EXPECT_NE(zh.find(": 中毒伤害 必须是 0 到 "), std::string::npos) << zh;
  EXPECT_EQ(zh.find("poison"), std::string::npos) << zh;
}

TEST(TowerReader, EveryProblemIsReportedAtOnceUpToALimit) {
  auto files = shippedFiles();
  edit(files, "tower.txt", "poison-damage 10", "poison-damage ten");
  edit(files, "rules.txt", "scene event2", "scene event98");
  files.erase("merchant.txt");
  std::vector<TowerProblem> problems;
  EXPECT_EQ(readTowerFiles("dir", files, problems), nullptr);
  std::string all;
  for (const TowerProblem& p : problems) all += problemText(p) + "\n";
  EXPECT_NE(all.find("dir/tower.txt:"), std::string::npos) << all;
  EXPECT_NE(all.find("dir/merchant.txt: missing or cannot be read"), std::string::npos) << all;
  EXPECT_NE(all.find("dir/text/event98.txt: missing"), std::string::npos) << all;

  // A file of nonsense says so once a line, never more than the limit.
  files = shippedFiles();
  std::string junk;
  for (int i = 0; i < 500; ++i) junk += "nonsense " + std::to_string(i) + "\n";
  files["monsters.txt"] = junk;
  EXPECT_EQ(readTowerFiles("", files, problems), nullptr);
  EXPECT_EQ(problems.size(), MAX_TOWER_PROBLEMS);
}

// Floor and monster counts come from the tower, within what tile codes can name.
TEST(TowerReader, SizesComeFromTheData) {
  auto files = shippedFiles();
  edit(files, "tower.txt", "floors 32", "floors 33");
  std::vector<TowerProblem> problems;
  EXPECT_EQ(readTowerFiles("", files, problems), nullptr);
  std::string all;
  for (const TowerProblem& p : problems) all += problemText(p) + "\n";
  EXPECT_NE(all.find("map/32.map: missing"), std::string::npos) << all;
  EXPECT_NE(all.find("floor 32 has no \"floor\" line"), std::string::npos) << all;
}

// Who speaks, with which portrait, and who stands on the floors are the tower's: a fourth speaker
// speaks in its own name (the scene reader once made every speaker past the third a narrator),
// and the merchant's portraits are found by their moods among her speaker's.
TEST(TowerReader, SpeakersPortraitsAndPersonsAreTheTowers) {
  auto files = shippedFiles();
  std::string& text = files.at("tower.txt");
  text.insert(text.find("\nportrait 0 ") + 1, "character 3 \"Warden\" \"守卫\"\n");
  text += "portrait 19 character 3 mood stern picture chief\nperson 7 figure yuna_right\n";
  edit(files, "text/event8.txt", "2 18", "3 19");
  std::vector<TowerProblem> problems;
  const TowerPtr t = readTowerFiles("", files, problems);
  ASSERT_NE(t, nullptr) << (problems.empty() ? "" : problemText(problems[0]));
  const Scene s = readScene(files.at("text/event8.txt"));
  ASSERT_GE(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[2].character, 3);
  EXPECT_EQ(s.lines[2].emotion, 19);
  EXPECT_EQ(t->portraitOf(3, "stern"), 19);
  ASSERT_NE(t->person(7), nullptr);
  EXPECT_EQ(t->person(7)->figure, "yuna_right");
  EXPECT_EQ(t->person(6), nullptr);
  const Merchant& m = t->merchant;
  ASSERT_GE(m.speaker, 0);
  ASSERT_GE(m.offerPortrait, 0);
  ASSERT_GE(m.poorPortrait, 0);
  EXPECT_EQ(t->portraits[size_t(m.offerPortrait)].character, m.speaker);
  EXPECT_EQ(t->portraits[size_t(m.offerPortrait)].mood, "smile");
  EXPECT_EQ(t->portraits[size_t(m.poorPortrait)].mood, "normal");

  // Without a speaker line her words stand alone, with no portrait.
  files = shippedFiles();
  edit(files, "merchant.txt", "speaker 2 offer smile poor normal", "");
  const TowerPtr plain = readTowerFiles("", files, problems);
  ASSERT_NE(plain, nullptr) << (problems.empty() ? "" : problemText(problems[0]));
  EXPECT_EQ(std::tie(plain->merchant.speaker, plain->merchant.offerPortrait, plain->merchant.poorPortrait),
            std::make_tuple(-1, -1, -1));
}

// The music of a floor is the last zone that holds it and whose condition holds.
TEST(TowerReader, MusicFollowsTheTowersZones) {
  auto files = shippedFiles();
  std::string& text = files.at("tower.txt");
  text.erase(text.find("\nmusic ") + 1);
  text += "music 0-3 low\nmusic 2 guarded after-flag 40\nmusic 0 hall after-prologue\n";
  std::vector<TowerProblem> problems;
  const TowerPtr t = readTowerFiles("", files, problems);
  ASSERT_NE(t, nullptr) << (problems.empty() ? "" : problemText(problems[0]));
  std::vector<int> flags(FLAG_COUNT, 0);
  EXPECT_EQ(t->musicOf(0, flags), "low");
  EXPECT_EQ(t->musicOf(2, flags), "low");
  EXPECT_EQ(t->musicOf(4, flags), "") << "a floor no zone holds is quiet";
  flags[40] = 1;
  EXPECT_EQ(t->musicOf(2, flags), "guarded");
  flags[size_t(t->firstFightFlag)] = 1;  // the first fight is over, its scene not yet played
  EXPECT_EQ(t->musicOf(0, flags), "low");
  flags[size_t(t->firstFightFlag)] = 2;
  EXPECT_EQ(t->musicOf(0, flags), "hall");
}

}  // namespace
