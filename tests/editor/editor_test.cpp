// Scripted editing sessions: the editor driven through its event queue as a designer drives it
// with the mouse and keys, then the saved folder read by the game's reader and climbed.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "launcher/cmdline.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/window.h"
#include "rules/tower_write.h"
#include "solver/solver.h"
#include "tests/support/files.h"
#include "tests/support/tower.h"

namespace {

namespace fs = std::filesystem;
using editor::Editor;
using platform::InputEvent;

class EditorSession : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(GLOAMREACH_RUN_DIR);  // the game's pictures
    platform::window::setHeadless(true);
    initgraph(853, 480);
    assets_ = std::make_unique<Assets>(1.0, "黑体");
    assets_->load();
  }
  void TearDown() override { fs::current_path(old_); }

  // The editor on the tower in dir (a new one from the template where dir holds none).
  std::unique_ptr<Editor> editorOn(const std::string& dir, bool autoCheck = false, const std::string& autosave = "") {
    editor::EditorConfig c;
    c.rate = 1.0, c.width = 853, c.height = 480, c.font = "黑体";
    c.towerDir = dir;
    c.assets = GLOAMREACH_RUN_DIR;
    c.autoCheck = autoCheck;
    c.autosaveDir = autosave;
    auto ed = std::make_unique<Editor>(c, in_, *assets_);
    EXPECT_TRUE(ed->open());
    return ed;
  }
  // The editor on a copy of the small tower (hollow) written into dir.
  std::unique_ptr<Editor> editorOnHollow(const testfiles::TempDir& dir, bool autoCheck = false) {
    std::vector<TowerProblem> problems;
    editor::Draft d;
    EXPECT_TRUE(editor::loadDraft(HOLLOW_DIR, GLOAMREACH_RUN_DIR, d, problems));
    std::string error;
    EXPECT_TRUE(editor::saveDraft(d, dir.str(), error)) << error;
    return editorOn(dir.str(), autoCheck);
  }
  // A click at a layout position (row, column): the page is at scale 1.
  void click(int row, int col, int button = 1) {
    InputEvent e;
    e.type = InputEvent::MouseMove, e.x = col, e.y = row;
    in_.push(e, in_.end() + 1);
    e.type = InputEvent::MouseDown, e.button = button;
    in_.push(e, in_.end() + 1);
    e.type = InputEvent::MouseUp;
    in_.push(e, in_.end() + 10);
  }
  void cell(int x, int y, int button = 1) {
    click(Editor::BOARD_ROW + x * Editor::CELL + 16, Editor::BOARD_COL + y * Editor::CELL + 16, button);
  }
  void key(int vk, bool ctrl = false) {
    if (ctrl)
      in_.press({platform::VK_CONTROL, vk});
    else
      in_.press({vk});
  }
  void run(Editor& ed) { ed.runUntilIdle(); }
  // Text as the window gives it while a field is open: already through the keyboard's layout.
  void type(const std::string& utf8) {
    InputEvent e;
    e.type = InputEvent::Text, e.text = utf8;
    in_.push(e, in_.end() + 5);
  }

  platform::ScriptedEvents in_;
  std::unique_ptr<Assets> assets_;
  fs::path old_;
};

const Rule* linkAt(const Tower& t, int f, int x, int y) {
  for (const Rule& r : t.rules)
    if (r.kind == RuleKind::Link && r.floor == f && r.at.size() == 1 && r.at[0] == RuleCell{x, y}) return &r;
  return nullptr;
}

