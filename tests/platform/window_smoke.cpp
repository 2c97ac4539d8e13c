// Opens a real window, draws a known picture, and reports key presses seen through the
// key-state test, so that a script can check the window end to end under Xvfb.
#include <cstdio>

#include "platform/graphics.h"
#include "platform/input.h"

int main(int argc, char** argv) {
  const char* pageFile = argc > 1 ? argv[1] : "page.png";
  initgraph(200, 150);
  BeginBatchDraw();
  setbkcolor(RGB(20, 40, 60));
  cleardevice();
  IMAGE block(50, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) block.putpixel(x, y, RGB(x * 5, 200, y * 8));
  putimage(30, 40, &block);
  setbkmode(TRANSPARENT);
  settextcolor(WHITE);
  settextstyle(20, 0, "Arial");
  outtextxy(10, 100, "Hello 42");
  FlushBatchDraw();
  saveimage(pageFile);
  std::printf("ready\n");
  std::fflush(stdout);
  bool was = false;
  uint64_t start = platform::nowMs();
  int changes = 0;
  while (platform::nowMs() - start < 20000 && changes < 2) {
    bool now = platform::keyHeld('W');
    if (now != was) {
      std::printf(now ? "W down\n" : "W up\n");
      std::fflush(stdout);
      was = now;
      ++changes;
    }
  }
  // Stay up a moment so the screenshot can be taken.
  platform::Sleep(1500);
  return changes == 2 ? 0 : 1;
}
