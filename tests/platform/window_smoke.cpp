// Opens a real window, draws a known picture, and reports key presses seen through the window's
// event queue, so that a script can check the window end to end under Xvfb.
#include <cstdio>

#include "platform/graphics.h"
#include "platform/events.h"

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
  platform::EventSource& events = platform::windowEvents();
  const uint64_t end = events.now() + 20000;
  int changes = 0;
  platform::InputEvent e;
  while (changes < 2 && events.wait(e, end)) {
    if (e.key != 'W' || (e.type != platform::InputEvent::KeyDown && e.type != platform::InputEvent::KeyUp)) continue;
    std::printf(e.type == platform::InputEvent::KeyDown ? "W down\n" : "W up\n");
    std::fflush(stdout);
    ++changes;
  }
  // Stay up a moment so the screenshot can be taken (the window keeps answering meanwhile).
  const uint64_t stay = events.now() + 1500;
  while (events.wait(e, stay)) {
  }
  return changes == 2 ? 0 : 1;
}
