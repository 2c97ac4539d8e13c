/*
 * Reads the art sources into named colours, palettes, grids and picture definitions held by
 * Source, and reports any malformed line as a SourceError that starts with "file:line: ".
 * loadFolder gathers the .art files in sorted order and passes each one's text to parse. parse
 * walks the lines block by block: it splits each block header into tokens and reads the block's
 * body until an "end" line. Palette parents and colour names are looked up while parsing, so they
 * must come from an earlier block or an earlier file. Layers keep their grid and palette names
 * unresolved, for later lookups through grid and palette.
 */
#include "source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace art {
namespace {

// Splits on whitespace and stops at the first token that starts with '#', so "a #b c" gives {"a"}.
// A '#' inside a token, as in "a#b", stays part of that token.
std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) {
    if (t[0] == '#') break;
    out.push_back(t);
  }
  return out;
}

// Strips spaces, tabs and carriage returns at both ends, so a CRLF line loses its '\r'; an
// all-blank line gives "" instead of a substr over npos.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Every parse error goes through here, so each message carries the file and 1-based line it came
// from.
[[noreturn]] void fail(const Where& w, const std::string& msg) { throw SourceError(w.str() + ": " + msg); }

// The whole string must be consumed: for "12a", used is 2 of 3 and it fails. The invalid_argument
// and out_of_range that stoi throws are both logic_errors and become SourceErrors.
int toInt(const std::string& s, const Where& w) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    if (used != s.size()) fail(w, "not a number: " + s);
    return v;
  } catch (const std::logic_error&) {
    fail(w, "not a number: " + s);
  }
}

// Splits at the first 'x': "16x24" gives 16 and 24, while "16x" fails because the empty right side
// is not a number; each side must be 1..4096.
void parseSize(const std::string& s, int& w, int& h, const Where& where) {
  size_t x = s.find('x');
  if (x == std::string::npos) fail(where, "size must look like WxH: " + s);
  w = toInt(s.substr(0, x), where);
  h = toInt(s.substr(x + 1), where);
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) fail(where, "size out of range: " + s);
}

// Exactly six hex digits; the cast to unsigned char keeps isxdigit defined for bytes above 127.
bool isHex(const std::string& s) {
  return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit((unsigned char)c); });
}

// Expects isHex to have passed; the top byte is red, so "1A2B3C" gives r 0x1A, g 0x2B, b 0x3C.
Rgb parseHex(const std::string& s) {
  auto v = std::stoul(s, nullptr, 16);
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// "gen NAME" keeps every later token as args unchecked; otherwise the first token must be
// GRID/PALETTE split at its first slash, both parts non-empty, followed by options in any order.
Layer parseLayer(const std::string& text, const Where& w) {
  auto t = tokens(text);
  if (t.empty()) fail(w, "empty layer");
  Layer l;
  if (t[0] == "gen") {
    if (t.size() < 2) fail(w, "gen needs a routine name");
    l.isGen = true;
    l.gen = t[1];
    l.args.assign(t.begin() + 2, t.end());
    return l;
  }
  size_t slash = t[0].find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == t[0].size())
    fail(w, "layer must be GRID/PALETTE or gen NAME: " + t[0]);
  l.grid = t[0].substr(0, slash);
  l.palette = t[0].substr(slash + 1);
  for (size_t i = 1; i < t.size(); ++i) {
    // Checks that n values follow option i: for {"g/p", "at", "3"}, need(2) at i = 1 fails because
    // 1 + 2 equals the size 3.
    auto need = [&](size_t n) {
      if (i + n >= t.size()) fail(w, "missing value after " + t[i]);
    };
    if (t[i] == "at") {
      need(2);
      l.x = toInt(t[i + 1], w);
      l.y = toInt(t[i + 2], w);
      i += 2;
    } else if (t[i] == "flip") {
      l.flipH = true;
    } else if (t[i] == "clip") {
      l.clip = true;
    } else if (t[i] == "flipv") {
      l.flipV = true;
    } else if (t[i] == "rot") {
      need(1);
      // The value is in degrees and is divided by 90 with integer division, so 90 gives 1 quarter
      // turn, 270 gives 3 and 45 gives 0.
      l.rot = toInt(t[++i], w) / 90;
    } else if (t[i] == "dissolve") {
      need(1);
      // Out-of-range amounts are clamped without an error: 20 becomes 16 and -3 becomes 0.
      l.dissolve = std::clamp(toInt(t[++i], w), 0, 16);
    } else {
      fail(w, "unknown layer option: " + t[i]);
    }
  }
  return l;
}

}  // namespace

// "enemy/slime0.bmp" becomes "enemy/slime0_x.bmp"; with no dot, or a dot only in a folder name
// such as "a.b/c", "_x" is appended to the end.
std::string ownMaskPath(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_x";
  return path.substr(0, dot) + "_x" + path.substr(dot);
}

