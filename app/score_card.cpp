// The score card: the finished climb is kept in the record of climbs, and the card says (and
// does) what comes next: a new game, the load menu, or quitting.
#include <algorithm>

#include "app/app.h"
#include "playerfiles/climbs.h"

namespace {
constexpr int VK_ESCAPE = 27;
}

void App::finishClimb() {
  const long moves = long(history_.recording().steps.size());
  ui.climbs = Ui::Climbs{};
  ui.climbs.moves = moves;
  ui.climbs.kept = playerfiles::recordClimb(world.hero.hp, moves, writeRecording(history_.recording()));
  for (const playerfiles::Climb& c : playerfiles::readClimbs()) {
    ++ui.climbs.finished;
    ui.climbs.bestHp = std::max(ui.climbs.bestHp, c.hp);
  }
}

void App::scoreKey(int vk) {
  if (vk == 'N') {
    ui.score = false;
    pop();
    newGameOpening();
  } else if (vk == 'L') {
    openSlots(false);
  } else if (vk == VK_ESCAPE) {
    quit_ = true;
  }
}
