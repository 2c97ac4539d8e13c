// A tower written by the editor reads back as the same tower, field by field.
#include "rules/tower_write.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/draft.h"
#include "tests/support/files.h"
#include "tests/support/tower.h"

namespace {

// Joins the English and Chinese texts with a bar, so one EXPECT_EQ checks both languages and a
// failure prints both.
std::string both(const dstring& d) { return d.en + "|" + d.cn; }

// Compares a rule's fields but checks its actions only by count. The elements are compared by
// expectSameActions, which expectSameTower calls right after this. The rule's line is used only to
// label a failure and is never compared, so a rule that moves within rules.txt still matches.
void expectSameRule(const Rule& a, const Rule& b) {
  EXPECT_EQ(a.kind, b.kind) << "line " << a.line;
  EXPECT_EQ(a.floor, b.floor);
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.at, b.at);
  EXPECT_EQ(a.guards, b.guards);
  EXPECT_EQ(a.full, b.full);
  EXPECT_EQ(a.opens, b.opens);
  // std::tie builds tuples of references, so the five fields are compared together and a failure
  // prints both tuples.
  EXPECT_EQ(std::tie(a.tf, a.tx, a.ty, a.dir, a.placeCode), std::tie(b.tf, b.tx, b.ty, b.dir, b.placeCode));
  EXPECT_EQ(a.placeCell, b.placeCell);
  EXPECT_EQ(a.story, b.story);
  EXPECT_EQ(std::tie(a.needs, a.until), std::tie(b.needs, b.until));
  // ASSERT_EQ in a void helper returns from this helper only. The caller goes on to
  // expectSameActions, which checks the sizes again before it indexes.
  ASSERT_EQ(a.actions.size(), b.actions.size()) << "line " << a.line;
}

// Actions must match in order, element by element. A reordered but otherwise equal list fails.
void expectSameActions(const std::vector<RuleAction>& a, const std::vector<RuleAction>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(std::tie(a[i].f, a[i].x, a[i].y, a[i].code), std::tie(b[i].f, b[i].x, b[i].y, b[i].code));
    // The size check comes before the inner loop, so indexing b[i].set cannot run past its end.
    ASSERT_EQ(a[i].set.size(), b[i].set.size());
    for (size_t k = 0; k < a[i].set.size(); ++k)
      EXPECT_EQ(std::tie(a[i].set[k].stat, a[i].set[k].amount), std::tie(b[i].set[k].stat, b[i].set[k].amount));
  }
}

