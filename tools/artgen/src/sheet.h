// The contact sheet: every picture with its file name, size, frames and mask, plus mock-ups of the
// game screen built from the pictures, for reviewing the artwork at a glance.
#pragma once
#include <string>

#include "compose.h"

namespace art {

RgbImage contactSheet(const Output& out);
// Draws text with the built-in 5x7 pixel font (upper case only; lower case is shown as upper case).
void drawText(Canvas& c, int x, int y, const std::string& text, Rgb col, int scale = 1);
int textWidth(const std::string& text, int scale = 1);

}  // namespace art
