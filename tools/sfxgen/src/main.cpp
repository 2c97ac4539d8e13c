// sfxgen: renders every sound effect and music track of the game from content/sound/.
//
//   sfxgen --src content/sound --out <run folder> [--listing <listing.txt>]
//
// Writes sound/effects/NAME.ogg and sound/music/NAME.ogg (Ogg Vorbis) inside the run folder, and a listing of
// every file with its length, peak, RMS and loudness. The same sources always give the same bytes.
// Exit status 0 on success, 1 on a source or write error, 2 on bad arguments.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "listing.h"
#include "platform/files.h"
#include "source.h"
#include "synth.h"
#include "ogg.h"

namespace {

void usage() { std::fprintf(stderr, "usage: sfxgen --src <sound source folder> --out <run folder> [--listing <file>]\n"); }

void writeFileAtomic(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  if (!platform::writeFileAtomic(path.string(), bytes)) throw std::runtime_error(path.string() + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  std::string src, out, listing;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    if (a == "--src" && value(src)) continue;
    if (a == "--out" && value(out)) continue;
    if (a == "--listing" && value(listing)) continue;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    }
    std::fprintf(stderr, "sfxgen: unknown or incomplete argument: %s\n", a.c_str());
    usage();
    return 2;
  }
  if (src.empty() || out.empty()) {
    usage();
    return 2;
  }
  try {
    sfx::Sources sources = sfx::loadFolder(src);
    // Everything is rendered before the first file is written. Two threads share the work; each
    // file depends only on its own source, so the order of work does not change a byte.
    std::vector<sfx::Rendered> all(sources.effects.size() + sources.tracks.size());
    auto work = [&](size_t first) {
      for (size_t i = first; i < all.size(); i += 2)
        all[i] = i < sources.effects.size() ? sfx::renderEffect(sources.effects[i])
                                            : sfx::renderTrack(sources.tracks[i - sources.effects.size()]);
    };
    std::thread helper(work, 1);
    work(0);
    helper.join();
    // Music at a lower quality than effects: it plays under everything and is most of the bytes.
    for (auto& r : all) {
      const auto dir = std::filesystem::path(out) / "sound" / (r.music ? "music" : "effects");
      // An effect leads with 6 ms of silence: the codec spreads a sharp attack a few ms backwards,
      // which at the file's very first sample would be a click.
      std::vector<int16_t> samples = r.samples;
      if (!r.music) samples.insert(samples.begin(), 256, 0);
      writeFileAtomic(dir / (r.name + ".ogg"), sfx::encodeOgg(samples, sfx::kRate, r.music ? 0.1f : 0.6f, r.name));
      // The WAV an older build wrote would stand beside it.
      std::filesystem::remove(dir / (r.name + ".wav"));
    }
    if (!listing.empty()) writeFileAtomic(listing, sfx::listingText(all));
    std::printf("sfxgen: wrote %zu effects and %zu music tracks to %s/sound\n", sources.effects.size(),
                sources.tracks.size(), out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sfxgen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