// The path must start with one of the listed folders and name a single file directly inside it;
// that name must not start with '.', must end in .bmp or .png with something before the extension,
// and may hold only letters, digits, '_', '-' and '.'. So "enemy/../x.bmp" fails on its second
// slash.
bool safeOutputPath(const std::string& path) {
  static const char* dirs[] = {"asset/", "emotion/", "character/", "tier/", "enemy/", "item/", "cg/", "icon/"};
  bool inDir = false;
  for (auto d : dirs)
    if (path.rfind(d, 0) == 0) inDir = true;
  if (!inDir) return false;
  // Every listed prefix ends in its only slash, so the first '/' is the end of the matched folder.
  std::string name = path.substr(path.find('/') + 1);
  if (name.empty() || name.find('/') != std::string::npos) return false;
  if (name[0] == '.') return false;
  bool ext = name.size() > 4 && (name.ends_with(".bmp") || name.ends_with(".png"));
  return ext && std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum((unsigned char)c) || c == '_' || c == '-' || c == '.';
         });
}

// Sorting fixes the order in which files are parsed, which matters because colour and palette
// names must already be defined when a later block uses them.
void Source::loadFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw SourceError("art source folder not found: " + dir);
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".art") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // Checked after filtering, so a folder holding only other files is refused too.
  if (files.empty()) throw SourceError("no .art files in " + dir);
  for (auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) throw SourceError("cannot read " + f.string());
    std::stringstream ss;
    ss << in.rdbuf();
    parse(ss.str(), f.filename().string());
  }
}