// Every value a tower holds, compared one by one (the file lines and the identity aside).
void expectSameTower(const Tower& a, const Tower& b) {
  // Fields are checked roughly in the order a Tower lists them. A failing ASSERT_EQ returns from
  // expectSameTower and skips every comparison after it.
  EXPECT_EQ(both(a.name), both(b.name));
  EXPECT_EQ(a.opening, b.opening);
  EXPECT_EQ(a.floorCount, b.floorCount);
  // Every vector's size is asserted before its loop, because the loop indexes b with a's indexes.
  ASSERT_EQ(a.floors.size(), b.floors.size());
  // Floors are compared whole with operator==. Only the floor index is printed, not the cells that
  // differ.
  for (size_t f = 0; f < a.floors.size(); ++f) EXPECT_TRUE(a.floors[f] == b.floors[f]) << "floor " << f;
  ASSERT_EQ(a.floorInfo.size(), b.floorInfo.size());
  for (size_t f = 0; f < a.floorInfo.size(); ++f)
    EXPECT_EQ(std::tie(a.floorInfo[f].spx, a.floorInfo[f].spy, a.floorInfo[f].canTele),
              std::tie(b.floorInfo[f].spx, b.floorInfo[f].spy, b.floorInfo[f].canTele));
  // The hero is also compared with operator== rather than field by field.
  EXPECT_TRUE(a.hero == b.hero);
  EXPECT_EQ(std::tie(a.levelAtk, a.levelDef, a.levelHp, a.soulsAboveFloor, a.poisonDamage),
            std::tie(b.levelAtk, b.levelDef, b.levelHp, b.soulsAboveFloor, b.poisonDamage));
  EXPECT_EQ(std::tie(a.firstFightFlag, a.lastFightMonster, a.lastFightFlag),
            std::tie(b.firstFightFlag, b.lastFightMonster, b.lastFightFlag));
  ASSERT_EQ(a.characters.size(), b.characters.size());
  for (size_t i = 0; i < a.characters.size(); ++i) EXPECT_EQ(both(a.characters[i]), both(b.characters[i]));
  ASSERT_EQ(a.portraits.size(), b.portraits.size());
  for (size_t i = 0; i < a.portraits.size(); ++i)
    EXPECT_EQ(std::tie(a.portraits[i].character, a.portraits[i].mood, a.portraits[i].picture),
              std::tie(b.portraits[i].character, b.portraits[i].mood, b.portraits[i].picture))
        << "portrait " << i;
  ASSERT_EQ(a.persons.size(), b.persons.size());
  for (size_t i = 0; i < a.persons.size(); ++i)
    EXPECT_EQ(std::tie(a.persons[i].n, a.persons[i].figure), std::tie(b.persons[i].n, b.persons[i].figure));
  ASSERT_EQ(a.difficulty.size(), b.difficulty.size());
  for (size_t i = 0; i < a.difficulty.size(); ++i) {
    EXPECT_EQ(a.difficulty[i].greenKeys, b.difficulty[i].greenKeys);
    EXPECT_EQ(both(a.difficulty[i].name), both(b.difficulty[i].name));
  }
  EXPECT_EQ(both(a.ending), both(b.ending));
  EXPECT_EQ(a.saveTag, b.saveTag);
  ASSERT_EQ(a.music.size(), b.music.size());
  for (size_t i = 0; i < a.music.size(); ++i)
    EXPECT_EQ(
        std::tie(a.music[i].from, a.music[i].to, a.music[i].track, a.music[i].afterFlag, a.music[i].afterPrologue),
        std::tie(b.music[i].from, b.music[i].to, b.music[i].track, b.music[i].afterFlag, b.music[i].afterPrologue));
  ASSERT_EQ(a.monsters.size(), b.monsters.size());
  for (size_t i = 0; i < a.monsters.size(); ++i) {
    const MonsterKind &m = a.monsters[i], &n = b.monsters[i];
    EXPECT_EQ(both(m.name), both(n.name));
    EXPECT_EQ(std::tie(m.hp, m.atk, m.def, m.spc, m.field, m.fieldCorners, m.souls, m.picture, m.mask),
              std::tie(n.hp, n.atk, n.def, n.spc, n.field, n.fieldCorners, n.souls, n.picture, n.mask))
        << "monster " << i;
  }
  // An ASSERT_EQ inside a lambda returns from the lambda only, so a gem size mismatch still lets
  // the potion comparison run.
  auto samePickups = [](const std::vector<Pickup>& x, const std::vector<Pickup>& y) {
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(std::tie(x[i].gain.stat, x[i].gain.amount), std::tie(y[i].gain.stat, y[i].gain.amount));
      EXPECT_EQ(both(x[i].message), both(y[i].message));
    }
  };
  samePickups(a.gems, b.gems);
  samePickups(a.potions, b.potions);
  ASSERT_EQ(a.keys.size(), b.keys.size());
  for (size_t i = 0; i < a.keys.size(); ++i) {
    EXPECT_EQ(a.keys[i].colour, b.keys[i].colour);
    EXPECT_EQ(both(a.keys[i].message), both(b.keys[i].message));
  }
  // Exactly four door messages are compared, at indexes 0 through 3, with no size check.
  for (size_t c = 0; c < 4; ++c) EXPECT_EQ(both(a.doorMessages[c]), both(b.doorMessages[c]));
  ASSERT_EQ(a.items.size(), b.items.size());
  for (size_t i = 0; i < a.items.size(); ++i) {
    EXPECT_EQ(std::tie(a.items[i].kind, a.items[i].n), std::tie(b.items[i].kind, b.items[i].n));
    EXPECT_EQ(both(a.items[i].message), both(b.items[i].message));
  }
  auto sameEquipment = [](const std::vector<EquipDef>& x, const std::vector<EquipDef>& y) {
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(both(x[i].name), both(y[i].name));
      EXPECT_EQ(std::tie(x[i].atk, x[i].def, x[i].mag, x[i].picture, x[i].mask),
                std::tie(y[i].atk, y[i].def, y[i].mag, y[i].picture, y[i].mask));
    }
  };
  sameEquipment(a.weapons, b.weapons);
  sameEquipment(a.accessories, b.accessories);
  // The final weapon and accessory are compared as plain values next to the equipment lists they
  // refer to.
  EXPECT_EQ(std::tie(a.finalWeapon, a.finalAccessory), std::tie(b.finalWeapon, b.finalAccessory));
  auto sameUpgrades = [](const std::vector<Stats>& x, const std::vector<Stats>& y) {
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i)
      EXPECT_EQ(std::tie(x[i].atk, x[i].def, x[i].mag), std::tie(y[i].atk, y[i].def, y[i].mag));
  };
  sameUpgrades(a.weaponUpgrades, b.weaponUpgrades);
  sameUpgrades(a.accessoryUpgrades, b.accessoryUpgrades);
  const Merchant &m = a.merchant, &n = b.merchant;
  EXPECT_EQ(std::tie(m.person, m.shopFlag, m.meetings, m.priceStart, m.priceStep),
            std::tie(n.person, n.shopFlag, n.meetings, n.priceStart, n.priceStep));
  EXPECT_EQ(std::tie(m.speaker, m.offerPortrait, m.poorPortrait), std::tie(n.speaker, n.offerPortrait, n.poorPortrait));
  ASSERT_EQ(m.stands.size(), n.stands.size());
  for (size_t i = 0; i < m.stands.size(); ++i)
    EXPECT_EQ(std::tie(m.stands[i].f, m.stands[i].x, m.stands[i].y, m.stands[i].afterFlag),
              std::tie(n.stands[i].f, n.stands[i].x, n.stands[i].y, n.stands[i].afterFlag));
  ASSERT_EQ(m.wares.size(), n.wares.size());
  for (size_t i = 0; i < m.wares.size(); ++i) {
    EXPECT_EQ(std::tie(m.wares[i].gain.stat, m.wares[i].gain.amount),
              std::tie(n.wares[i].gain.stat, n.wares[i].gain.amount));
    EXPECT_EQ(both(m.wares[i].name), both(n.wares[i].name));
  }
  // Rules are paired by position, so the writer must keep their order for this to pass.
  ASSERT_EQ(a.rules.size(), b.rules.size());
  for (size_t i = 0; i < a.rules.size(); ++i) {
    expectSameRule(a.rules[i], b.rules[i]);
    expectSameActions(a.rules[i].actions, b.rules[i].actions);
  }
  ASSERT_EQ(a.sceneEffects.size(), b.sceneEffects.size());
  for (size_t i = 0; i < a.sceneEffects.size(); ++i) {
    EXPECT_EQ(a.sceneEffects[i].scene, b.sceneEffects[i].scene);
    EXPECT_EQ(a.sceneEffects[i].line, b.sceneEffects[i].line);
    expectSameActions(a.sceneEffects[i].actions, b.sceneEffects[i].actions);
  }
  // The scene lists are sorted copies, so their order is not compared. Their contents, including
  // duplicates, must match.
  std::vector<std::string> sa = a.scenes, sb = b.scenes;
  std::sort(sa.begin(), sa.end());
  std::sort(sb.begin(), sb.end());
  EXPECT_EQ(sa, sb);
}

