#include "listing.h"

#include <cstdio>

namespace sfx {

std::string listingText(const std::vector<Rendered>& all) {
  std::string s =
      "Gloamreach sounds: 16-bit mono WAV, 44100 Hz.\n"
      "Peak and RMS in dBFS over the whole file. Loudness: effects are levelled on their loudest\n"
      "50 ms (target -12 dBFS plus the effect's own level), music on its RMS (target -20 dBFS).\n\n";
  char line[160];
  for (int music = 0; music < 2; ++music) {
    std::snprintf(line, sizeof line, "%-16s %9s %9s %9s %9s %9s\n", music ? "music" : "effect", "seconds", "peak",
                  "rms", "loudness", "KiB");
    s += line;
    double bytes = 0;
    for (auto& r : all) {
      if (r.music != bool(music)) continue;
      double secs = double(r.samples.size()) / kRate;
      bytes += r.samples.size() * 2 + 44;
      std::snprintf(line, sizeof line, "%-16s %9.3f %9.1f %9.1f %9.1f %9.1f\n", r.name.c_str(), secs, r.peakDb,
                    r.rmsDb, r.loudDb, (r.samples.size() * 2 + 44) / 1024.0);
      s += line;
    }
    std::snprintf(line, sizeof line, "%-16s %49.1f\n\n", "total", bytes / 1024.0);
    s += line;
  }
  return s;
}

}  // namespace sfx