// From the template to a saved tower the game climbs, with the mouse and a few keys.
TEST_F(EditorSession, ANewTowerMadeWithTheMouseIsSavedReadBackAndClimbed) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  ASSERT_EQ(ed->draft.tower.floors.size(), 2u);
  const MonsterKind before = ed->draft.tower.monsters[0];

  // The monsters' group, its first tile, a cell: painted.
  click(46, 14);
  click(Editor::PALETTE_ROW + 10, Editor::PALETTE_COL + 10);
  cell(5, 3);
  // The monster's HP one step up on the form beside the board.
  click(Editor::FORM_ROW + 5, Editor::PANEL_COL + 74);
  // A gate: its guard, Enter, the cell it opens, Enter.
  key('G');
  cell(5, 3);
  key(platform::VK_RETURN);
  cell(4, 3);
  key(platform::VK_RETURN);
  run(*ed);
  const Tower& t = ed->draft.tower;
  EXPECT_EQ(t.floors[0].cell[5][3], (Tile{T_MONSTER, 0}));
  EXPECT_EQ(t.monsters[0].hp, before.hp + std::max(1, before.hp / 10));
  const Rule* gate = nullptr;
  for (const Rule& r : t.rules)
    if (r.kind == RuleKind::Gate) gate = &r;
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->guards, (std::vector<RuleCell>{{5, 3}}));
  EXPECT_EQ(gate->opens, (std::vector<RuleCell>{{4, 3}}));

  // A floor added after the first: the link that led to the second now leads to the third.
  ASSERT_NE(linkAt(t, 0, 1, 6), nullptr);
  click(Editor::FLOOR_ROW + Editor::FLOOR_LINES * Editor::LINE + 9, Editor::PANEL_COL + 10);
  run(*ed);
  ASSERT_EQ(t.floors.size(), 3u);
  EXPECT_EQ(ed->floor, 1);
  EXPECT_EQ(linkAt(t, 0, 1, 6)->tf, 2);
  EXPECT_EQ(linkAt(t, 2, 11, 6)->tf, 0);

  // Links through the new floor: the first floor's stairs to it, and on to the top.
  key('L');
  key(platform::VK_DOWN);
  cell(1, 6);
  key(platform::VK_UP);
  cell(11, 6);
  cell(1, 6);
  key(platform::VK_UP);
  cell(10, 6);
  run(*ed);
  EXPECT_EQ(linkAt(t, 0, 1, 6)->tf, 1);
  ASSERT_NE(linkAt(t, 1, 1, 6), nullptr);
  EXPECT_EQ(linkAt(t, 1, 1, 6)->tf, 2);

  // Undo takes the last link back, redo puts it again.
  key('Z', true);
  run(*ed);
  EXPECT_EQ(linkAt(t, 1, 1, 6), nullptr);
  key('Y', true);
  run(*ed);
  ASSERT_NE(linkAt(t, 1, 1, 6), nullptr);

  // Saved, the folder reads back as the tower edited, and the game climbs it.
  key('S', true);
  run(*ed);
  EXPECT_FALSE(ed->unsaved) << ed->message;
  const TowerPtr back = loadTower(dir.str());
  EXPECT_EQ(writeTowerFiles(*back), writeTowerFiles(ed->draft.tower));
  solver::Budget budget;
  budget.seconds = 30;
  budget.threads = 1;
  budget.firstClimb = true;
  const solver::Result r = solver::solve(newGame(back, 0), budget, solver::sceneFiles(dir.str()));
  EXPECT_EQ(r.verdict, solver::Result::Verdict::Won) << r.stuck;
}

// Every rule kind the mouse places, edited with the keys, survives saving and reading back.
TEST_F(EditorSession, SealsButtonsPlacesAndStoriesArePlacedEditedAndSaved) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  key('G');
  cell(5, 5);
  key(platform::VK_RETURN);
  cell(6, 5);
  key(platform::VK_RETURN);
  key('X');
  cell(3, 3);
  cell(4, 3);
  // The seal locks teleport until the floor's gate opens.
  key('T');
  key('B');
  cell(2, 2);
  key(platform::VK_UP);
  cell(3, 9);
  key(platform::VK_DOWN);
  key('V');
  cell(7, 7);
  key(platform::VK_RETURN);
  cell(8, 8);
  key('Y');
  cell(9, 9);
  key('F');
  key('S', true);
  run(*ed);
  EXPECT_FALSE(ed->unsaved) << ed->message;
  const TowerPtr back = loadTower(dir.str());
  std::map<RuleKind, const Rule*> byKind;
  for (const Rule& r : back->rules)
    if (r.floor == 0) byKind[r.kind] = &r;
  ASSERT_EQ(byKind.count(RuleKind::Gate), 1u);
  ASSERT_EQ(byKind.count(RuleKind::Seal), 1u);
  const Rule& seal = *byKind[RuleKind::Seal];
  EXPECT_EQ(seal.at, (std::vector<RuleCell>{{3, 3}}));
  EXPECT_EQ(seal.opens, (std::vector<RuleCell>{{4, 3}}));
  EXPECT_EQ(seal.until, byKind[RuleKind::Gate]->flag);
  ASSERT_EQ(byKind.count(RuleKind::Button), 1u);
  const Rule& button = *byKind[RuleKind::Button];
  EXPECT_EQ(std::tie(button.tf, button.tx, button.ty), std::make_tuple(1, 3, 9));
  ASSERT_EQ(byKind.count(RuleKind::Place), 1u);
  EXPECT_EQ(byKind[RuleKind::Place]->guards, (std::vector<RuleCell>{{7, 7}}));
  EXPECT_EQ(byKind[RuleKind::Place]->placeCell, (RuleCell{8, 8}));
  EXPECT_EQ(byKind[RuleKind::Place]->placeCode, ed->brush);
  ASSERT_EQ(byKind.count(RuleKind::Story), 1u);
  EXPECT_EQ(byKind[RuleKind::Story]->at, (std::vector<RuleCell>{{9, 9}}));
  EXPECT_EQ(byKind[RuleKind::Story]->dir, 0);
  // Each one-time rule has a flag of its own.
  std::set<int> flags;
  for (const Rule& r : back->rules)
    if (r.flag >= 0) {
      EXPECT_TRUE(flags.insert(r.flag).second) << r.flag;
    }
}

