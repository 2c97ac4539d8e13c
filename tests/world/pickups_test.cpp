// Gems, potions, keys, doors and buttons.
#include <vector>

#include "platform/input.h"
#include "platform/window.h"
#include "world_fixture.h"

namespace {

// Each gain is added to a hero reset to atk 10, def 10, mag 0, level 1 and 1000 hit points.
struct GemCase {
  int code;
  int atk, def, mag, lvl, hp;  // gains
  const char* message;
};

// Codes 214 and 220 give the same gains and message.
const GemCase kGems[] = {
    {200, 1, 0, 0, 0, 0, "Attack Point improved!"},
    {202, 5, 0, 0, 0, 0, "Attack Point improved!"},
    {204, 0, 3, 0, 0, 0, "Defence Point improved!"},
    {208, 0, 0, 25, 0, 0, "Magic Defence Point improved!"},
    {210, 6, 6, 0, 2, 1000, "Level up!"},
    {214, 15, 15, 0, 5, 2500, "Level up!"},
    {220, 15, 15, 0, 5, 2500, "Level up!"},
};

TEST_F(WorldTest, GemsRaiseStatisticsAndVanish) {
  for (const GemCase& c : kGems) {
    SCOPED_TRACE(c.code);
    stats(10, 10, 0);
    hero->lvl = 1;
    hero->hp = 1000;
    Block* gem = place(1, 5, 6, c.code);
    // A return of 1 lets the hero step on, and the gem's cell turns to floor.
    EXPECT_EQ(gem->encounter(&game), 1);
    EXPECT_EQ(hero->atk, 10 + c.atk);
    EXPECT_EQ(hero->def, 10 + c.def);
    EXPECT_EQ(hero->mag, c.mag);
    EXPECT_EQ(hero->lvl, 1 + c.lvl);
    EXPECT_EQ(hero->hp, 1000 + c.hp);
    EXPECT_EQ(game.info, c.message);
    EXPECT_EQ(cell(1, 5, 6)->getid(), 0);
  }
}

TEST_F(WorldTest, GemMessageInChinese) {
  game.language = 1;
  place(1, 5, 6, 214)->encounter(&game);
  EXPECT_EQ(game.info, "获得了传说觉醒石，等级大幅度提升！");
}

TEST_F(WorldTest, PotionsRestoreHitPoints) {
  // Code 399 restores as much as 303.
  const struct { int code, gain; } potions[] = {{300, 200}, {301, 500}, {302, 1500}, {303, 3000}, {399, 3000}};
  for (auto& p : potions) {
    hero->hp = 1000;
    EXPECT_EQ(place(1, 5, 6, p.code)->encounter(&game), 1);
    EXPECT_EQ(hero->hp, 1000 + p.gain) << p.code;
    EXPECT_EQ(game.info, "Hp Recovered!");
    EXPECT_EQ(cell(1, 5, 6)->getid(), 0);
  }
  // The 3000 gain would pass INT_MAX, so the hit points stop there.
  hero->hp = INT_MAX - 100;
  place(1, 5, 6, 303)->encounter(&game);
  EXPECT_EQ(hero->hp, INT_MAX);
}

TEST_F(WorldTest, KeysOfEveryColour) {
  // Member pointers let one loop check every key field.
  const struct { int code; int Player::*key; const char* message; } keys[] = {
      {400, &Player::ykey, "You get a Yellow Key!"}, {401, &Player::bkey, "You get a Blue Key!"},
      {402, &Player::rkey, "You get a Red Key!"},    {403, &Player::gkey, "You get a Green Key!"},
      {409, &Player::gkey, "You get a Green Key!"}};
  for (auto& k : keys) {
    int before = (*hero).*(k.key);
    EXPECT_EQ(place(1, 5, 6, k.code)->encounter(&game), 1);
    EXPECT_EQ((*hero).*(k.key), before + 1) << k.code;
    EXPECT_EQ(game.info, k.message);
    EXPECT_EQ(cell(1, 5, 6)->getid(), 0);
  }
  // Codes 403 and 409 both give green keys, so 2 holds only for a hero who starts with no green
  // key.
  EXPECT_EQ(hero->gkey, 2);
}

TEST_F(WorldTest, ButtonsAreWalkedOnAndPressedByScripts) {
  Block* button = place(1, 5, 6, 1200);
  game.info = "";
  EXPECT_EQ(button->encounter(&game), 1);
  EXPECT_EQ(game.info, "You pushed a button.");
  // A button is not used up: walking on it again still passes and leaves the tile in place.
  EXPECT_EQ(button->encounter(&game), 1);
  EXPECT_EQ(button->getid(), 1200);
  EXPECT_EQ(cell(1, 5, 6), button);
  // Script argument 0 presses the button, and argument 7 changes nothing.
  button->special(&game, 0);
  EXPECT_EQ(button->getid(), 1201);
  button->special(&game, 7);
  EXPECT_EQ(button->getid(), 1201);
}

// The door animation as the player sees it: every draw of the door and every pause, in order.
struct DoorLog {
  std::vector<std::pair<char, int>> events;  // ('d', frame) drawn, ('s', frame) paused
  BlockDoor* door = nullptr;
  // The frames shown at the pauses, each checked to have been drawn just before its pause.
  std::vector<int> pausedFrames() const {
    std::vector<int> out;
    int lastDrawn = -1;
    for (auto [kind, frame] : events) {
      if (kind == 'd') lastDrawn = frame;
      if (kind == 's') out.push_back(lastDrawn == frame ? frame : -100 - frame);
    }
    return out;
  }
};

class WatchedDoor : public BlockDoor {
 public:
  DoorLog* log;
  // The constructor registers the door so that the clock can read its frame at each pause.
  WatchedDoor(int x, int y, int f, int id, DoorLog* l) : BlockDoor(x, y, f, id), log(l) { l->door = this; }
  void draw(Game*) override { log->events.push_back({'d', frame}); }
};

// A virtual clock: Sleep costs no real time and is written into the log.
class LogClock : public platform::Clock {
 public:
  DoorLog* log;
  uint64_t now = 0;
  explicit LogClock(DoorLog* l) : log(l) {}
  uint64_t nowMs() override { return now; }
  // Adds the pause to virtual time and logs the door's frame, or -1 when no door is registered.
  void sleepMs(uint32_t ms) override {
    now += ms;
    log->events.push_back({'s', log->door ? log->door->frame : -1});
  }
};

class DoorTest : public WorldTest {
 protected:
  DoorLog log;
  LogClock clock{&log};

