// A story scene: its lines one after another in the dialog box; Space shows the next, Esc the rest.
// A scene the rules started plays its effects through them, line by line.
#include <iostream>

#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "rules/files.h"
#include "rules/printable.h"

namespace modes {
namespace {

class SceneMode : public Mode {
 public:
  SceneMode(Scene scene, bool fromRules) : scene_(std::move(scene)), fromRules_(fromRules) {}
  ModeKind kind() const override { return ModeKind::Scene; }

  void key(Host& host, int vk, bool) override {
    if (vk != VK_SPACE && vk != VK_ESCAPE) return;
    if (vk == VK_ESCAPE) fast_ = true;
    host.sound().effect("scene_next");
    next(host);
  }
  void click(Host& host, bool left, int, int) override { host.tap(left ? VK_SPACE : VK_ESCAPE); }

  // Shows the next line (and, played fast or in debug mode, every line after it).
  void next(Host& host) {
    for (;;) {
      const int i = next_++;
      if (fromRules_) {
        // The scene's own effects happen before its line shows (the Chief rises, the board goes dark).
        for (const Event& e : host.stepRecorded(Command{Cmd::SceneLine, i + 1}))
          if (e.kind == Ev::HideBoard) host.ui().visible = e.b ? 1 : 0;
      }
      if (i >= int(scene_.lines.size())) return finish(host);
      const SceneLine& l = scene_.lines[i];
      Ui& ui = host.ui();
      ui.dialog.visible = true;
      ui.dialog.text = l.text;
      ui.dialog.message = text::Message();
      ui.dialog.character = l.character;
      ui.dialog.emotion = l.emotion;
      if (!host.config().debug && !fast_) return;
      host.show();
    }
  }

 private:
  void finish(Host& host) {
    const bool fromRules = fromRules_;
    host.ui().visible = 1;
    closeDialog(host);
    host.pop();  // this mode is gone from here on
    if (fromRules) host.command(Command{Cmd::SceneEnd});
  }

  Scene scene_;
  bool fromRules_;
  int next_ = 0;  // the next line to show (0-based)
  bool fast_ = false;
};

}  // namespace

void startScene(Host& host, const std::string& file, bool fromRules) {
  Scene scene;
  std::string bytes;
  if (!readFile(file, bytes)) {
    std::cerr << "gloamreach: the story file " << shownPath(file) << " is missing or cannot be read" << std::endl;
  } else {
    scene = readScene(bytes);
    if (!scene.error.empty())
      std::cerr << "gloamreach: " << shownPath(file) << ": " << printable(scene.error) << std::endl;
  }
  auto m = std::make_unique<SceneMode>(std::move(scene), fromRules);
  SceneMode& mode = *m;
  host.push(std::move(m));
  mode.next(host);
}

void closeDialog(Host& host) {
  host.ui().dialog.visible = false;
  host.ui().dialog.message = text::Message();
}

}  // namespace modes
