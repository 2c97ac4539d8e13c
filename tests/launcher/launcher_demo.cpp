// Runs the launcher and reports what it hands over, on standard output and in launch-result.txt.
#include <cstdio>

#include "launcher/launcher.h"

int main() {
  LaunchChoice c = runLauncher();
  char line[512];
  std::snprintf(line, sizeof line, "height=%d width=%d font=%s language=%d debug=%d load=%d\n", HEIGHT,
                WIDTH, c.font.c_str(), c.language, c.debug ? 1 : 0,
                c.loadGame ? 1 : 0);
  std::fputs(line, stdout);
  if (FILE* f = std::fopen("launch-result.txt", "w")) {
    std::fputs(line, f);
    std::fclose(f);
  }
  return 0;
}
