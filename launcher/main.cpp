// Gloamreach: the launcher in the terminal, then the game window and its frame loop.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/app.h"
#include "app/known_climbs.h"
#include "app/towers.h"
#include "app/verify.h"
#include "datacheck/manifest.h"
#include "editor/editor.h"
#include "launcher/cmdline.h"
#include "launcher/launcher.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/settings_folder.h"
#include "text/message.h"

namespace {

// The tower editor in the game's window, in the saved settings' language and font.
int runTowerEditor(const CommandLine& options, const std::string& towerDir) {
  const LaunchChoice saved = launchWithSettings(readSettings(platform::settingsFile(SETTING_FILE)));
  editor::EditorConfig config;
  config.language = options.language >= 0 ? options.language : saved.language;
  config.font = saved.font;
  config.towerDir = options.editDir.empty() ? towerDir : options.editDir;
  config.autosaveDir = platform::settingsFile("editor-autosave");
  return editor::runEditor(config);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine options;
  if (int status = startFromCommandLine(argc, argv, options); status >= 0) return status;
  if (!options.speak.empty()) setenv("GLOAMREACH_LANG", options.speak.c_str(), 1);
  // --tower plays the tower in another folder; the game's own pictures and sounds stay.
  std::string towerDir = options.towerDir.empty() ? "." : options.towerDir;
  if (!options.verifyPath.empty())
    return verifyRecordingFile(options.verifyPath, std::cout, std::cerr, options.fromNewGame, towerDir);
  std::string settingsDir, playFolder;
  if (int status = enterPlayFolder(options, settingsDir, &playFolder); status >= 0) return status;
  platform::setSettingsFolder(settingsDir);
  if (int status = resolveLanguage(options); status >= 0) return status;
  // A damaged installation stops here, before the launcher and the window, saying which file.
  DataCheck data = checkData(".");
  if (!data.message.empty()) std::fprintf(stderr, "%s\n", data.message.c_str());
  if (!data.ok) return 1;
  // So does a recording that cannot be replayed, as --verify would refuse it.
  if (!options.replayPath.empty())
    if (int status = checkRecordingFile(options.replayPath, std::cerr, towerDir)) return status;
  // Without a display nothing can be played: said before the launcher asks for anything.
  if (!displayAvailable()) {
    tell(text::msg("cmdline.display_unreachable"));
    return 1;
  }
  if (options.edit) return runTowerEditor(options, towerDir);
  LaunchChoice choice = options.skipsLauncher() ? launchWithSettings(readSettings(platform::settingsFile(SETTING_FILE))) : runLauncher();
  // The launcher says its notice itself; started without it, it is said here.
  if (options.skipsLauncher() && !choice.notice.empty()) std::fprintf(stderr, "gloamreach: %s\n", choice.notice.c_str());
  // Edit Tower in the launcher opens the editor on the tower chosen there, as --edit DIR would: the
  // folder is handed over as a value, never through a shell.
  if (choice.edit)
    return runTowerEditor(options, options.towerDir.empty() && !choice.towerDir.empty() ? choice.towerDir : towerDir);
  // A tower chosen in the launcher is played as --tower plays it, among its own player files.
  if (options.towerDir.empty() && !choice.towerDir.empty()) {
    if (int status = enterTowerFolder(choice.towerDir, settingsDir); status >= 0) return status;
    platform::setSettingsFolder(settingsDir);
    towerDir = choice.towerDir;
  }
  AppConfig config;
  applyCommandLine(options, choice, WIDTH, HEIGHT, config.savePath);
  config.rate = HEIGHT / 480.0;
  config.font = choice.font;
  config.language = choice.language;
  config.debug = choice.debug;
  config.loadGame = choice.loadGame;
  config.sound = true;
  config.replayPath = options.replayPath;
  // The settings screen offers the launcher's window sizes and remembers its changes where the
  // launcher keeps them.
  for (int r = 0; r < RESOLUTION_MAX; ++r) {
    config.sizes.push_back({RESOLUTIONS[r][1], RESOLUTIONS[r][0]});
    if (RESOLUTIONS[r][1] == WIDTH && RESOLUTIONS[r][0] == HEIGHT) config.size = r;
  }
  // --lang and --size are for this run: they reach setting.ini only once changed on the screen.
  config.rememberSettings = [remembered = RememberedSettings(options, config.language, config.size)](
                                int language, int size, bool debug) mutable {
    LaunchSettings s = readSettings(platform::settingsFile(SETTING_FILE));
    remembered.apply(s, language, size, debug);
    return writeSettings(platform::settingsFile(SETTING_FILE), s);
  };
  // The settings screen lists the towers as the launcher does (its places named from the play
  // folder, since play may go on in another tower's folder) and remembers the one for the next start.
  config.towerDir = towerDir == "." ? "" : towerDir;
  config.findTowers = [playFolder] {
    std::vector<std::string> places;
    for (const std::string& p : towerPlaces()) places.push_back((std::filesystem::path(playFolder) / p).string());
    std::vector<TowerChoice> out;
    for (const TowerEntry& t : findTowers(places)) out.push_back({t.dir, t.name});
    return out;
  };
  config.rememberTower = [](const std::string& dir) {
    LaunchSettings s = readSettings(platform::settingsFile(SETTING_FILE));
    s.tower = dir;
    return writeSettings(platform::settingsFile(SETTING_FILE), s);
  };
  config.repeatDelay = choice.repeatDelay;
  config.rememberRepeatDelay = [](int delay) {
    LaunchSettings s = readSettings(platform::settingsFile(SETTING_FILE));
    s.repeatDelay = delay;
    return writeSettings(platform::settingsFile(SETTING_FILE), s);
  };
  // Started from the desktop (no terminal, no launcher): the last game is offered first.
  config.continueGame = choice.noTerminal;
  // The tower is read and checked as a whole before the window opens: a damaged tower stops
  // here with every problem named by file and line.
  TowerPtr tower = openTower(towerDir, ".", config.language, std::cerr);
  if (!tower) return 1;
  // The climbs the tower comes with are read while the window opens: the first hint finds them.
  preloadKnownClimbs(tower, text::towerLanguage(config.language));
  initgraph(WIDTH, HEIGHT, choice.debug ? 1 : 0);
  BeginBatchDraw();
  App app(config, platform::windowEvents());
  app.setTower(tower);
  app.start();
  app.run();
  closegraph();
  return 0;
}
