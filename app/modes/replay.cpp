// A recording played in the window: its steps at a pace the player sets, paused, stepped, and
// taken over with Enter. The replay never writes a file.
#include <iostream>

#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "rules/files.h"
#include "rules/printable.h"

namespace modes {
namespace {

class Replay : public Mode {
 public:
  Replay(Recording rec, uint64_t due) : rec_(std::move(rec)), due_(due) {}
  ModeKind kind() const override { return ModeKind::Replay; }
  bool rawKeys() const override { return true; }
  bool busy(Host&) override { return !paused_; }
  uint64_t deadline(Host&) override { return paused_ ? platform::NO_DEADLINE : due_; }
  void onDeadline(Host& host, uint64_t now) override {
    if (paused_ || now < due_) return;
    due_ = now + ms_;
    next(host);
  }
  void click(Host& host, bool left, int, int) override {
    if (left) host.tap(VK_SPACE);
  }

  void key(Host& host, int vk, bool) override {
    if (vk == VK_SPACE) {
      paused_ = !paused_;
      due_ = host.now() + ms_;
    } else if (vk == VK_RIGHT || vk == 'D') {
      paused_ = true;
      next(host);
    } else if (vk == 187 || vk == 107 || vk == 'F') {
      ms_ = std::max<uint64_t>(ms_ / 2, 10);
    } else if (vk == 189 || vk == 109 || vk == 'S') {
      ms_ = std::min<uint64_t>(ms_ * 2, 2000);
    } else if (vk == VK_RETURN) {
      // The player takes over once no scene is under way; the recording goes on from the replay.
      if (!host.world().scene.empty() || host.ui().score) return;
      host.pop();
      host.ui().info = dstring("It's your game now: the recording goes on from here.", "现在由你来玩：录像从这里继续")
                           .in(host.ui().language);
    }
  }

 private:
  void stop(Host& host, const dstring& why) {
    paused_ = true;
    host.ui().info = why.in(host.ui().language);
  }
  void next(Host& host);
  void show(Host& host, const Recording::Step& s, const Events& ev);

  Recording rec_;
  size_t at_ = 0;  // the next step
  bool paused_ = false;
  uint64_t ms_ = 150, due_ = 0;
  Scene scene_;  // the scene the replay is in, for its lines
};

void Replay::next(Host& host) {
  World& w = host.world();
  if (at_ >= rec_.steps.size())
    return stop(host, dstring("The replay is over: press Enter to take over.", "回放结束：按回车接手"));
  const Recording::Step s = rec_.steps[at_];
  if (!allowed(w, s.command)) {
    const std::string n = std::to_string(at_ + 1);
    return stop(host, dstring("The replay stops at step " + n + ": the rules don't allow it.",
                              "回放在第 " + n + " 步停止：规则不允许"));
  }
  ++at_;
  if (s.command.kind == Cmd::Move) host.ui().info = "";
  // The replay never writes a file: the player's quick save stays as it was.
  const Events ev = step(w, s.command);
  host.history().add(s.command, w);
  host.sound().play(ev, w);
  show(host, s, ev);
  if (hashWorld(w) != s.check) {
    const std::string n = std::to_string(at_);
    stop(host,
         dstring("The replay stops matching its recording at step " + n + ".", "回放在第 " + n + " 步与录像不符"));
  }
}

void Replay::show(Host& host, const Recording::Step& s, const Events& ev) {
  Ui& ui = host.ui();
  for (const Event& e : ev) {
    if (e.kind == Ev::Message) ui.info = e.msg.in(ui.language);
    if (e.kind == Ev::HideBoard) ui.visible = e.b ? 1 : 0;
    if (e.kind == Ev::Scene) {
      std::string bytes;
      scene_ = readFile(e.text, bytes) ? readScene(bytes) : Scene{};
    }
    if (e.kind == Ev::ScoreCard) ui.score = true;
  }
  // A scene's lines show as the recording reaches them.
  if (s.command.kind == Cmd::SceneLine && s.command.a >= 1 && s.command.a <= int(scene_.lines.size())) {
    const SceneLine& l = scene_.lines[size_t(s.command.a - 1)];
    ui.dialog.visible = true;
    ui.dialog.text = l.text;
    ui.dialog.character = l.character;
    ui.dialog.emotion = l.emotion;
  }
  if (s.command.kind == Cmd::SceneEnd) closeDialog(host);
}

}  // namespace

bool startReplay(Host& host, const std::string& path) {
  std::string text, why;
  Recording rec;
  if (!readFile(path, text))
    why = "cannot be read";
  else
    why = readRecording(text, rec);
  if (why.empty() && rec.tower != host.tower()->identity) why = "it was recorded on a different tower";
  World start;
  if (why.empty()) startOf(rec, host.tower(), start, why);
  Ui& ui = host.ui();
  if (!why.empty()) {
    std::cerr << "gloamreach: " << shownPath(path) << ": " << printable(why) << std::endl;
    ui.info = dstring("This recording can't be replayed: " + why, "无法回放这段录像：" + why).in(ui.language);
    return false;
  }
  host.world() = start;
  host.history().begin(start, rec.tower, rec.language, rec.startSave);
  open<Replay>(host, std::move(rec), host.now() + 150);
  ui.info = dstring("Replay: Space pauses, Right steps, +/- set the speed, Enter takes over.",
                    "回放：空格暂停，→ 单步，+/- 调速，回车接手")
                .in(ui.language);
  return true;
}

}  // namespace modes
