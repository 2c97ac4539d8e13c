#pragma once
// Sound: effects and looping music, mixed on a background thread (SDL_mixer inside audio.cpp).
// Every call is safe at any time: before init, after shutdown and when there is no sound device,
// in which case the game plays silently.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

// Opens the sound device and loads the given effects from dataDir/sound/effects/<name>.wav (the
// caller names them; music is loaded by name when played); never fails hard: with no device (or
// the dummy driver) it prints one line on the error stream and plays silently. True when sound
// will be heard.
bool init(const std::string& dataDir, const std::vector<std::string>& effects);
// Stops all sound, frees every sound and closes the device; init may be called again afterwards.
void shutdown();
// True between a successful init and shutdown: sound is being mixed to a device.
bool active();
// Starts the named effect at once on a free channel, over whatever else plays; a name init was not
// given prints one line the first time and does nothing.
void playEffect(const std::string& name);
// Loops the named track, crossfading from the current music over fadeMs; the track already playing goes on undisturbed; an unloadable track prints one line and leaves the music as it was.
void playMusic(const std::string& name, int fadeMs = 1000);
// Fades the music out over fadeMs (at least 20 ms, so it never clicks).
void stopMusic(int fadeMs = 500);
// The track playing (or fading in), empty when none.
std::string currentMusic();
// Music volume 0..100 (clamped; 100 at start), applied smoothly to the playing track.
void setMusicVolume(int volume);
int musicVolume();
// Effect volume 0..100 (clamped; 100 at start), applied to playing and future effects.
void setEffectVolume(int volume);
int effectVolume();
// Mutes or unmutes everything; muted music keeps its place, muted effects are not started.
void setMuted(bool muted);
bool muted();
// Sample frames handed to the device since init (for measuring latency against the output).
uint64_t mixedFrames();

}  // namespace platform::audio