// Test play: the game plays the draft as it is, in its own folders, and the editor comes back to
// the same tower.
TEST_F(EditorSession, TestPlayPlaysTheDraftAndComesBackToItUnchanged) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  const std::map<std::string, std::string> before = editor::draftFiles(ed->draft);
  key('P', true);
  in_.pause(200);
  key(platform::VK_SPACE);  // the opening's one line
  in_.pause(200);
  key(platform::VK_UP);
  in_.pause(300);
  key('E', true);
  run(*ed);
  EXPECT_EQ(ed->message.find("Cannot"), std::string::npos) << ed->message;
  const Player& h = ed->lastPlay.hero;
  EXPECT_EQ(std::tie(h.nowf, h.nowx, h.nowy), std::make_tuple(0, 10, 6));
  EXPECT_EQ(editor::draftFiles(ed->draft), before);
  EXPECT_FALSE(ed->quit);
  // Nothing of play was left in the game's folder or the tower's.
  EXPECT_FALSE(fs::exists(fs::path(GLOAMREACH_RUN_DIR) / "save" / "quicksave.sav") &&
               fs::last_write_time(fs::path(GLOAMREACH_RUN_DIR) / "save" / "quicksave.sav") >
                   fs::file_time_type::clock::now() - std::chrono::minutes(1));
  EXPECT_FALSE(fs::exists(dir / "tower.txt"));
}

// Edits left unsaved (the session killed) come back in the next session, over the saved tower.
TEST_F(EditorSession, UnsavedEditsComeBackAfterACrashAndGoOnceSaved) {
  testfiles::TempDir dir, kept;
  {
    auto first = editorOn(dir.str());
    ASSERT_TRUE(first->save(false));
  }
  auto edit = [&] { return editorOn(dir.str(), false, kept.str()); };
  const Tower saved = *loadTower(dir.str());
  {
    auto ed = edit();
    ed->paint(3, 3, 9900);
    ASSERT_TRUE(ed->autosave());
  }  // no save, no quit: as a killed session leaves it
  auto ed = edit();
  EXPECT_EQ(ed->draft.tower.floors[0].cell[3][3], (Tile{T_MONSTER, 0}));
  EXPECT_TRUE(ed->unsaved);
  EXPECT_TRUE(ed->undo());
  EXPECT_TRUE(ed->draft.tower.floors[0] == saved.floors[0]);
  EXPECT_TRUE(ed->redo());
  ASSERT_TRUE(ed->save(false));
  EXPECT_TRUE(fs::is_empty(kept.path()));
  EXPECT_EQ(loadTower(dir.str())->floors[0].cell[3][3], (Tile{T_MONSTER, 0}));
}

TEST_F(EditorSession, PaintingDragsRightClickPicksAndEveryStrokeUndoesWhole) {
  testfiles::TempDir dir;
  auto ed = editorOnHollow(dir);
  const Floor original = ed->draft.tower.floors[size_t(ed->floor)];
  // Right click on a wall takes it as the brush; a drag paints three cells in one stroke.
  int wx = -1, wy = -1;
  for (int x = 0; x < 13 && wx < 0; ++x)
    for (int y = 0; y < 13; ++y)
      if (original.cell[size_t(x)][size_t(y)].kind == T_WALL) wx = x, wy = y;
  ASSERT_GE(wx, 0);
  cell(wx, wy, 3);
  InputEvent e;
  auto at = [&](int x, int y, InputEvent::Type type) {
    e = InputEvent{};
    e.type = type, e.button = 1;
    e.x = Editor::BOARD_COL + y * Editor::CELL + 16, e.y = Editor::BOARD_ROW + x * Editor::CELL + 16;
    in_.push(e, in_.end() + 5);
  };
  at(6, 2, InputEvent::MouseDown);
  at(6, 3, InputEvent::MouseMove);
  at(6, 4, InputEvent::MouseMove);
  at(6, 4, InputEvent::MouseUp);
  run(*ed);
  const Tile wall = original.cell[size_t(wx)][size_t(wy)];
  EXPECT_EQ(ed->brush, wall.code());
  const Floor& now = ed->draft.tower.floors[size_t(ed->floor)];
  for (int y : {2, 3, 4}) EXPECT_EQ(now.cell[6][size_t(y)], wall);
  // A rectangle with the erase brush... then one undo for each stroke.
  key('R');
  click(Editor::PALETTE_ROW + 10, Editor::PALETTE_COL + 10);  // the first terrain tile: floor
  at(8, 2, InputEvent::MouseDown);
  at(9, 4, InputEvent::MouseMove);
  at(9, 4, InputEvent::MouseUp);
  run(*ed);
  for (int x : {8, 9})
    for (int y : {2, 3, 4}) EXPECT_EQ(now.cell[size_t(x)][size_t(y)], Tile{});
  key('Z', true);
  run(*ed);
  EXPECT_EQ(ed->draft.tower.floors[size_t(ed->floor)].cell[6][3], wall);
  key('Z', true);
  run(*ed);
  EXPECT_TRUE(ed->draft.tower.floors[size_t(ed->floor)] == original);
  EXPECT_FALSE(ed->undo());
}

