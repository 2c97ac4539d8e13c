// Sound through SDL_mixer: effects are chunks on mixer channels; music is our own mix of looping
// tracks fed through the mixer's music hook, so that two tracks can crossfade and a loop wraps on
// the exact sample.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace platform::audio {
namespace {

constexpr int kRate = 44100;      // the device runs at the rate of our files: no resampling
constexpr int kChannels = 24;     // effect channels: enough that effects never steal each other's
constexpr int kBufferFrames = 512;  // 11.6 ms per mix: the bound on an effect's start delay
constexpr int kSameEffectMax = 3;   // a fourth copy of one effect fades out the oldest
constexpr int kMinFadeMs = 20;

struct Track {
  std::vector<int16_t> pcm;  // mono, kRate
};

// One track playing in the music mix, with its gain moving linearly towards a target.
struct MusicVoice {
  std::shared_ptr<const Track> track;
  std::string name;
  size_t pos = 0;
  float gain = 0, target = 0, step = 0;  // step: gain change per frame
  bool live = false;
};

struct State {
  bool sdl = false;    // the audio subsystem is initialised
  bool open = false;   // the mixer has a device
  std::string dir;
  std::map<std::string, Mix_Chunk*> effects;
  std::set<std::string> warned;
  std::set<std::string> given;  // the effects init was given
  std::map<std::string, std::shared_ptr<const Track>> tracks;
  uint64_t seq = 0;
  uint64_t started[kChannels] = {};
  int musicVolume = 100, effectVolume = 100;
  bool muted = false;
  std::string current;
  // Shared with the mixing thread, under `lock`.
  std::mutex lock;
  MusicVoice voices[3];
  float masterGain = 1;  // what the music hook ramps towards
  float appliedGain = 1;
  std::atomic<uint64_t> frames{0};
};

State& state() {
  static State s;
  return s;
}

float musicGain(const State& s) { return s.muted ? 0.f : s.musicVolume / 100.f; }
int chunkVolume(const State& s) { return s.muted ? 0 : s.effectVolume * MIX_MAX_VOLUME / 100; }
int framesOf(int ms) { return std::max(1, ms * kRate / 1000); }

// Runs on the mixing thread before the effects are added: writes the music into the stream.
void mixMusic(void*, Uint8* stream, int len) {
  State& s = state();
  auto* out = reinterpret_cast<int16_t*>(stream);
  int frames = len / 4;  // 16-bit stereo
  s.frames += uint64_t(frames);
  std::lock_guard<std::mutex> g(s.lock);
  float from = s.appliedGain, to = s.masterGain;
  s.appliedGain = to;
  for (int f = 0; f < frames; ++f) {
    float sum = 0;
    for (auto& v : s.voices) {
      if (!v.live) continue;
      sum += v.track->pcm[v.pos] * v.gain;
      if (++v.pos == v.track->pcm.size()) v.pos = 0;  // the loop: last sample, then the first
      if (v.gain != v.target) {
        v.gain = v.gain < v.target ? std::min(v.target, v.gain + v.step) : std::max(v.target, v.gain - v.step);
        if (v.gain == 0 && v.target == 0) v.live = false;
      }
    }
    float x = sum * (from + (to - from) * f / frames);
    int16_t q = int16_t(std::clamp(x, -32768.f, 32767.f));
    out[2 * f] = q;
    out[2 * f + 1] = q;
  }
}

void applyVolumes(State& s) {
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.masterGain = musicGain(s);
  }
  if (s.open) Mix_Volume(-1, chunkVolume(s));
}

// A sound's file: the Ogg Vorbis the game ships, or a WAV where only that is there.
std::string soundFile(const std::string& dir, const char* kind, const std::string& name) {
  const std::string base = dir + "/sound/" + kind + "/" + name;
  if (access((base + ".ogg").c_str(), R_OK) != 0 && access((base + ".wav").c_str(), R_OK) == 0) return base + ".wav";
  return base + ".ogg";
}

