// Doors swinging: the doors one step opened or shut swing one after another, three frames each;
// input waits until they are done.
#include "app/app.h"
#include "app/modes/modes.h"

namespace modes {
namespace {

constexpr uint64_t DOOR_FRAME_MS = 50;

class Doors : public Mode {
 public:
  struct Door {
    int f, x, y, kind;
    bool opening, vanish;
  };
  explicit Doors(std::vector<Door> doors) : doors_(std::move(doors)) {}
  ModeKind kind() const override { return ModeKind::Doors; }
  bool holdsInput() const override { return true; }
  bool busy(Host&) override { return true; }
  uint64_t deadline(Host&) override { return due_; }
  void onDeadline(Host& host, uint64_t now) override {
    if (now >= due_) frame(host, now);
  }

  void frame(Host& host, uint64_t now) {
    if (frame_ == 3) {
      frame_ = 0;
      ++door_;
    }
    std::vector<DoorFrame>& shown = host.ui().doors;
    shown.clear();
    if (door_ >= int(doors_.size())) return host.pop();
    ++frame_;
    for (int k = 0; k < int(doors_.size()); ++k) {
      const Door& d = doors_[size_t(k)];
      if (k < door_) {
        // A gate that has swung open stays drawn open until the whole gate is gone.
        if (!d.vanish) shown.push_back({d.f, d.x, d.y, d.kind, 3});
      } else if (k == door_) {
        shown.push_back({d.f, d.x, d.y, d.kind, d.opening ? frame_ : 3 - frame_});
      } else if (d.opening) {
        shown.push_back({d.f, d.x, d.y, d.kind, 0});
      }
    }
    due_ = now + DOOR_FRAME_MS;
  }

 private:
  std::vector<Door> doors_;
  int door_ = 0, frame_ = 0;
  uint64_t due_ = 0;
};

}  // namespace

void startDoors(Host& host, std::deque<Event>& pending) {
  // One group: the doors that the same step opened or shut, in order.
  std::vector<Doors::Door> doors;
  while (!pending.empty() && (pending.front().kind == Ev::DoorOpened || pending.front().kind == Ev::DoorClosed)) {
    const Event& e = pending.front();
    doors.push_back({e.f, e.x, e.y, e.a, e.kind == Ev::DoorOpened, e.kind == Ev::DoorClosed || e.b == 1});
    pending.pop_front();
  }
  auto m = std::make_unique<Doors>(std::move(doors));
  Doors& mode = *m;
  host.push(std::move(m));
  mode.frame(host, host.now());
}

}  // namespace modes
