#pragma once
// How each mode is opened, for the modes that open one another and for the app.
#include <deque>
#include <string>

#include "app/modes/mode.h"

namespace modes {

constexpr int PER_PAGE = 5;          // entries on a page of a menu
constexpr uint64_t REPEAT_MS = 150;  // a held direction steps again after this long

// The direction of a walking key: 0 left, 1 up, 2 right, 3 down; -1 for other keys.
int direction(int vk);
// Moves the highlight of a menu of n entries, five to a page: left and right turn pages, up and
// down step. The same rule for the equipment, tool and slot menus.
void menuMove(int d, int n, int& page, int& sel);
// Hides the dialog box.
void closeDialog(Host& host);
// Why a command cannot be given now, for the message line (empty when the rules give no reason).
text::Message refusal(const Permit& p);
// What a message event says: the tower's own text, or one of the game's by its id.
text::Message said(const Event& e);

std::unique_ptr<Mode> walk();
void startScene(Host& host, const std::string& file, bool fromRules);
// The doors at the front of pending that one step opened or shut swing, one after another.
void startDoors(Host& host, std::deque<Event>& pending);
void openMenu(Host& host, int panel, int n, int own, text::Message how);
void openManual(Host& host, int floor);
void openTeleport(Host& host, bool browsing);
// The teleport or map view's hint on the message line again (it is on top).
void refreshTeleportHint(Host& host);
void openShop(Host& host);
void openSlots(Host& host, bool saving, bool atStart = false);
// Started from the desktop with a last game: the starting load menu with Continue first (Space or
// Esc goes on with the last game, N starts a new one).
void openContinue(Host& host);
void openPause(Host& host);
void openDefeat(Host& host);
void openScore(Host& host);
bool startReplay(Host& host, const std::string& path);
void openSettings(Host& host);
// Fills the settings screen anew (after the window changed to or from full screen).
void refreshSettings(Host& host);

// New Game: the last game's autosave is set aside, then the opening plays.
void newGameOpening(Host& host);
// Sets the last game's autosave aside before a new game can replace it; false (said on the
// message line) when it could not be kept.
bool setAsideLastGame(Host& host);
// After setAsideLastGame failed: the starting load menu, with the reason.
void refuseNewGame(Host& host);

// The modes that a rule event opens: when the event at the front of pending opens one, it is
// opened and the event taken; false otherwise.
bool openForEvent(Host& host, std::deque<Event>& pending);

}  // namespace modes