// Reads a sound file's samples and their format: a WAV as it is, anything else (Ogg Vorbis) decoded
// by the mixer into the device's format.
bool readSamples(const std::string& path, SDL_AudioSpec& layout, std::vector<Uint8>& bytes, std::string& why) {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0) {
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &layout, &buf, &len)) {
      why = SDL_GetError();
      return false;
    }
    bytes.assign(buf, buf + len);
    SDL_FreeWAV(buf);
    return true;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_Chunk* c = Mix_QuerySpec(&freq, &format, &channels) ? Mix_LoadWAV(path.c_str()) : nullptr;
  if (!c) {
    why = Mix_GetError();
    return false;
  }
  layout.freq = freq, layout.format = format, layout.channels = Uint8(channels);
  bytes.assign(c->abuf, c->abuf + c->alen);
  Mix_FreeChunk(c);
  return true;
}

// Loads a track as 16-bit mono at kRate, converting whatever format it is.
std::shared_ptr<const Track> loadTrack(const std::string& path, std::string& why) {
  SDL_AudioSpec wav;  // the file's own sample format
  std::vector<Uint8> raw;
  if (!readSamples(path, wav, raw, why)) return nullptr;
  const Uint32 len = Uint32(raw.size());
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, kRate) < 0) {
    why = SDL_GetError();
    return nullptr;
  }
  std::vector<Uint8> work(size_t(len) * std::max(1, cvt.len_mult));
  std::memcpy(work.data(), raw.data(), len);
  cvt.buf = work.data();
  cvt.len = int(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    why = SDL_GetError();
    return nullptr;
  }
  auto t = std::make_shared<Track>();
  int bytes = cvt.needed ? cvt.len_cvt : int(len);
  t->pcm.resize(size_t(bytes) / 2);
  std::memcpy(t->pcm.data(), work.data(), t->pcm.size() * 2);
  if (t->pcm.empty()) {
    why = "no samples";
    return nullptr;
  }
  return t;
}

// Forgets tracks no voice plays any more (called with the lock held).
void dropIdleTracks(State& s) {
  for (auto& v : s.voices)
    if (!v.live) v.track.reset();
  for (auto it = s.tracks.begin(); it != s.tracks.end();)
    it = it->second.use_count() == 1 ? s.tracks.erase(it) : std::next(it);
}

void fadeAllOut(State& s, int fadeMs) {
  int frames = framesOf(std::max(fadeMs, kMinFadeMs));
  for (auto& v : s.voices)
    if (v.live) {
      float step = v.gain / frames;
      v.step = v.target == 0 ? std::max(v.step, step) : step;  // a faster fade already under way stays
      v.target = 0;
    }
}

}  // namespace

namespace {

// The sound libraries below SDL (ALSA above all) print their own complaints when there is no
// device; the player gets our one line instead. Standard error is set aside while a device opens.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool init(const std::string& dataDir, const std::vector<std::string>& effects) {
  State& s = state();
  if (s.sdl) return s.open;
  s.dir = dataDir;
  // The names the game may play, known even when there is no device to play them on.
  s.given = std::set<std::string>(effects.begin(), effects.end());
  int initialised;
  {
    QuietStderr quiet;
    initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
  }
  if (initialised != 0) {
    std::fprintf(stderr, "gloamreach: no sound (%s); playing silently\n", SDL_GetError());
    return false;
  }
  s.sdl = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    std::fprintf(stderr, "gloamreach: no sound device; playing silently\n");
    return false;
  }
  s.masterGain = s.appliedGain = musicGain(s);  // no ramp from an old volume at the start
  // The music hook is in place before the device starts, so mixedFrames counts from its first frame.
  Mix_HookMusic(mixMusic, nullptr);
  // No changes allowed: SDL converts to the device's own format, and we mix at our files' rate.
  int opened;
  {
    QuietStderr quiet;
    opened = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0);
  }
  if (opened != 0) {
    std::fprintf(stderr, "gloamreach: no sound device (%s); playing silently\n", Mix_GetError());
    Mix_HookMusic(nullptr, nullptr);
    return false;
  }
  s.open = true;
  Mix_AllocateChannels(kChannels);
  std::string missing;
  for (const std::string& name : effects) {
    const std::string path = soundFile(s.dir, "effects", name);
    if (Mix_Chunk* c = Mix_LoadWAV(path.c_str())) s.effects[name] = c;
    else missing += std::string(missing.empty() ? "" : ", ") + name;
  }
  if (!missing.empty())
    std::fprintf(stderr, "gloamreach: cannot load from %s/sound/effects/: %s (those stay silent)\n", std::filesystem::absolute(s.dir).lexically_normal().c_str(),
                 missing.c_str());
  applyVolumes(s);
  return true;
}