// The parameter is the folder a tower is read from.
class TowerWrite : public ::testing::TestWithParam<const char*> {};

// Written into a fresh folder by the editor's save and read by the game's reader: the same tower.
TEST_P(TowerWrite, ReadsBackAsTheSameTower) {
  const std::string dir = GetParam();
  // The original comes straight from the game's reader. The copy goes through the editor's load
  // and save and then the same reader.
  const TowerPtr original = loadTower(dir);
  editor::Draft d;
  std::vector<TowerProblem> problems;
  // Only the load's result is asserted. Problems it reports do not fail the test.
  ASSERT_TRUE(editor::loadDraft(dir, GLOAMREACH_RUN_DIR, d, problems));
  testfiles::TempDir out;
  std::string error;
  // The error text is printed only when the save fails.
  ASSERT_TRUE(editor::saveDraft(d, out.str(), error)) << error;
  const TowerPtr back = loadTower(out.str());
  expectSameTower(*original, *back);
  // Written again, the files do not change: the writer's form is stable.
  EXPECT_EQ(writeTowerFiles(*original), writeTowerFiles(*back));
}

// Runs once for each of the two tower folders.
INSTANTIATE_TEST_SUITE_P(ShippedAndSmall, TowerWrite, ::testing::Values(GLOAMREACH_RUN_DIR, HOLLOW_DIR));