TEST_F(EditorSession, RemovingAFloorReportsTheLinksLeftPointingAtIt) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  ed->floor = 1;
  ed->removeFloor();
  EXPECT_EQ(ed->draft.tower.floors.size(), 1u);
  EXPECT_NE(ed->message.find("1 rule"), std::string::npos) << ed->message;
  // The check lists it by file and line instead of climbing; saving as is is refused.
  ed->startCheck();
  ASSERT_FALSE(ed->findings.empty());
  EXPECT_NE(ed->findings[0].text.find("rules.txt:"), std::string::npos) << ed->findings[0].text;
  // The panel cuts the check's line and its findings to its width: a click shows one whole on the
  // message line.
  for (const auto& [row, shown] : {std::pair{Editor::CHECK_ROW + 5, ed->checkState},
                                   std::pair{Editor::CHECK_ROW + Editor::FIND_LINE + 5, ed->findings[0].text}}) {
    ed->message.clear();
    click(row, Editor::PANEL_COL + 10);
    run(*ed);
    EXPECT_EQ(ed->message, shown);
  }
  EXPECT_FALSE(ed->save(false));
  EXPECT_FALSE(fs::exists(dir / "tower.txt"));
  // As a draft it is written, problems and all; undo brings the floor back.
  EXPECT_TRUE(ed->save(true));
  EXPECT_TRUE(fs::exists(dir / "tower.txt"));
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->draft.tower.floors.size(), 2u);
}

TEST_F(EditorSession, AnEditCancelsTheRunningCheckAndTheNextOneAnswers) {
  // The shipped tower's climb takes the solver a while: an edit lands while it runs.
  testfiles::TempDir dir;
  copyShippedTower(dir.str());
  auto ed = editorOn(dir.str(), true);
  ed->startCheck();
  ASSERT_TRUE(ed->checkRunning());
  ed->paint(6, 6, 100);
  EXPECT_FALSE(ed->checkRunning());
  EXPECT_EQ(ed->checksCancelled(), 1);
  // The undo is one more edit: the check starts again once the edits settle, and answers.
  EXPECT_TRUE(ed->undo());
  ed->draft = editor::Draft{};
  std::vector<TowerProblem> problems;
  ASSERT_TRUE(editor::loadDraft(HOLLOW_DIR, GLOAMREACH_RUN_DIR, ed->draft, problems));
  ed->startCheck();
  ed->waitForCheck();
  EXPECT_EQ(ed->checksStarted(), 2);
  EXPECT_NE(ed->checkState.find("Finishable"), std::string::npos) << ed->checkState;
}

// The check answers with the best climb it finds, not the first: on a tower whose first climb
// (the narrowest search) is not the best, the hit points shown are those of the best, and while it
// runs it says how far it is.
TEST_F(EditorSession, TheCheckReportsTheBestClimbAndItsProgress) {
  testfiles::TempDir dir;
  auto ed = editorOnHollow(dir, true);
  const World start = newGame(editor::playable(ed->draft), 0);
  solver::Budget quick;
  quick.seconds = 60, quick.threads = 1, quick.firstClimb = true;
  const solver::SceneLengths scenes = solver::sceneFiles(HOLLOW_DIR);
  const solver::Result first = solver::solve(start, quick, scenes);
  solver::Budget wide = quick;
  wide.firstClimb = false;
  const solver::Result best = solver::solve(start, wide, scenes);
  ASSERT_EQ(best.verdict, solver::Result::Verdict::Won);
  ASSERT_GT(best.finalHp, first.finalHp) << "the fixture needs a first climb that is not the best";
  ed->startCheck();
  bool sawProgress = false;
  while (ed->checkRunning()) {
    ed->poll();
    sawProgress = sawProgress || (ed->checkProgress.pass > 0 && ed->checkState.find("depth") != std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ed->waitForCheck();
  EXPECT_TRUE(sawProgress);
  EXPECT_EQ(ed->checkProgress.pass, 0);
  EXPECT_NE(ed->checkState.find("ends with " + std::to_string(best.finalHp) + " HP"), std::string::npos)
      << ed->checkState << " (the first climb ends with " << first.finalHp << ")";
}

TEST_F(EditorSession, QuittingWithUnsavedChangesAsksFirst) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  InputEvent q;
  q.type = InputEvent::Quit;
  in_.push(q, 10);
  run(*ed);
  EXPECT_FALSE(ed->quit);
  EXPECT_TRUE(ed->quitAsked);
  // Esc keeps editing; D then quits without writing anything.
  key(platform::VK_ESCAPE);
  run(*ed);
  EXPECT_FALSE(ed->quit);
  in_.push(q, in_.end() + 10);
  key('D');
  run(*ed);
  EXPECT_TRUE(ed->quit);
  EXPECT_FALSE(fs::exists(dir / "tower.txt"));
}

TEST_F(EditorSession, HoverSaysWhatAMonsterCostsTheHero) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  // The template's monster stands at 6,6 on the first floor.
  const int kind = ed->draft.tower.floors[0].cell[6][6].variant;
  ASSERT_EQ(ed->draft.tower.floors[0].cell[6][6].kind, T_MONSTER);
  const std::string s = ed->describeCell(0, 6, 6);
  EXPECT_NE(s.find(ed->draft.tower.monsters[size_t(kind)].name.en), std::string::npos) << s;
  EXPECT_NE(s.find("HP " + std::to_string(ed->draft.tower.monsters[size_t(kind)].hp)), std::string::npos) << s;
  EXPECT_TRUE(s.find("costs the hero") != std::string::npos || s.find("cannot win") != std::string::npos) << s;
  // A stronger monster costs more: the cost follows the table at once.
  const auto cost = [&] {
    const std::string t = ed->describeCell(0, 6, 6);
    const size_t at = t.find("costs the hero ");
    return at == std::string::npos ? -1 : std::stoi(t.substr(at + 15));
  };
  const int c0 = cost();
  const MonsterKind m = ed->draft.tower.monsters[size_t(kind)];
  const Player& h = ed->draft.tower.hero;
  ed->setMonster(kind, m.hp * 20, m.atk + h.calcDef() + h.calcMag() + 1000, m.def);
  EXPECT_GT(cost(), c0);
  // With the monster as the brush, a digit gives it an ability (magic attack: through defence).
  ed->brush = 9900 + kind;
  const int plain = m.spc;
  InputEvent e;
  e.type = InputEvent::KeyDown, e.key = '1';
  ed->handle(e);
  EXPECT_EQ(ed->draft.tower.monsters[size_t(kind)].spc, plain ^ A_MAGIC);
  EXPECT_NE(ed->formTitle().find("magic-attack"), std::string::npos) << ed->formTitle();
  EXPECT_TRUE(ed->undo());
  EXPECT_EQ(ed->draft.tower.monsters[size_t(kind)].spc, plain);
}

