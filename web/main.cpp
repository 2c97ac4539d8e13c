// Gloamreach in a browser page: the game as on the desktop, started with the saved settings (the
// page has no terminal for the launcher); the settings screen changes them in play.
#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "launcher/launcher.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/web.h"

int main() {
  LaunchSettings saved = readSettings(SETTING_FILE);
  // A first visit: the largest page size that fits the browser window, so nothing is scaled up.
  if (!std::filesystem::exists(SETTING_FILE)) {
    int w = 0, h = 0;
    platform::web::viewportSize(w, h);
    for (int r = 0; r < RESOLUTION_MAX; ++r)
      if (RESOLUTIONS[r][1] <= w && RESOLUTIONS[r][0] <= h) saved.resolution = r;
  }
  LaunchChoice choice = launchWithSettings(saved);
  if (!choice.notice.empty()) std::fprintf(stderr, "%s\n", choice.notice.c_str());
  AppConfig config;
  config.rate = HEIGHT / 480.0;
  config.font = choice.font;
  config.language = choice.language;
  config.debug = choice.debug;
  config.loadGame = choice.loadGame;
  config.sound = true;
#ifdef GLOAMREACH_WEB_THREADS
  // Threads: the hint searches on a worker while the page goes on drawing.
  config.hintThread = true;
#else
  // No threads: the hint searches between the page's frames.
  config.hintThread = false;
#endif
  for (int r = 0; r < RESOLUTION_MAX; ++r) {
    config.sizes.push_back({RESOLUTIONS[r][1], RESOLUTIONS[r][0]});
    if (RESOLUTIONS[r][1] == WIDTH && RESOLUTIONS[r][0] == HEIGHT) config.size = r;
  }
  config.rememberSettings = [](int language, int size, bool debug) {
    LaunchSettings s = readSettings(SETTING_FILE);
    s.language = language;
    s.resolution = size;
    s.debug = debug;
    return writeSettings(SETTING_FILE, s);
  };
  config.repeatDelay = choice.repeatDelay;
  config.rememberRepeatDelay = [](int delay) {
    LaunchSettings s = readSettings(SETTING_FILE);
    s.repeatDelay = delay;
    return writeSettings(SETTING_FILE, s);
  };
  initgraph(WIDTH, HEIGHT, 0);
  BeginBatchDraw();
  App app(config, platform::windowEvents());
  app.start();
  platform::web::started();
  app.run();
  closegraph();
  return 0;
}
