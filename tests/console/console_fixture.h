#pragma once
// A test fixture around the terminal layer: its output goes into a ScreenModel, its input comes
// from a script of timed byte chunks, and time is virtual (it advances only when the code under
// test sleeps, and every idle input poll sleeps a millisecond).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/input.h"
#include "screen_model.h"

class VirtualClock : public platform::Clock {
 public:
  uint64_t now = 1000;
  uint64_t nowMs() override { return now; }
  void sleepMs(uint32_t ms) override { now += ms; }
};

class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::consoleReset();
    platform::setConsoleOutput([this](const std::string& s) {
      bytes += s;
      screen.feed(s);
    });
    platform::setConsoleInput([this] {
      std::string out;
      while (!script.empty() && script.front().first <= clock.now) {
        out += script.front().second;
        script.pop_front();
      }
      return out;
    });
    platform::setClock(&clock);
    platform::setKeySource(&platform::consoleKeySource());
  }
  void TearDown() override {
    platform::setKeySource(nullptr);
    platform::setClock(nullptr);
    platform::consoleReset();
  }

  // Input bytes that arrive now, or at virtual time `at`.
  void type(const std::string& s) { script.push_back({clock.now, s}); }
  void typeAt(uint64_t at, const std::string& s) { script.push_back({at, s}); }
  // SGR mouse reports for the cell (row, col).
  static std::string moveTo(int row, int col) { return report(35, row, col, 'M'); }
  static std::string pressAt(int row, int col) { return report(0, row, col, 'M'); }
  static std::string releaseAt(int row, int col) { return report(0, row, col, 'm'); }
  static std::string clickAt(int row, int col) { return pressAt(row, col) + releaseAt(row, col); }
  static std::string report(int b, int row, int col, char final) {
    return "\x1b[<" + std::to_string(b) + ";" + std::to_string(col) + ";" + std::to_string(row) + final;
  }
  // Sends what was drawn to the screen model.
  void sync() { platform::consoleFlush(); }

  VirtualClock clock;
  ScreenModel screen;
  std::string bytes;  // everything written to the terminal
  std::deque<std::pair<uint64_t, std::string>> script;
};