TEST(TowerWrite, TileNamesReadBackAsTheirCodes) {
  // Every tile the rules can name is written so that the reader gives the same code back: a
  // place rule carries each of them through the files.
  editor::Draft d;
  std::vector<TowerProblem> problems;
  // Starts from the small tower and adds one place rule for each code.
  ASSERT_TRUE(editor::loadDraft(HOLLOW_DIR, GLOAMREACH_RUN_DIR, d, problems));
  // The codes are used only as values to send through the files and compare on the way back.
  const int codes[] = {0,   103,  205,  302,  400,  403,  500,  600,  700,  800,
                       900, 1000, 1101, 1200, 1201, 1300, 1303, 9704, 9812, 9900};
  // The added rules get flags 100, 101, and so on. The read-back loop picks them out by flag of
  // 100 or more and expects them in the order they were pushed.
  int flag = 100;
  for (int code : codes) {
    Rule r;
    // The comma operator chains the assignments. Every added rule shares the same floor, guard
    // cell, and place cell, and differs only in flag and code.
    r.kind = RuleKind::Place, r.floor = 0, r.flag = flag++, r.guards = {{5, 5}};
    r.placeCell = {6, 6}, r.placeCode = code;
    d.tower.rules.push_back(r);
  }
  testfiles::TempDir out;
  std::string error;
  ASSERT_TRUE(editor::saveDraft(d, out.str(), error)) << error;
  const TowerPtr back = loadTower(out.str());
  size_t k = 0;
  for (const Rule& r : back->rules)
    if (r.flag >= 100) {
      // On a mismatch the message shows the name the reader gives the code it returned.
      EXPECT_EQ(r.placeCode, codes[k++]) << tileCodeName(r.placeCode);
    }
  // The count proves every added rule came back, not just the ones that matched.
  EXPECT_EQ(k, std::size(codes));
}

TEST(TowerWrite, TextsCannotBreakTheirQuotes) {
  editor::Draft d;
  std::vector<TowerProblem> problems;
  ASSERT_TRUE(editor::loadDraft(HOLLOW_DIR, GLOAMREACH_RUN_DIR, d, problems));
  // The English name holds double quotes and a newline, both of which could end or split a quoted
  // text in the files.
  d.tower.name = dstring("A \"quoted\"\nname", "名");
  testfiles::TempDir out;
  std::string error;
  ASSERT_TRUE(editor::saveDraft(d, out.str(), error)) << error;
  // Read back, the double quotes have become single quotes and the newline a space.
  EXPECT_EQ(loadTower(out.str())->name.en, "A 'quoted' name");
}

