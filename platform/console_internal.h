#pragma once
// Shared between the terminal's output side (console.cpp) and its input side (console_input.cpp).
#include <termios.h>

namespace platform::console_detail {

extern int inFd;
extern int outFd;
// True between consoleBegin and consoleEnd.
bool isActive();
// The raw mode of the session and the mode found at its start.
struct termios& rawMode();
struct termios& savedMode();
// The terminal's contents are no longer known (something else wrote to it): redraw all.
void forgetTerminalScreen();
// Turns mouse reports off and on again around line input.
void suspendMouse();
void resumeMouse();
// Forgets the screen model and a replaced output.
void resetOutput();

}  // namespace platform::console_detail
