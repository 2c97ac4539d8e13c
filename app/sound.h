#pragma once
// What the player hears: an effect for each thing that happens, and music that follows the tower.
#include <string>

#include "rules/step.h"
#include "rules/world.h"

class Sound {
 public:
  // Opens the sound device (or plays silently without one) and reads the remembered volumes.
  void start(bool enabled);
  void stop();
  // The effects of what a command did.
  void play(const Events& ev, const World& w);
  // One named effect (menus, scenes, saves, screenshots).
  void effect(const char* name);
  // The music for where the hero is and what is on screen.
  void follow(const World& w, bool opening, bool shop);
  // M: mutes or unmutes, and remembers it; false when sound.ini could not be written.
  bool toggleMute();
  bool muted() const { return muted_; }
  // Volumes 0-100 (clamped), applied at once and remembered; false when sound.ini could not be
  // written.
  bool setVolumes(int music, int effects);
  int musicVolume() const { return music_; }
  int effectVolume() const { return effects_; }

 private:
  bool remember() const;
  bool on_ = false;
  bool muted_ = false;
  int music_ = 100, effects_ = 100;
};

// The music track for a world: the title, the ending, the merchant's, else the tower's music zone
// of its floor (empty: none).
std::string trackFor(const World& w, bool opening, bool shop);
