/*
 * Builds the plain-text listing as two tables, effects then music. Each table has a header row,
 * one row per file in input order and a total of the sizes, and every row is formatted into a
 * 160-byte buffer with snprintf before it is appended.
 */
#include "listing.h"

#include <algorithm>
#include <cstdio>

namespace sfx {

std::string listingText(const std::vector<Rendered>& all) {
  std::string s =
      "Gloamreach sounds: 16-bit mono WAV, 44100 Hz.\n"
      "Peak and RMS in dBFS over the whole file. Loudness: effects are levelled on their loudest\n"
      "50 ms (target -12 dBFS plus the effect's own level), music on its RMS (target -24 dBFS).\n"
      "Over music: an effect's loudness above the loudest track's, in dB.\n\n";
  char line[160];
  // The loudest music track's loudness is the reference for the "over music" column; with no music
  // it stays at -120.
  double musicLoud = -120;
  for (auto& r : all)
    if (r.music) musicLoud = std::max(musicLoud, r.loudDb);
  for (int music = 0; music < 2; ++music) {
    std::snprintf(line, sizeof line, "%-16s %9s %9s %9s %9s %9s%s\n", music ? "music" : "effect", "seconds", "peak",
                  "rms", "loudness", "KiB", music ? "" : "  over music");
    s += line;
    double bytes = 0;
    for (auto& r : all) {
      if (r.music != bool(music)) continue;
      double secs = double(r.samples.size()) / kRate;
      // Size as a 16-bit WAV: two bytes per sample plus a 44-byte header, e.g. 44100 samples give
      // 88244 bytes, 86.2 KiB.
      bytes += r.samples.size() * 2 + 44;
      std::snprintf(line, sizeof line, "%-16s %9.3f %9.1f %9.1f %9.1f %9.1f", r.name.c_str(), secs, r.peakDb, r.rmsDb,
                    r.loudDb, (r.samples.size() * 2 + 44) / 1024.0);
      s += line;
      if (!music) {
        std::snprintf(line, sizeof line, " %+11.1f", r.loudDb - musicLoud);
        s += line;
      }
      s += "\n";
    }
    // Width 49 puts the total under the KiB column: the 16-wide name plus five columns of one
    // space and nine characters.
    std::snprintf(line, sizeof line, "%-16s %49.1f\n\n", "total", bytes / 1024.0);
    s += line;
  }
  return s;
}

}  // namespace sfx