// Names typed into a field: the cursor keys edit in place, Tab goes on to the other language,
// Enter keeps both as undo steps, and the saved files read back with them.
TEST_F(EditorSession, FloorsAndMonstersAreNamedByTypingInBothLanguages) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  const Floor before = ed->draft.tower.floors[1];
  key(platform::VK_UP);
  key(platform::VK_F2);
  key(platform::VK_END);
  for (int i = 0; i < 30; ++i) key(platform::VK_BACK);
  type("Cryt");
  key(platform::VK_LEFT);
  type("p");  // "Crypt": typed before the last letter
  key(platform::VK_END);
  type(" Hall");
  key(platform::VK_HOME);
  key(platform::VK_DELETE);
  type("c");  // the first letter again: "crypt Hall"
  key(platform::VK_TAB);
  key(platform::VK_END);
  for (int i = 0; i < 30; ++i) key(platform::VK_BACK);
  type("地窖大厅");
  key(platform::VK_BACK);  // a whole character, never half of one
  key(platform::VK_RETURN);
  run(*ed);
  EXPECT_FALSE(ed->editing());
  EXPECT_EQ(ed->draft.tower.floors[1].en, "crypt Hall");
  EXPECT_EQ(ed->draft.tower.floors[1].cn, "地窖大");
  // The monster of the brush: a click on its name in the form, typed, kept with a click elsewhere.
  ed->brush = 9900;
  click(Editor::FORM_ROW - 8, Editor::PANEL_COL + 20);
  key(platform::VK_END);
  for (int i = 0; i < 40; ++i) key(platform::VK_BACK);
  type("Moss Imp");
  cell(2, 2);
  run(*ed);
  EXPECT_FALSE(ed->editing());
  EXPECT_EQ(ed->draft.tower.monsters[0].name.en, "Moss Imp");
  // Esc leaves a name as it was.
  key(platform::VK_F2);
  type("zzz");
  key(platform::VK_ESCAPE);
  run(*ed);
  EXPECT_EQ(ed->draft.tower.floors[1].en, "crypt Hall");
  ASSERT_TRUE(ed->save(false)) << ed->message;
  const TowerPtr back = loadTower(dir.str());
  EXPECT_EQ(back->floors[1].en, "crypt Hall");
  EXPECT_EQ(back->floors[1].cn, "地窖大");
  EXPECT_EQ(back->monsters[0].name.en, "Moss Imp");
  // Each kept name is one undo step: the painted cell, the monster's name, then both floor names.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ed->undo());
  EXPECT_TRUE(ed->draft.tower.floors[1] == before);
}