// Collects the lines first, so blocks can step through them by index; i always points at the next
// unread line, and where turns a 0-based index into a 1-based line number.
void Source::parse(const std::string& text, const std::string& fileName) {
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
  }
  size_t i = 0;
  auto where = [&](size_t k) { return Where{fileName, int(k) + 1}; };
  while (i < lines.size()) {
    auto t = tokens(lines[i]);
    // Errors about the block as a whole, such as a missing end, point at the header line.
    Where w = where(i);
    ++i;
    if (t.empty()) continue;
    if (t[0] == "colours") {
      for (;; ++i) {
        if (i >= lines.size()) fail(w, "colours block without end");
        auto c = tokens(lines[i]);
        if (c.empty()) continue;
        if (c[0] == "end") { ++i; break; }
        if (c.size() != 2 || !isHex(c[1])) fail(where(i), "expected NAME RRGGBB");
        // A name defined again overwrites the earlier colour.
        colours_[c[0]] = parseHex(c[1]);
      }
    } else if (t[0] == "palette") {
      // The colon must be a separate token: "palette skin : base".
      if (t.size() != 2 && !(t.size() == 4 && t[2] == ":")) fail(w, "expected: palette NAME [: PARENT]");
      Palette p;
      p.name = t[1];
      p.where = w;
      // Copies the parent's colours now, so the parent must be defined before this block, and the
      // child's own lines then override single characters.
      if (t.size() == 4) p.colours = palette(t[3], w).colours;
      for (;; ++i) {
        if (i >= lines.size()) fail(w, "palette block without end");
        auto c = tokens(lines[i]);
        if (c.empty()) continue;
        if (c[0] == "end") { ++i; break; }
        if (c.size() != 2 || c[0].size() != 1) fail(where(i), "expected CHAR COLOUR");
        if (c[0] == ".") fail(where(i), "'.' is always transparent");
        // Colour names resolve at this point, so the colours block must come first.
        p.colours[c[0][0]] = colour(c[1], where(i));
      }
      // A second palette with the same name replaces the first without an error, unlike pictures.
      palettes_[p.name] = p;
    } else if (t[0] == "grid") {
      if (t.size() < 3 || t.size() > 4 || (t.size() == 4 && t[3] != "mirror"))
        fail(w, "expected: grid NAME WxH [mirror]");
      Grid g;
      g.name = t[1];
      g.where = w;
      parseSize(t[2], g.w, g.h, w);
      bool mirror = t.size() == 4;
      // For width 5, half is 3; for width 4, half is 2.
      int half = (g.w + 1) / 2;
      for (;; ++i) {
        if (i >= lines.size()) fail(w, "grid block without end");
        // Rows are trimmed instead of tokenised, so '#' is an ordinary cell character here.
        std::string row = trim(lines[i]);
        if (row == "end") { ++i; break; }
        if (row.empty()) continue;
        if (row.find_first_of(" \t") != std::string::npos) fail(where(i), "grid rows may not hold blanks");
        // A half row is extended by its reverse, skipping the middle column when the width is odd:
        // width 5 turns "abc" into "abcba", width 4 turns "ab" into "abba". Full-width rows are
        // still accepted.
        if (mirror && int(row.size()) == half) {
          std::string right(row.rbegin() + (g.w % 2), row.rend());
          row += right;
        }
        if (int(row.size()) != g.w)
          fail(where(i), "grid row has " + std::to_string(row.size()) + " characters, expected " +
                             std::to_string(g.w) + (mirror ? " or " + std::to_string(half) : ""));
        g.rows.push_back(row);
      }
      // The row count must match the declared height exactly.
      if (int(g.rows.size()) != g.h)
        fail(w, "grid " + g.name + " has " + std::to_string(g.rows.size()) + " rows, expected " + std::to_string(g.h));
      grids_[g.name] = g;
    } else if (t[0] == "picture") {
      if (t.size() < 3) fail(w, "expected: picture PATH WxH [options]");
      PictureDef p;
      p.path = t[1];
      p.where = w;
      if (!safeOutputPath(p.path)) fail(w, "picture path must be FOLDER/NAME.bmp|png in a game folder: " + p.path);
      parseSize(t[2], p.w, p.h, w);
      // With no frame option, the whole width is one frame.
      p.frameW = p.w;
      for (size_t k = 3; k < t.size(); ++k) {
        // Returns the option's value and moves k past it.
        auto need = [&]() {
          if (k + 1 >= t.size()) fail(w, "missing value after " + t[k]);
          return t[++k];
        };
        if (t[k] == "frame") {
          p.frameW = toInt(need(), w);
        } else if (t[k] == "mask") {
          std::string m = need();
          if (m == "none") {
            p.mask = MaskMode::None;
          } else if (m == "alpha") {
            if (!p.path.ends_with(".png")) fail(w, "mask alpha needs a .png picture: " + p.path);
            p.mask = MaskMode::Alpha;
          } else if (m == "own") {
            p.mask = MaskMode::Own;
            p.maskPath = ownMaskPath(p.path);
          } else {
            if (!safeOutputPath(m)) fail(w, "bad mask path: " + m);
            p.mask = MaskMode::Shared;
            p.maskPath = m;
          }
        } else if (t[k] == "outline") {
          p.outline = true;
          // The colour is optional: the next token is taken only if it is hex or a known colour
          // name; otherwise it is read as the next option and outlineColour stays empty.
          if (k + 1 < t.size() && (isHex(t[k + 1]) || hasColour(t[k + 1]))) p.outlineColour = colour(t[++k], w);
        } else if (t[k] == "scale") {
          p.scale = toInt(need(), w);
          if (p.scale < 1 || p.scale > 8) fail(w, "scale must be 1..8");
        } else {
          fail(w, "unknown picture option: " + t[k]);
        }
      }
      // The frameW <= 0 test comes first so the modulus never divides by zero; width 64 with frame
      // 16 means 4 frames.
      if (p.frameW <= 0 || p.w % p.frameW != 0) fail(w, "width must be a multiple of the frame width");
      if (p.frameW % p.scale != 0 || p.h % p.scale != 0) fail(w, "size must be a multiple of the scale");
      for (;; ++i) {
        if (i >= lines.size()) fail(w, "picture block without end");
        auto c = tokens(lines[i]);
        if (c.empty()) continue;
        if (c[0] == "end") { ++i; break; }
        if (c[0] != "frame") fail(where(i), "expected a frame line or end");
        // The trimmed line starts with the "frame" token, so skipping 5 characters leaves the
        // layers; only a " #" ends them, so a '#' glued to a layer word stays in that layer's
        // text, where tokens drops it.
        std::string rest = trim(lines[i]).substr(5);
        size_t hash = rest.find(" #");
        if (hash != std::string::npos) rest = rest.substr(0, hash);
        FrameDef f;
        f.where = where(i);
        std::stringstream ss(rest);
        std::string part;
        while (std::getline(ss, part, '|')) f.layers.push_back(parseLayer(part, where(i)));
        if (f.layers.empty()) fail(where(i), "frame without layers");
        p.frames.push_back(f);
      }
      // There must be exactly one frame line per frame of the width.
      if (int(p.frames.size()) != p.w / p.frameW)
        fail(w, p.path + " has " + std::to_string(p.frames.size()) + " frames, expected " +
                    std::to_string(p.w / p.frameW));
      // Duplicates are checked across every file parsed into this Source, and the error names the
      // first definition.
      for (auto& q : pictures_)
        if (q.path == p.path) fail(w, "picture defined twice: " + p.path + " (first at " + q.where.str() + ")");
      pictures_.push_back(p);
    } else {
      fail(w, "unknown block: " + t[0]);
    }
  }
}

// Hex is tried first, so a colour named with six hex digits is never found by its name.
Rgb Source::colour(const std::string& s, const Where& w) const {
  if (isHex(s)) return parseHex(s);
  auto it = colours_.find(s);
  if (it == colours_.end()) fail(w, "unknown colour: " + s);
  return it->second;
}

const Palette& Source::palette(const std::string& name, const Where& w) const {
  auto it = palettes_.find(name);
  if (it == palettes_.end()) fail(w, "unknown palette: " + name);
  return it->second;
}

const Grid& Source::grid(const std::string& name, const Where& w) const {
  auto it = grids_.find(name);
  if (it == grids_.end()) fail(w, "unknown grid: " + name);
  return it->second;
}

}  // namespace art
