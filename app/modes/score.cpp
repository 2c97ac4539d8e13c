// The score card at the end of the climb: the finished climb is kept in the record of climbs, and
// the card says (and does) what comes next: a new game, the load menu, or quitting.
#include <algorithm>

#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "playerfiles/climbs.h"

namespace modes {
namespace {

class Score : public Mode {
 public:
  ModeKind kind() const override { return ModeKind::Score; }
  // N, L and Esc are the card's own, whatever the player's controls give those keys.
  bool rawKeys() const override { return true; }

  void key(Host& host, int vk, bool) override {
    if (vk == 'N') {
      host.ui().score = false;
      host.pop();
      newGameOpening(host);
    } else if (vk == 'L') {
      openSlots(host, false);
    } else if (vk == VK_ESCAPE) {
      host.quit();
    }
  }
};

// Keeps the finished climb with its recording, and counts the climbs so far for the card.
void finishClimb(Host& host) {
  Ui::Climbs& c = host.ui().climbs;
  const History& history = host.history();
  const long moves = long(history.recording().steps.size());
  c = Ui::Climbs{};
  c.moves = moves;
  c.kept = playerfiles::recordClimb(host.world().hero.hp, moves, writeRecording(history.recording()));
  for (const playerfiles::Climb& climb : playerfiles::readClimbs()) {
    ++c.finished;
    c.bestHp = std::max(c.bestHp, climb.hp);
  }
}

}  // namespace

void openScore(Host& host) {
  open<Score>(host);
  host.ui().score = true;
  finishClimb(host);
}

}  // namespace modes
