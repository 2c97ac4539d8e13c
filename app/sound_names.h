#pragma once
// The game's sounds by name: the effects it plays and the music tracks that follow the tower, the
// stems of the files that tools/sfxgen makes under sound/. The platform plays what it is given.
namespace sounds {

// Every effect the game plays, by name: the stems of the files in sound/effects/.
inline constexpr const char* EFFECTS[] = {
    "step",          "bump",         "fight_light", "fight_heavy", "fight_refused", "pickup_gem",
    "pickup_potion", "pickup_key",   "pickup_item", "door_open",   "rune_door",     "button",
    "stair",         "teleport",     "shop_buy",    "level_up",    "defeat",        "scene_next",
    "menu_move",     "menu_confirm", "save_done",   "save_failed", "screenshot",
};

// Every music track, by name: the stems of the files in sound/music/. Each loops without a seam.
// Which floor theme plays where is the tower's choice (its "music" lines).
inline constexpr const char* MUSIC[] = {
    "title", "floor_prologue", "floor_lower", "floor_middle", "floor_upper", "merchant", "final_battle", "ending",
};

}  // namespace sounds
