// The readable art sources: named colours, palettes, pixel grids and picture recipes.
//
// Files under content/art/ ending in ".art" are read in name order. Blocks:
//   colours ... end                 NAME RRGGBB per line
//   palette NAME [: PARENT] ... end  CHAR COLOUR per line (COLOUR a colour name or RRGGBB);
//                                   '.' is always transparent, '@' is the outline colour
//   grid NAME WxH [mirror] ... end  H rows of W characters; with "mirror" a row may give only the
//                                   left half, the right half is its mirror image
//   picture PATH WxH [frame FW] [mask own|none|alpha|PATH] [outline [COLOUR]] [scale N] ... end
//                                   one "frame" line per frame: layers separated by '|', each
//                                   either "GRID/PALETTE [at X Y] [flip] [flipv] [rot N] [dissolve N] [clip]"
//                                   or "gen NAME ARGS..." (a drawing routine of the tool)
//                                   "mask alpha" keeps transparency in the PNG's alpha channel
//                                   (the desktop icons; the game itself never loads these)
// A '#' at the start of a token begins a comment, except inside grid rows.
#pragma once
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Where {
  std::string file;
  int line = 0;
  std::string str() const { return file + ":" + std::to_string(line); }
};

struct Palette {
  std::string name;
  std::map<char, Rgb> colours;  // '.' is never present: it is transparent
  Where where;
};

struct Grid {
  std::string name;
  int w = 0, h = 0;
  std::vector<std::string> rows;  // full width after mirroring
  Where where;
};

struct Layer {
  bool isGen = false;
  std::string grid, palette;  // grid layer
  int x = 0, y = 0;
  bool flipH = false, flipV = false;
  int rot = 0;       // quarter turns clockwise
  int dissolve = 0;  // 0..16: pixels whose dither threshold is below this are removed
  bool clip = false; // paints only over pixels that earlier layers made opaque
  std::string gen;   // generator layer
  std::vector<std::string> args;
};

struct FrameDef {
  std::vector<Layer> layers;
  Where where;
};

enum class MaskMode { None, Own, Shared, Alpha };

struct PictureDef {
  std::string path;  // relative to the run folder, e.g. "enemy/slime0.bmp"
  int w = 0, h = 0, frameW = 0;
  MaskMode mask = MaskMode::None;
  std::string maskPath;  // for Own and Shared
  bool outline = false;
  std::optional<Rgb> outlineColour;
  int scale = 1;
  std::vector<FrameDef> frames;
  Where where;
};

class Source {
public:
  // Reads every *.art file of the folder (sorted by name). Throws SourceError.
  void loadFolder(const std::string& dir);
  // Parses one file's text (used by loadFolder and by tests).
  void parse(const std::string& text, const std::string& fileName);

  Rgb colour(const std::string& nameOrHex, const Where& w) const;
  const Palette& palette(const std::string& name, const Where& w) const;
  const Grid& grid(const std::string& name, const Where& w) const;
  bool hasColour(const std::string& name) const { return colours_.count(name) != 0; }
  bool hasPalette(const std::string& name) const { return palettes_.count(name) != 0; }

  const std::vector<PictureDef>& pictures() const { return pictures_; }

private:
  std::map<std::string, Rgb> colours_;
  std::map<std::string, Palette> palettes_;
  std::map<std::string, Grid> grids_;
  std::vector<PictureDef> pictures_;
};

// "own" mask name: the picture's path with "_x" put before the extension.
std::string ownMaskPath(const std::string& path);
// True for a safe relative output path inside one of the game's picture folders.
bool safeOutputPath(const std::string& path);

}  // namespace art
