#include "app/sound.h"

#include "rules/tower.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/sound_names.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/settings_folder.h"
#include "rules/printable.h"

namespace {

// The volumes, kept with the other settings.
std::string soundFile() { return platform::settingsFile("sound.ini"); }

}  // namespace

std::string trackFor(const World& w, bool opening, bool shop) {
  if (opening) return "title";
  // The ending: once the last fight's scene has begun (its flag is 2), and on the score card.
  const int last = w.tower ? w.tower->lastFightFlag : -1;
  if (w.gameEnd || (last >= 0 && w.flags[size_t(last)] == 2)) return "ending";
  if (shop) return "merchant";
  // The floors' music is the tower's: its zones say which track plays where.
  return w.tower ? w.tower->musicOf(w.floor, w.flags) : "";
}

void Sound::start(bool enabled) {
  // sound.ini: "music N", "effects N" (0-100) and "muted 0|1", one a line.
  std::ifstream in(soundFile());
  std::string key;
  int v;
  while (in >> key >> v) {
    if (v < 0 || v > 100) continue;
    if (key == "music") music_ = v;
    if (key == "effects") effects_ = v;
    if (key == "muted") muted_ = v != 0;
  }
  if (!enabled) return;
  on_ = true;
  platform::audio::init(".", std::vector<std::string>(std::begin(sounds::EFFECTS), std::end(sounds::EFFECTS)));
  platform::audio::setMusicVolume(music_);
  platform::audio::setEffectVolume(effects_);
  platform::audio::setMuted(muted_);
}

void Sound::stop() {
  if (on_) platform::audio::shutdown();
  on_ = false;
}

void Sound::effect(const char* name) {
  if (on_) platform::audio::playEffect(name);
}

void Sound::play(const Events& ev, const World& w) {
  if (!on_) return;
  for (const Event& e : ev) {
    switch (e.kind) {
      case Ev::Moved: effect("step"); break;
      case Ev::Bumped: effect("bump"); break;
      case Ev::Refused: effect("fight_refused"); break;
      // A fight that took a third or more of what the hero has left sounds heavy.
      case Ev::Fought: effect(e.b > 0 && e.b >= w.hero.hp / 3 ? "fight_heavy" : "fight_light"); break;
      case Ev::PickedUp:
        switch (e.a / 100) {
          case T_GEM: effect("pickup_gem"); break;
          case T_POTION: effect("pickup_potion"); break;
          case T_KEY: effect("pickup_key"); break;
          default: effect("pickup_item"); break;
        }
        break;
      case Ev::DoorOpened: effect(e.a >= T_RUNE_DOOR ? "rune_door" : "door_open"); break;
      case Ev::DoorClosed: effect("rune_door"); break;
      case Ev::Button: effect("button"); break;
      case Ev::Linked: effect("stair"); break;
      case Ev::Bought: effect("shop_buy"); break;
      case Ev::Teleported: effect("teleport"); break;
      case Ev::LevelUp: effect("level_up"); break;
      case Ev::Defeated: effect("defeat"); break;
      case Ev::ItemUsed: effect("menu_confirm"); break;
      default: break;
    }
  }
}

void Sound::follow(const World& w, bool opening, bool shop) {
  if (!on_) return;
  const std::string t = trackFor(w, opening, shop);
  if (platform::audio::currentMusic() == t) return;
  // A floor the tower gives no music is quiet.
  if (t.empty())
    platform::audio::stopMusic(1500);
  else
    platform::audio::playMusic(t, 1500);
}

bool Sound::toggleMute() {
  muted_ = !muted_;
  if (on_) platform::audio::setMuted(muted_);
  return remember();
}

bool Sound::setVolumes(int music, int effects) {
  music_ = std::clamp(music, 0, 100);
  effects_ = std::clamp(effects, 0, 100);
  if (on_) {
    platform::audio::setMusicVolume(music_);
    platform::audio::setEffectVolume(effects_);
  }
  return remember();
}

bool Sound::remember() const {
  std::ostringstream out;
  out << "music " << music_ << "\neffects " << effects_ << "\nmuted " << (muted_ ? 1 : 0) << "\n";
  if (platform::writeFileAtomic(soundFile(), out.str())) return true;
  std::fprintf(stderr, "gloamreach: could not write %s\n", shownPath(soundFile()).c_str());
  return false;
}
