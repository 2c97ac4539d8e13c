// The designer's report and the hint's names follow the tower's data: the floors whose fights the
// story finishes are the ones its prologue and ending rules stand on, whatever their number, and
// a gem, key or item is named by what this tower makes it give.
#include <gtest/gtest.h>

#include "rules/step.h"
#include "rules/tower.h"
#include "rules/tower_write.h"
#include "solver/solver.h"
#include "tests/support/tower.h"

namespace {

const std::string HOLLOW = std::string(TOWER_RUN_DIR) + "/towers/hollow";

// A climb of one move on floor 0 of the tower: a strong hero beats the guard above him.
std::string reportOfOneFight(const TowerPtr& tower) {
  World start = newGame(tower, 0);
  start.floor = 0;
  start.hero.nowf = 0, start.hero.nowx = 5, start.hero.nowy = 6;
  start.hero.hp = 1000000, start.hero.atk = 5000, start.hero.def = 5000;
  EXPECT_EQ(start.at(0, 4, 6).kind, T_MONSTER);
  solver::Result r;
  r.verdict = solver::Result::Verdict::Won;
  r.commands = {Command{Cmd::Move, 1}};
  r.end = start;
  step(r.end, r.commands[0]);
  EXPECT_EQ(r.end.at(0, 4, 6).kind, T_FLOOR) << "the guard fell";
  r.finalHp = r.end.hero.hp;
  r.moves = 1;
  const std::string text = solver::report(start, r);
  return text.substr(text.find("## Summary for the designer"));
}

TEST(Report, TheStorysFloorsAreTheOnesItsRulesStandOn) {
  const TowerPtr hollow = loadTower(HOLLOW);
  // The ending stands on the top floor: the gate hall's fight is the climb's own.
  EXPECT_NE(
      reportOfOneFight(hollow).find("Easy (all the floor's fights together cost under 2% of the hit points the hero "
                                    "arrived with): floor 0 ("),
      std::string::npos)
      << reportOfOneFight(hollow);
  // With the ending moved to the gate hall, the hall's fights are the story's and are not told.
  Tower moved = *hollow;
  for (Rule& r : moved.rules)
    if (r.kind == RuleKind::Ending) r.floor = 0;
  const std::string summary = reportOfOneFight(shareTower(moved));
  EXPECT_EQ(summary.find("floor 0 ("), std::string::npos) << summary;
}

TEST(Report, ThingsAreNamedByWhatTheTowerMakesThemGive) {
  // In the report's English, and in the player's words (catalogue ids with the tower's names).
  const TowerPtr hollow = loadTower(HOLLOW);
  const World w = newGame(hollow, 0);
  for (size_t v = 0; v < hollow->items.size(); ++v) {
    const ItemDef& it = hollow->items[v];
    const Tile tile{T_ITEM, int16_t(v)};
    const std::string name = solver::tileName(w, tile);
    const solver::Words words = solver::tileWords(w, tile);
    if (it.kind != ItemKind::Weapon && it.kind != ItemKind::Accessory) continue;
    const dstring& own = (it.kind == ItemKind::Weapon ? hollow->weapons : hollow->accessories)[size_t(it.n - 1)].name;
    EXPECT_EQ(name, "the " + own.en);
    EXPECT_EQ(words, (solver::Words{"hint.thing.equipment", {own}}));
  }
  const char* const colours[4] = {"yellow", "blue", "red", "green"};
  for (size_t v = 0; v < hollow->keys.size(); ++v) {
    const int colour = int(hollow->keys[v].colour);
    EXPECT_EQ(solver::tileName(w, Tile{T_KEY, int16_t(v)}), std::string("a ") + colours[colour] + " key");
    EXPECT_EQ(solver::tileWords(w, Tile{T_KEY, int16_t(v)}),
              (solver::Words{"hint.thing.key", {Word::id("colour." + std::to_string(colour))}}));
  }
  for (size_t v = 0; v < hollow->gems.size(); ++v) {
    const std::string name = solver::tileName(w, Tile{T_GEM, int16_t(v)});
    EXPECT_NE(name.find("(+" + std::to_string(hollow->gems[v].gain.amount) + ")"), std::string::npos) << name;
    const solver::Words words = solver::tileWords(w, Tile{T_GEM, int16_t(v)});
    EXPECT_EQ(words.id.rfind("hint.thing.gem_", 0), 0u) << words.id;
    ASSERT_EQ(words.args.size(), 1u);
    EXPECT_EQ(words.args[0].text().cn, std::to_string(hollow->gems[v].gain.amount));
  }
  const solver::Words monster = solver::tileWords(w, Tile{T_MONSTER, 0});
  EXPECT_EQ(monster, (solver::Words{"hint.thing.monster", {hollow->monster(0).name}}));
  // A purchase by the ware's own name, as the merchant's dialog shows it.
  ASSERT_FALSE(hollow->merchant.wares.empty());
  EXPECT_EQ(solver::wareWords(*hollow, 1), (solver::Words{"hint.thing.ware", {hollow->merchant.wares[0].name}}));
  EXPECT_EQ(solver::wareWords(*hollow, 99), (solver::Words{"hint.thing.ware_unknown", {}}));
}

}  // namespace
