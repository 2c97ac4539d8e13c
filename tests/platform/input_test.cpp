/*
 * Checks key-name lookup and scripted input. Each added step holds its keys for a span of virtual
 * milliseconds. While a Scope is alive, nowMs reads that virtual clock from 0.
 */
#include <gtest/gtest.h>

#include "platform/input.h"

using namespace platform;

namespace {

TEST(KeyNames, MapToVirtualKeys) {
  const std::pair<const char*, int> cases[] = {
      {"A", 65}, {"w", 87}, {"Left", 37}, {"Up", 38}, {"Right", 39}, {"Down", 40}, {"Ctrl", 17},
      {"Space", 32}, {"Esc", 27}, {"Enter", 13}, {"1", '1'}, {"0", '0'}, {"Bogus", -1}, {"", -1}};
  // Letters match in either case, digits map to their own character, and unknown or empty names
  // give -1.
  for (auto& [name, vk] : cases) EXPECT_EQ(keyFromName(name), vk) << name;
}

TEST(ScriptedInput, StepsHoldKeysForVirtualTimeThenTheScriptEnds) {
  ScriptedInput in;
  in.add({VK_CONTROL, 'S'}, 10);
  in.add({}, 5);
  ScriptedInput::Scope scope(in);
  uint64_t t0 = nowMs();
  EXPECT_TRUE(keyHeld(VK_CONTROL));
  EXPECT_TRUE(keyHeld('S'));
  EXPECT_FALSE(keyHeld('A'));
  // The loop can end only because polling moves the virtual clock on. The checks below require it
  // to end 10 or 11 ms after the start.
  while (keyHeld('S')) {
  }
  EXPECT_GE(nowMs() - t0, 10u);
  EXPECT_LT(nowMs() - t0, 12u);
  EXPECT_FALSE(keyHeld(VK_CONTROL));
  // The last, empty step lasts only 5 ms, so 100 polls run past the script's end and keyHeld
  // throws ScriptEnd.
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) keyHeld('S');
      },
      ScriptEnd);
}

TEST(ScriptedInput, SleepAdvancesTheVirtualClock) {
  ScriptedInput in;
  in.add({'W'}, 100);
  in.add({}, 100);
  ScriptedInput::Scope scope(in);
  Sleep(50);
  EXPECT_EQ(nowMs(), 50u);
  EXPECT_TRUE(keyHeld('W'));
  // 50 plus 60 is 110 ms, which is past the 100 ms step that holds W.
  Sleep(60);
  EXPECT_FALSE(keyHeld('W'));
}

// A bounded wait for a key's release, as the game's step repeat uses it, gives up after 0.15 s.
TEST(ScriptedInput, BoundedWaitGivesUpAfter150VirtualMilliseconds) {
  ScriptedInput in;
  in.add({'W'}, 1000);
  ScriptedInput::Scope scope(in);
  uint64_t start = nowMs();
  while (keyHeld('W') && nowMs() - start <= 150) {
  }
  EXPECT_TRUE(keyHeld('W'));
  EXPECT_GE(nowMs() - start, 150u);
  EXPECT_LE(nowMs() - start, 155u);
}

TEST(ScriptedInput, ScopeRestoresTheWallClock) {
  {
    ScriptedInput in;
    in.add({}, 10);
    ScriptedInput::Scope scope(in);
    EXPECT_EQ(nowMs(), 0u);
  }
  EXPECT_GT(nowMs(), 1000u);
}

}  // namespace