TEST(TowerWrite, ARemovedFloorLeavesNoMapAndItsLinksAreReported) {
  editor::Draft d;
  std::vector<TowerProblem> problems;
  ASSERT_TRUE(editor::loadDraft(HOLLOW_DIR, GLOAMREACH_RUN_DIR, d, problems));
  testfiles::TempDir out;
  std::string error;
  // The first save writes every floor's map, so the last map exists before the removal.
  ASSERT_TRUE(editor::saveDraft(d, out.str(), error)) << error;
  const size_t floors = d.tower.floors.size();
  // With three floors this is "map/2.map".
  const std::string last = "map/" + std::to_string(floors - 1) + ".map";
  ASSERT_TRUE(std::filesystem::exists(out / last));
  // The order keeps each floor in place except the last, which -1 removes. For three floors it is
  // {0, 1, -1}.
  std::vector<int> order(floors);
  for (size_t i = 0; i < floors; ++i) order[i] = int(i);
  order.back() = -1;
  // The floor below links up to it: that link now leads nowhere, and the check says where.
  EXPECT_GE(editor::moveFloors(d.tower, order), 1);
  // The check reads the draft against the folder just written. The first problem must name
  // rules.txt and a line from 1 up.
  const std::vector<TowerProblem> left = editor::checkDraft(d, out.str(), GLOAMREACH_RUN_DIR);
  ASSERT_FALSE(left.empty());
  EXPECT_NE(left[0].file.find("rules.txt"), std::string::npos);
  EXPECT_GT(left[0].line, 0);
  // A draft with problems is still written whole, and the removed floor's map goes.
  ASSERT_TRUE(editor::saveDraft(d, out.str(), error)) << error;
  EXPECT_FALSE(std::filesystem::exists(out / last));
}

// Floors that change places take everything that names them along: a link still leads to the same
// floor's cell, the start stays on the same floor, and moving back gives the same files.
TEST(MoveFloors, LinksAndTheStartFollowTheirFloors) {
  editor::Draft d;
  std::vector<TowerProblem> problems;
  ASSERT_TRUE(editor::loadDraft(HOLLOW_DIR, GLOAMREACH_RUN_DIR, d, problems));
  // A full copy of the tower, to compare against after the move.
  const Tower before = d.tower;
  const int n = int(before.floors.size());
  std::vector<int> order(static_cast<size_t>(n));
  // For three floors the order is {2, 1, 0}.
  for (int i = 0; i < n; ++i) order[size_t(i)] = n - 1 - i;  // upside down
  // A pure reordering removes nothing, so no reference is left pointing nowhere and the count is
  // zero.
  EXPECT_EQ(editor::moveFloors(d.tower, order), 0);
  for (const Rule& r : d.tower.rules) {
    // Each rule's floor index must now pick the floor that sat at the mirrored index before.
    EXPECT_TRUE(d.tower.floors[size_t(r.floor)] == before.floors[size_t(n - 1 - r.floor)]);
    if (r.kind == RuleKind::Link) {
      EXPECT_TRUE(d.tower.floors[size_t(r.tf)] == before.floors[size_t(n - 1 - r.tf)]);
    }
  }
  // The start floor is checked against the old floor at the old start index, so the hero stays on
  // the same floor content.
  EXPECT_TRUE(d.tower.floors[size_t(d.tower.hero.nowf)] == before.floors[size_t(before.hero.nowf)]);
  // After the move the draft must check clean against the small tower's folder.
  EXPECT_TRUE(editor::checkDraft(d, HOLLOW_DIR, GLOAMREACH_RUN_DIR).empty());
  // Reversing is its own inverse, so the same order puts every floor back. The count it returns is
  // not checked here.
  editor::moveFloors(d.tower, order);
  // The files written after the round trip must equal those of the untouched copy.
  EXPECT_EQ(writeTowerFiles(d.tower), writeTowerFiles(before));
}

}  // namespace