void shutdown() {
  State& s = state();
  if (s.open) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : s.effects) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  if (s.sdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.effects.clear();
  for (auto& v : s.voices) v = MusicVoice{};
  s.tracks.clear();
  s.current.clear();
  s.open = s.sdl = false;
  s.frames = 0;
}

bool active() { return state().open; }

void playEffect(const std::string& name) {
  State& s = state();
  auto it = s.effects.find(name);
  if (it == s.effects.end()) {
    if (!s.given.count(name) && s.warned.insert(name).second)
      std::fprintf(stderr, "gloamreach: no sound effect named %s\n", name.c_str());
    return;
  }
  if (!s.open || s.muted) return;
  // Many quick copies of one effect (steps while a key is held) would pile up: the oldest makes way.
  int same = 0, oldest = -1;
  for (int ch = 0; ch < kChannels; ++ch)
    if (Mix_Playing(ch) && Mix_FadingChannel(ch) != MIX_FADING_OUT && Mix_GetChunk(ch) == it->second) {
      ++same;
      if (oldest < 0 || s.started[ch] < s.started[oldest]) oldest = ch;
    }
  if (same >= kSameEffectMax) Mix_FadeOutChannel(oldest, kMinFadeMs);
  int ch = Mix_PlayChannel(-1, it->second, 0);
  if (ch < 0) {
    // Every channel busy: let the oldest sound fade rather than cut it, and skip this one.
    int old = 0;
    for (int c = 1; c < kChannels; ++c)
      if (s.started[c] < s.started[old]) old = c;
    Mix_FadeOutChannel(old, kMinFadeMs);
    return;
  }
  Mix_Volume(ch, chunkVolume(s));
  s.started[ch] = ++s.seq;
}

void playMusic(const std::string& name, int fadeMs) {
  State& s = state();
  if (!s.open) {
    s.current = name;
    return;
  }
  {
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& v : s.voices)
      if (v.live && v.name == name && v.target > 0) return;
    dropIdleTracks(s);
  }
  std::shared_ptr<const Track> track;
  auto it = s.tracks.find(name);
  if (it != s.tracks.end()) track = it->second;
  else {
    std::string why, path = soundFile(s.dir, "music", name);
    track = loadTrack(path, why);
    if (!track) {
      std::fprintf(stderr, "gloamreach: cannot load the music %s (%s)\n", std::filesystem::absolute(path).lexically_normal().c_str(), why.c_str());
      return;
    }
    s.tracks[name] = track;
  }
  std::lock_guard<std::mutex> g(s.lock);
  fadeAllOut(s, fadeMs);
  MusicVoice* slot = nullptr;
  for (auto& v : s.voices)
    if (!v.live && (!slot || slot->live)) slot = &v;
  if (!slot)  // three tracks at once: the quietest (already fading) makes way
    slot = &*std::min_element(std::begin(s.voices), std::end(s.voices),
                              [](const MusicVoice& a, const MusicVoice& b) { return a.gain < b.gain; });
  *slot = MusicVoice{track, name, 0, fadeMs > 0 ? 0.f : 1.f, 1.f, 1.f / framesOf(std::max(fadeMs, 1)), true};
  s.current = name;
}

void stopMusic(int fadeMs) {
  State& s = state();
  s.current.clear();
  if (!s.open) return;
  std::lock_guard<std::mutex> g(s.lock);
  fadeAllOut(s, fadeMs);
}

std::string currentMusic() { return state().current; }

void setMusicVolume(int volume) {
  state().musicVolume = std::clamp(volume, 0, 100);
  applyVolumes(state());
}
int musicVolume() { return state().musicVolume; }

void setEffectVolume(int volume) {
  state().effectVolume = std::clamp(volume, 0, 100);
  applyVolumes(state());
}
int effectVolume() { return state().effectVolume; }

void setMuted(bool m) {
  state().muted = m;
  applyVolumes(state());
}
bool muted() { return state().muted; }

uint64_t mixedFrames() { return state().frames.load(); }

}  // namespace platform::audio
