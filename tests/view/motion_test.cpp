// What moves on the board as the frame loop plays it: a door swings over three frames of 50 ms
// (opening forwards, shutting backwards) and the monsters change frame every 0.3 s. The frames are
// those on the page each time the loop waits for time to pass.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/window.h"
#include "tests/rules/fixture.h"
#include "tests/support/play.h"

namespace {

// A script of no keys that notes the frame of the swinging door, and each change of the
// monsters' frame, whenever the loop waits.
class Watched : public platform::ScriptedEvents {
 public:
  const Ui* ui = nullptr;
  std::vector<std::pair<uint64_t, int>> frames;    // (time, door frame)
  std::vector<std::pair<uint64_t, int>> monsters;  // (time, new monster frame)
  bool wait(platform::InputEvent& e, uint64_t deadline) override {
    if (ui && !ui->doors.empty()) frames.push_back({now(), ui->doors[0].frame});
    if (ui && (monsters.empty() || monsters.back().second != ui->frame)) monsters.push_back({now(), ui->frame});
    return ScriptedEvents::wait(e, deadline);
  }
};

class Motion : public ::testing::Test {
 protected:
  play::RunFolder run;
  Watched input;
  std::unique_ptr<App> app;

  void SetUp() override {
    run.fillMissingMaps();
    run.fillMissingScenes();
    platform::window::setHeadless(true);
    initgraph(640, 480);
    BeginBatchDraw();
    AppConfig config;
    config.font = "黑体";
    config.debug = true;
    app = std::make_unique<App>(config, input);
    app->start();
    app->runUntilIdle();
    app->session().world() = roomWorld();
    input.ui = &app->session().ui();
  }
  // The frames shown, with their times counted from the first.
  std::vector<std::pair<uint64_t, int>> swing(const Command& c) {
    input.frames.clear();
    app->session().command(c);
    app->runUntilIdle();
    auto f = input.frames;
    if (f.empty()) return f;
    const uint64_t start = f.front().first;
    for (auto& [t, frame] : f) t -= start;
    EXPECT_EQ(input.now() - start, 150u) << "the door is gone after its third frame";
    return f;
  }
};

using Frames = std::vector<std::pair<uint64_t, int>>;

TEST_F(Motion, AnOpeningDoorShowsFramesOneToThree) {
  World& w = app->session().world();
  w.hero.ykey = 1;
  w.here().cell[5][6] = code(500);
  EXPECT_EQ(swing(Command{Cmd::Move, 1}), (Frames{{0, 1}, {50, 2}, {100, 3}}));
  EXPECT_TRUE(app->session().ui().doors.empty());
  EXPECT_EQ(w.here().cell[5][6], Tile{});
}

TEST_F(Motion, AShuttingDoorPlaysTheFramesBackwards) {
  World& w = app->session().world();
  w.floor = w.hero.nowf = 2;
  w.flags[5] = 1;  // the sealed room's scene has played
  w.floors[2].cell[3][5] = code(9902), w.floors[2].cell[3][7] = code(9902);  // its guards
  w.hero.nowx = 5, w.hero.nowy = 6;
  EXPECT_EQ(swing(Command{Cmd::Move, 1}), (Frames{{0, 2}, {50, 1}, {100, 0}}));
  EXPECT_TRUE(app->session().ui().doors.empty());
  EXPECT_EQ(w.floors[2].cell[5][6].kind, T_RUNE_DOOR);
}

TEST_F(Motion, MonstersChangeFrameEveryThreeTenthsOfASecond) {
  input.monsters.clear();
  platform::InputEvent later;  // nothing but a second of time passing
  later.type = platform::InputEvent::Exposed;
  input.push(later, input.now() + 1000);
  app->runUntilIdle();
  const auto& m = input.monsters;
  ASSERT_GE(m.size(), 4u);
  for (size_t k = 1; k < m.size(); ++k) {
    EXPECT_NE(m[k].second, m[k - 1].second);
    if (k >= 2) {
      EXPECT_GE(m[k].first - m[k - 1].first, 300u) << k;
      EXPECT_LE(m[k].first - m[k - 1].first, 301u) << k;
    }
  }
}

}  // namespace
