// What the modes share, and which rule event opens which mode.
#include "app/modes/modes.h"

#include <algorithm>

#include "app/app.h"
#include "app/keys.h"

namespace modes {

int direction(int vk) {
  switch (vk) {
    case 'A':
    case VK_LEFT: return 0;
    case 'W':
    case VK_UP: return 1;
    case 'D':
    case VK_RIGHT: return 2;
    case 'S':
    case VK_DOWN: return 3;
    default: return -1;
  }
}

void menuMove(int d, int n, int& page, int& sel) {
  // Integer division counts the pages, e.g. 12 entries give (11)/5+1 = 3 pages.
  const int pages = (n - 1) / PER_PAGE + 1;
  switch (d) {
    case 0:
      // Left keeps the place on the page and goes one page back, e.g. sel 7 on page 1 becomes sel
      // 2 on page 0.
      if (page > 0) --page, sel -= PER_PAGE;
      break;
    case 2:
      // Right clamps to the last entry when the next page is short: with 12 entries, sel 6 becomes
      // min(11, 11) = 11.
      if (page < pages - 1) ++page, sel = std::min(sel + PER_PAGE, n - 1);
      break;
    case 1:
      // Stepping up off the top of a page turns back a page: sel 5 becomes 4, and 4 % 5 == 4 moves
      // page to 0.
      if (sel > 0 && --sel % PER_PAGE == PER_PAGE - 1) --page;
      break;
    case 3:
      if (sel < n - 1 && ++sel % PER_PAGE == 0) ++page;
      break;
  }
}

text::Message refusal(const Permit& p) {
  return p.id.empty() ? text::Message() : text::msg(p.id);
}

text::Message said(const Event& e) {
  if (e.say.empty()) return text::Message::both(e.msg.en, e.msg.cn);
  return text::msgBoth(e.say, e.args);
}

bool openForEvent(Host& host, std::deque<Event>& pending) {
  // A copy, since the pop_front calls below would leave a reference to the front dangling.
  const Event e = pending.front();
  switch (e.kind) {
    case Ev::DoorOpened:
    // Door events stay in pending; startDoors takes them from the front itself.
    case Ev::DoorClosed: startDoors(host, pending); return true;
    case Ev::Scene:
      pending.pop_front();
      startScene(host, e.text, true);
      return true;
    case Ev::Shop:
      pending.pop_front();
      openShop(host);
      return true;
    case Ev::Defeated:
      pending.pop_front();
      openDefeat(host);
      return true;
    case Ev::ScoreCard:
      pending.pop_front();
      openScore(host);
      return true;
    default: return false;
  }
}

}  // namespace modes
