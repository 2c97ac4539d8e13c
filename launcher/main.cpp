// Gloamreach: the launcher in the terminal, then the game window and its frame loop.
#include <cstdio>
#include <iostream>

#include "app/app.h"
#include "app/verify.h"
#include "launcher/cmdline.h"
#include "launcher/launcher.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "tools/manifest/manifest.h"

int main(int argc, char** argv) {
  CommandLine options;
  if (int status = startFromCommandLine(argc, argv, options); status >= 0) return status;
  if (!options.verifyPath.empty()) return verifyRecordingFile(options.verifyPath, std::cout, std::cerr);
  // A damaged installation stops here, before the launcher and the window, saying which file.
  DataCheck data = checkData(".");
  if (!data.message.empty()) std::fprintf(stderr, "%s\n", data.message.c_str());
  if (!data.ok) return 1;
  LaunchChoice choice = options.skipsLauncher() ? launchWithSettings(readSettings(SETTING_FILE)) : runLauncher();
  // The launcher says its notice itself; started without it, it is said here.
  if (options.skipsLauncher() && !choice.notice.empty()) std::fprintf(stderr, "%s\n", choice.notice.c_str());
  AppConfig config;
  applyCommandLine(options, choice, WIDTH, HEIGHT, config.savePath);
  config.rate = HEIGHT / 480.0;
  config.font = choice.font;
  config.language = choice.language;
  config.debug = choice.debug;
  config.loadGame = choice.loadGame;
  config.sound = true;
  config.replayPath = options.replayPath;
  initgraph(WIDTH, HEIGHT, choice.debug ? 1 : 0);
  BeginBatchDraw();
  App app(config, platform::windowEvents());
  app.start();
  app.run();
  closegraph();
  return 0;
}
