// The graphics kit at the largest window: clear, a full-window picture, 169 masked 64 x 64
// blits and 200 short texts — the work of one busy frame.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"
#include "platform/window.h"

namespace {

// Each iteration draws one busy frame in a headless 1460 x 1080 window; the setup above the loop
// is not timed.
void BM_ComposeFrame1460x1080(benchmark::State& state) {
  platform::window::setHeadless(true);
  initgraph(1460, 1080);
  IMAGE backdrop(1440, 1080), sprite(64, 64), mask(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // 900 is 30 squared: pixels within radius 30 of (32,32) form a disc, white in the sprite
      // outside it and black in the mask inside it.
      bool in = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900;
      sprite.putpixel(x, y, in ? RGB(200, x * 3, y * 3) : WHITE);
      mask.putpixel(x, y, in ? BLACK : WHITE);
    }
  setbkmode(TRANSPARENT);
  settextcolor(WHITE);
  LOGFONT f;
  gettextstyle(&f);
  f.lfHeight = 27;
  f.lfWeight = 900;
  f.lfFaceName = "Arial";
  settextstyle(&f);
  for (auto _ : state) {
    cleardevice();
    putimage(0, 0, &backdrop);
    for (int i = 0; i < 169; ++i) {
      // A 13 x 13 grid at a 72-pixel pitch from (382,45); the last cell starts at x = 382 + 12*72
      // = 1246.
      int x = 382 + (i % 13) * 72, y = 45 + (i / 13) * 72;
      putimage(x, y, 64, 64, &mask, 0, 0, SRCERASE);
      putimage(x, y, 64, 64, &sprite, 0, 0, SRCINVERT);
    }
    for (int i = 0; i < 200; ++i) outtextxy(400 + (i % 13) * 72, 50 + (i / 13) * 60, std::to_string(i * 37));
    // Reading a pixel keeps the optimizer from discarding the frame's drawing.
    benchmark::DoNotOptimize(GetWorkingImage()->pixels()[0]);
  }
}
BENCHMARK(BM_ComposeFrame1460x1080)->Unit(benchmark::kMillisecond);

}  // namespace

