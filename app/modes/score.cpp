// The score card at the end of the climb; it stays until the game is closed.
#include "app/app.h"
#include "app/modes/modes.h"

namespace modes {
namespace {

class Score : public Mode {
 public:
  ModeKind kind() const override { return ModeKind::Score; }
};

}  // namespace

void openScore(Host& host) {
  open<Score>(host);
  host.ui().score = true;
}

}  // namespace modes
