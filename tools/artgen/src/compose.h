// Turns picture recipes into finished pictures and masks.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "source.h"
#include "writers.h"

namespace art {

// A drawing routine used by "gen" layers: draws into one frame (already sized to the frame).
// frameIndex is the frame's position in its strip.
struct GenContext {
  const Source& src;
  const Where& where;
  const std::vector<std::string>& args;
  int frameIndex;
  // Colour by name or hex; palette entry; numeric argument with a default.
  Rgb col(const std::string& name) const { return src.colour(name, where); }
  Rgb pal(const std::string& palette, char c) const;
  int num(size_t i, int def) const;
  std::string str(size_t i, const std::string& def) const { return i < args.size() ? args[i] : def; }
  // Renders a grid with a palette, for routines that build on pixel grids.
  Canvas grid(const std::string& grid, const std::string& palette) const;
};

using Generator = std::function<void(Canvas&, const GenContext&)>;
std::map<std::string, Generator>& generators();

// Renders a grid layer (no position applied).
Canvas renderGrid(const Source& src, const Grid& g, const Palette& p, const Where& w);

struct Rendered {
  const PictureDef* def = nullptr;
  Canvas canvas;  // full strip, transparency kept
};

// Renders one picture. Throws SourceError.
Rendered renderPicture(const Source& src, const PictureDef& def);

// The files of one run: picture and mask bytes per relative path, in catalogue order.
struct Output {
  std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
  std::vector<Rendered> pictures;
};

// Renders every picture, builds masks (checking that pictures sharing a mask share one silhouette)
// and encodes all files. Throws SourceError or std::runtime_error.
Output renderAll(const Source& src);

// The picture as stored: transparent pixels white. And its mask: black where opaque, white elsewhere.
RgbImage flatten(const Canvas& c);
RgbImage maskOf(const Canvas& c);

}  // namespace art