// What a field refuses is what its file could not keep as typed.
TEST_F(EditorSession, AFieldKeepsOnlyWhatItsFileCanHold) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  using Chars = Editor::FieldTarget::Chars;
  struct Case {
    const char* what;
    Chars chars;
    bool number;
    std::string typed;
    std::string kept;  // a text's value, or a number's digits
  };
  const Case cases[] = {
      {"a map name has no emoji", Chars::Gbk, false, "Hall \xF0\x9F\x98\x80 East", "Hall  East"},
      {"a map name keeps Chinese", Chars::Gbk, false, "东厅", "东厅"},
      {"a quoted text has no double quote", Chars::Quoted, false, "Big \"Bat\"", "Big Bat"},
      {"control characters go", Chars::Quoted, false, "a\tb\nc\x7f", "abc"},
      {"broken UTF-8 goes", Chars::Quoted, false, "\xff\xC3ok\xE4\xB8", "ok"},
      {"a word is letters, digits, - and _", Chars::Word, false, "my tower/../x_1", "mytowerx_1"},
      {"the length is capped", Chars::Quoted, false, std::string(50, 'a'), std::string(40, 'a')},
      {"a number takes digits only", Chars::Quoted, true, "12a-3", "123"},
      {"a number is clamped to its range", Chars::Quoted, true, "99999999", "5000"},
  };
  for (const Case& c : cases) {
    Editor::FieldTarget t;
    t.chars = c.chars;
    if (c.number)
      t.number = editor::access([](Tower& x) -> int& { return x.hero.atk; }), t.lo = 0, t.hi = 5000;
    else
      t.text = editor::access([](Tower& x) -> std::string& { return x.floors[0].en; });
    ed->beginEdit(t);
    ASSERT_TRUE(ed->editing());
    InputEvent e;
    e.type = InputEvent::KeyDown, e.key = platform::VK_BACK;
    for (int i = 0; i < 60; ++i) ed->handle(e);
    e.type = InputEvent::Text, e.text = c.typed;
    ed->handle(e);
    e = InputEvent{};
    e.type = InputEvent::KeyDown, e.key = platform::VK_RETURN;
    ed->handle(e);
    EXPECT_FALSE(ed->editing()) << c.what;
    EXPECT_EQ(c.number ? std::to_string(ed->draft.tower.hero.atk) : ed->draft.tower.floors[0].en, c.kept) << c.what;
  }
}

// The row of the form shown that has this label.
size_t rowOf(const Editor& ed, const std::string& label) {
  const std::vector<Editor::Row> rows = ed.rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].label == label) return i;
  ADD_FAILURE() << "no row " << label << " in " << ed.recordTitle();
  return rows.size();
}

// Every table's form changes the tower's files as one undo step, and what the board shows follows.
TEST_F(EditorSession, EachTableIsAFormAndEachChangeIsOneUndoStep) {
  testfiles::TempDir dir;
  auto ed = editorOnHollow(dir);
  ed->tablesShown = true;
  using T = Editor::Table;
  struct Case {
    const char* what;
    T table;
    int record;
    const char* row;
    int how;                                                // -1 / +1 steps, 0 a click, 9 a value typed
    std::string typed;                                      // what is typed when how is 9
    std::function<bool(const Tower&, const Tower&)> holds;  // (before, after)
  };
  const Case cases[] = {
      {"a monster's hit points typed", T::Monsters, 0, "HP", 9, "4321",
       [](const Tower&, const Tower& t) { return t.monsters[0].hp == 4321; }},
      {"a monster's ability switched on", T::Monsters, 1, "magic-attack", 0, "",
       [](const Tower& b, const Tower& t) { return t.monsters[1].spc == (b.monsters[1].spc ^ A_MAGIC); }},
      {"a monster's souls stepped up", T::Monsters, 1, "Souls", 1, "",
       [](const Tower& b, const Tower& t) { return t.monsters[1].souls == b.monsters[1].souls + 1; }},
      {"a monster's Chinese name typed", T::Monsters, 2, "Name CN", 9, "石像",
       [](const Tower&, const Tower& t) { return t.monsters[2].name.cn == "石像"; }},
      {"a gem gives another statistic", T::Pickups, 0, "Gives", 1, "",
       [](const Tower& b, const Tower& t) { return int(t.gems[0].gain.stat) == (int(b.gems[0].gain.stat) + 1) % 5; }},
      {"a potion's amount stepped down", T::Pickups, 6, "Amount", -1, "",
       [](const Tower& b, const Tower& t) { return t.potions[0].gain.amount == b.potions[0].gain.amount - 10; }},
      {"a door's message typed", T::Pickups, 6 + 2 + 4 + 2 + 1, "Message EN", 9, "Blue swings open.",
       [](const Tower&, const Tower& t) { return t.doorMessages[1].en == "Blue swings open."; }},
      {"a weapon's attack typed", T::Equipment, 0, "Attack", 9, "77",
       [](const Tower&, const Tower& t) { return t.weapons[0].atk == 77; }},
      {"an upgrade level added", T::Equipment, 2, "+ A level", 0, "",
       [](const Tower& b, const Tower& t) { return t.weaponUpgrades.size() == b.weaponUpgrades.size() + 1; }},
      {"the price rule stepped", T::Merchant, 0, "Each time more", 1, "",
       [](const Tower& b, const Tower& t) { return t.merchant.priceStep == b.merchant.priceStep + 1; }},
      {"a ware removed", T::Merchant, 2, "- This ware", 0, "",
       [](const Tower& b, const Tower& t) {
         return t.merchant.wares.size() == 2 && t.merchant.wares[1].name == b.merchant.wares[2].name;
       }},
      {"a ware's statistic chosen back", T::Merchant, 1, "Gives", -1, "",
       [](const Tower& b, const Tower& t) {
         return int(t.merchant.wares[0].gain.stat) == (int(b.merchant.wares[0].gain.stat) + 4) % 5;
       }},
      {"the start hero's defence typed", T::Hero, 0, "Defence", 9, "55",
       [](const Tower&, const Tower& t) { return t.hero.def == 55 && t.hero.calcDef() == 55; }},
      {"the start hero wears the weapon", T::Hero, 0, "Wears weapon", 1, "",
       [](const Tower&, const Tower& t) {
         return t.hero.worn().id == 1 && t.hero.calcAtk() == t.hero.atk + t.weapons[0].atk;
       }},
  };
  for (const Case& c : cases) {
    const Tower before = ed->draft.tower;
    const std::map<std::string, std::string> files = writeTowerFiles(before);
    ed->table = c.table, ed->record = c.record;
    const size_t row = rowOf(*ed, c.row);
    if (c.how == 9) {
      ed->useRow(row, 0);
      ASSERT_TRUE(ed->editing()) << c.what;
      InputEvent e;
      e.type = InputEvent::KeyDown, e.key = platform::VK_BACK;
      for (int i = 0; i < 60; ++i) ed->handle(e);
      ed->typeText(c.typed);
      e.key = platform::VK_RETURN;
      ed->handle(e);
    } else {
      ed->useRow(row, c.how);
    }
    EXPECT_TRUE(c.holds(before, ed->draft.tower)) << c.what;
    EXPECT_NE(writeTowerFiles(ed->draft.tower), files) << c.what << ": the files do not change";
    ASSERT_TRUE(ed->undo()) << c.what;
    EXPECT_EQ(writeTowerFiles(ed->draft.tower), files) << c.what << ": one undo does not bring it back";
    ASSERT_TRUE(ed->redo()) << c.what;
  }
  // All of it saved reads back as edited, and the hero's worn weapon with it.
  ASSERT_TRUE(ed->save(false)) << ed->message;
  const TowerPtr back = loadTower(dir.str());
  EXPECT_EQ(writeTowerFiles(*back), writeTowerFiles(ed->draft.tower));
  EXPECT_EQ(back->hero.calcAtk(), ed->draft.tower.hero.calcAtk());
}