  void SetUp() override {
    WorldTest::SetUp();
    platform::window::setHeadless(true);
    initgraph(640, 480);
    // The door's pauses go to the logging clock.
    platform::setClock(&clock);
    // The floor on screen is 1; the hero stands elsewhere, so no rule of floor 1 reacts to him.
    hero->nowf = 30;
  }
  void TearDown() override {
    // The global clock is cleared so that it does not outlive the fixture's clock member.
    platform::setClock(nullptr);
    WorldTest::TearDown();
  }
  WatchedDoor* door(int id) {
    auto* d = new WatchedDoor(5, 6, 1, id, &log);
    floor(1)->put(5, 6, d);
    return d;
  }
  // Runs f with the error stream captured: the test game has no pictures loaded.
  template <class F>
  auto quiet(F f) {
    testing::internal::CaptureStderr();
    auto r = f();
    testing::internal::GetCapturedStderr();
    return r;
  }
};

TEST_F(DoorTest, DoorWithoutKeyStaysShutSilently) {
  WatchedDoor* d = door(5);
  game.info = "";
  EXPECT_EQ(d->encounter(&game), 0);
  EXPECT_EQ(game.info, "");
  EXPECT_EQ(cell(1, 5, 6), d);
  EXPECT_TRUE(log.events.empty());
  // A shut door draws nothing and spends no time.
  EXPECT_EQ(clock.now, 0u);
}

TEST_F(DoorTest, KeyOpensDoorInThreeFrames) {
  hero->ykey = 2;
  WatchedDoor* d = door(5);
  EXPECT_EQ(quiet([&] { return d->encounter(&game); }), 0);  // the hero does not move this turn
  EXPECT_EQ(hero->ykey, 1);
  EXPECT_EQ(log.pausedFrames(), (std::vector<int>{1, 2, 3}));
  // The three pauses total 150 ms on the virtual clock.
  EXPECT_EQ(clock.now, 150u);
  EXPECT_EQ(game.info, "You opened a Yellow Door.");
  EXPECT_EQ(cell(1, 5, 6)->getid(), 0);
}

TEST_F(DoorTest, EachColourTakesItsOwnKey) {
  const struct { int id; int Player::*key; const char* message; } doors[] = {
      {6, &Player::bkey, "You opened a Blue Door."},
      {7, &Player::rkey, "You opened a Red Door."},
      {8, &Player::gkey, "You opened a Green Door."}};
  for (auto& c : doors) {
    hero->ykey = 5;
    EXPECT_EQ(quiet([&] { return door(c.id)->encounter(&game); }), 0);
    // Five yellow keys do not open a door of another colour.
    EXPECT_NE(cell(1, 5, 6)->getid(), 0) << "opened with a yellow key: " << c.id;
    (*hero).*(c.key) = 1;
    EXPECT_EQ(quiet([&] { return cell(1, 5, 6)->encounter(&game); }), 0);
    EXPECT_EQ((*hero).*(c.key), 0);
    EXPECT_EQ(game.info, c.message);
    EXPECT_EQ(cell(1, 5, 6)->getid(), 0);
  }
}

TEST_F(DoorTest, ScriptGatesNeverOpenByHand) {
  hero->ykey = hero->bkey = hero->rkey = hero->gkey = 3;
  for (int id : {9, 10}) {
    WatchedDoor* d = door(id);
    EXPECT_EQ(d->encounter(&game), 0);
    EXPECT_EQ(cell(1, 5, 6), d);
  }
  // Four colours with 3 keys each: no key is spent.
  EXPECT_EQ(hero->ykey + hero->bkey + hero->rkey + hero->gkey, 12);
}

TEST_F(DoorTest, ClosingPlaysTheFramesBackwards) {
  WatchedDoor* d = door(9);
  quiet([&] { d->animate(&game, 1); return 0; });
  // Argument 1 runs the frames down to 0, and argument 0 runs them up from 1 to 3.
  EXPECT_EQ(log.pausedFrames(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(d->frame, 0);
  log.events.clear();
  quiet([&] { d->animate(&game, 0); return 0; });
  EXPECT_EQ(log.pausedFrames(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
