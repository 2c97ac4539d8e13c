#pragma once
// Where the page sits in a window of any size: the largest size that fits with its aspect kept,
// centred, the rest a dark border. Pointer positions map back through the same fit.

namespace platform {

struct Fit {
  int x = 0, y = 0;  // the page's top-left corner in the window
  int w = 0, h = 0;  // its size in the window
  bool whole = true; // a whole multiple of the page (drawn pixel for pixel, no smoothing)
};

inline Fit fitPage(int pageW, int pageH, int winW, int winH) {
  Fit f;
  if (pageW <= 0 || pageH <= 0 || winW <= 0 || winH <= 0) return f;
  // The scale is the smaller of the two ratios, computed in integers so that a window of exactly
  // k times the page gives exactly k.
  if (static_cast<long long>(winW) * pageH <= static_cast<long long>(winH) * pageW) {
    f.w = winW;
    f.h = int(static_cast<long long>(winW) * pageH / pageW);
  } else {
    f.h = winH;
    f.w = int(static_cast<long long>(winH) * pageW / pageH);
  }
  f.x = (winW - f.w) / 2;
  f.y = (winH - f.h) / 2;
  f.whole = f.w % pageW == 0 && f.h % pageH == 0 && f.w / pageW == f.h / pageH;
  return f;
}

// The page pixel under window position (wx, wy); false on the border around the page.
inline bool toPage(const Fit& f, int pageW, int pageH, int wx, int wy, int& px, int& py) {
  if (f.w <= 0 || f.h <= 0 || wx < f.x || wy < f.y || wx >= f.x + f.w || wy >= f.y + f.h) return false;
  px = int(static_cast<long long>(wx - f.x) * pageW / f.w);
  py = int(static_cast<long long>(wy - f.y) * pageH / f.h);
  return true;
}

}  // namespace platform