// A monster's values on its form show on the board's damage tags and in its form's own note.
TEST_F(EditorSession, AMonstersFormShowsWhatTheFightCostsAtOnce) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  ed->tablesShown = true;
  // The template's monster at 6,6 on the first floor.
  const int kind = ed->draft.tower.floors[0].cell[6][6].variant;
  ed->showTableOf(ed->draft.tower.floors[0].cell[6][6].code());
  ASSERT_EQ(ed->table, Editor::Table::Monsters);
  ASSERT_EQ(ed->record, kind);
  auto note = [&] {
    for (const Editor::Row& r : ed->rows())
      if (r.kind == Editor::Row::Kind::Note && r.label.find("loses") != std::string::npos) return r.label;
    return std::string("none");
  };
  const std::string first = note();
  // An attack past the hero's defence, typed: the fight costs him now.
  const Player& h = ed->draft.tower.hero;
  const int attack = h.calcDef() + h.calcMag() + 50;
  auto typeInto = [&](const char* row, int value) {
    ed->useRow(rowOf(*ed, row), 0);
    InputEvent e;
    e.type = InputEvent::KeyDown, e.key = platform::VK_BACK;
    for (int i = 0; i < 10; ++i) ed->handle(e);
    ed->typeText(std::to_string(value));
    e.key = platform::VK_RETURN;
    ed->handle(e);
  };
  typeInto("Attack", attack);
  typeInto("HP", 1000);
  EXPECT_EQ(ed->draft.tower.monsters[size_t(kind)].atk, attack);
  EXPECT_NE(note(), first);
  const std::string second = note();
  const MonsterKind m = ed->draft.tower.monsters[size_t(kind)];
  ed->useRow(rowOf(*ed, "Attack"), 1);
  EXPECT_NE(note(), second);
  EXPECT_NE(ed->describeCell(0, 6, 6).find("costs the hero " + note().substr(note().find("loses ") + 6)),
            std::string::npos)
      << ed->describeCell(0, 6, 6) << " / " << note();
  EXPECT_EQ(ed->draft.tower.monsters[size_t(kind)].atk, m.atk + std::max(1, m.atk / 10));
  // A new kind like it comes last, and goes again; a last kind that a map uses stays.
  const int n = ed->draft.tower.monsterCount();
  ed->useRow(rowOf(*ed, "+ A kind like it"), 0);
  EXPECT_EQ(ed->draft.tower.monsterCount(), n + 1);
  EXPECT_EQ(ed->record, n);
  EXPECT_EQ(ed->draft.tower.monsters.back().hp, ed->draft.tower.monsters[size_t(kind)].hp);
  ed->useRow(rowOf(*ed, "- The last kind"), 0);
  EXPECT_EQ(ed->draft.tower.monsterCount(), n);
  ed->paint(3, 3, 9900 + n - 1);
  ed->useRow(rowOf(*ed, "- The last kind"), 0);
  EXPECT_EQ(ed->draft.tower.monsterCount(), n) << "a map holds the last kind";
}

// The story's rules from the forms: the opening, the prologue, the ending, and what a scene does,
// with the cells of its actions clicked on the board; saved, they read back as made.
TEST_F(EditorSession, TheStorysRulesAreMadeOnTheirFormsAndSaved) {
  testfiles::TempDir dir;
  auto ed = editorOn(dir.str());
  ed->tablesShown = true;
  ed->table = Editor::Table::Story;
  const Tower& t = ed->draft.tower;
  ASSERT_GE(ed->draft.scenes.size(), 1u);
  // The prologue: on, with a flag and a rule of its own on the floor in view.
  ed->floor = 1;
  ed->record = 1;
  ed->useRow(rowOf(*ed, "The first fight is finished by the story"), 0);
  ASSERT_GE(t.firstFightFlag, 0);
  auto ruleOf = [&](RuleKind k) -> const Rule* {
    for (const Rule& r : t.rules)
      if (r.kind == k) return &r;
    return nullptr;
  };
  ASSERT_NE(ruleOf(RuleKind::Prologue), nullptr);
  EXPECT_EQ(ruleOf(RuleKind::Prologue)->flag, t.firstFightFlag);
  EXPECT_EQ(ruleOf(RuleKind::Prologue)->floor, 1);
  // The ending: the template's monster as the last fight.
  ed->record = 2;
  ed->useRow(rowOf(*ed, "The last fight"), 1);
  EXPECT_EQ(t.lastFightMonster, 0);
  ASSERT_NE(ruleOf(RuleKind::Ending), nullptr);
  EXPECT_EQ(ruleOf(RuleKind::Ending)->flag, t.lastFightFlag);
  EXPECT_NE(t.lastFightFlag, t.firstFightFlag);
  // A scene effect whose action puts the brush's tile on a cell clicked on the board.
  ed->record = 0;
  ed->useRow(rowOf(*ed, "+ A scene effect"), 0);
  ASSERT_EQ(t.sceneEffects.size(), 1u);
  EXPECT_EQ(ed->record, ed->records() - 1);
  ed->brush = 201;
  ed->useRow(rowOf(*ed, "+ put the brush"), 0);
  EXPECT_TRUE(ed->pickingCell());
  cell(4, 5);
  run(*ed);
  EXPECT_FALSE(ed->pickingCell());
  ed->useRow(rowOf(*ed, "+ set a flag"), 0);
  ASSERT_EQ(t.sceneEffects[0].actions.size(), 2u);
  const RuleAction& put = t.sceneEffects[0].actions[0];
  EXPECT_EQ(std::make_tuple(put.kind, put.f, put.x, put.y, put.code), std::make_tuple(RuleAction::Put, 1, 4, 5, 201));
  const int flag = t.sceneEffects[0].actions[1].code;
  EXPECT_TRUE(flag != t.firstFightFlag && flag != t.lastFightFlag && flag > 0) << flag;
  ed->useRow(rowOf(*ed, "Before line (0: at its end)"), 1);
  EXPECT_EQ(t.sceneEffects[0].line, 1);
  ASSERT_TRUE(ed->save(false)) << ed->message;
  const TowerPtr back = loadTower(dir.str());
  EXPECT_EQ(writeTowerFiles(*back), writeTowerFiles(t));
  // The prologue turned off again takes its rule with it.
  ed->record = 1;
  ed->useRow(rowOf(*ed, "The first fight is finished by the story"), 0);
  EXPECT_EQ(t.firstFightFlag, -1);
  EXPECT_EQ(ruleOf(RuleKind::Prologue), nullptr);
}

}  // namespace

namespace {

TEST(EditCommandLine, TheFolderIsOptionalAndOtherOptionsStayOptions) {
  struct Case {
    std::vector<std::string> args;
    bool edit;
    std::string dir;
    int language;
    bool error;
  };
  const Case cases[] = {
      {{"--edit"}, true, "", -1, false},
      {{"--edit", "mytower"}, true, "mytower", -1, false},
      {{"--edit=mytower"}, true, "mytower", -1, false},
      {{"--edit", "--lang", "zh"}, true, "", 1, false},
      {{"--edit="}, true, "", -1, true},
      {{"--lang", "en"}, false, "", 0, false},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine p = parseCommandLine(c.args);
    EXPECT_EQ(!p.error.empty(), c.error) << c.args[0] << ": " << p.error;
    if (c.error) continue;
    EXPECT_EQ(p.options.edit, c.edit) << c.args[0];
    EXPECT_EQ(p.options.editDir, c.dir) << c.args[0];
    EXPECT_EQ(p.options.language, c.language) << c.args[0];
  }
}

}  // namespace
