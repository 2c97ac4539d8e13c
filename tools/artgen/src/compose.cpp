/*
 * Renders every picture of a Source into encoded files. Each picture is a strip of frames; a frame
 * is drawn at 1/scale size from layers that are either named drawing routines from generators() or
 * grids coloured by a palette, then outlined and scaled up, and placed side by side in the
 * picture's canvas. renderAll writes each picture with alpha, or flattened on white with a
 * black-on-white mask that pictures may share only when their silhouettes match. Every fault in
 * the source throws a SourceError naming its place.
 */
#include "compose.h"

#include <set>

#include "draw.h"

namespace art {

Rgb GenContext::pal(const std::string& palette, char c) const {
  const Palette& p = src.palette(palette, where);
  auto it = p.colours.find(c);
  if (it == p.colours.end()) throw SourceError(where.str() + ": palette " + palette + " has no '" + c + "'");
  return it->second;
}

// The default when the argument is absent; a text std::stoi cannot read or that overflows an int
// becomes a SourceError.
int GenContext::num(size_t i, int def) const {
  if (i >= args.size()) return def;
  try {
    return std::stoi(args[i]);
  } catch (const std::logic_error&) {
    throw SourceError(where.str() + ": expected a number, got " + args[i]);
  }
}

Canvas GenContext::grid(const std::string& g, const std::string& p) const {
  return renderGrid(src, src.grid(g, where), src.palette(p, where), where);
}

// The routines by name, in a function-local static so that it exists whenever it is first used;
// renderFrame looks layers up in it.
std::map<std::string, Generator>& generators() {
  static std::map<std::string, Generator> g;
  return g;
}

// '.' leaves a pixel transparent; every other character must have a colour in the palette.
Canvas renderGrid(const Source&, const Grid& g, const Palette& p, const Where& w) {
  Canvas c(g.w, g.h);
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      char ch = g.rows[y][x];
      if (ch == '.') continue;
      auto it = p.colours.find(ch);
      if (it == p.colours.end())
        throw SourceError(w.str() + ": palette " + p.name + " has no colour for '" + std::string(1, ch) +
                          "' used by grid " + g.name + " (" + g.where.str() + ")");
      c.put(x, y, it->second);
    }
  return c;
}

namespace {

void applyOutline(Canvas& c, Rgb col) {
  // Reads from a copy so that pixels outlined in this pass do not grow the outline further: it is
  // one pixel wide and touches only the four straight neighbours, not diagonals.
  Canvas src = c;
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      if (src.opaque(x, y)) continue;
      if (src.opaque(x - 1, y) || src.opaque(x + 1, y) || src.opaque(x, y - 1) || src.opaque(x, y + 1)) c.put(x, y, col);
    }
}

Canvas renderFrame(const Source& src, const PictureDef& def, const FrameDef& f, int index) {
  // Drawn at 1/scale size: frameW 32 with scale 2 gives a frame 16 wide, scaled back to 32 at the
  // end.
  Canvas frame(def.frameW / def.scale, def.h / def.scale);
  // The picture's own outline colour wins; otherwise the first '@' met, in layer order, in a
  // routine's or a grid's palette.
  std::optional<Rgb> outline = def.outlineColour;
  for (const Layer& l : f.layers) {
    if (l.isGen) {
      auto it = generators().find(l.gen);
      if (it == generators().end()) throw SourceError(f.where.str() + ": unknown drawing routine: " + l.gen);
      GenContext ctx{src, f.where, l.args, index};
      it->second(frame, ctx);
      // a routine's first argument names its palette; its '@' is the outline colour
      if (!outline && def.outline && !l.args.empty() && src.hasPalette(l.args[0])) {
        const Palette& p = src.palette(l.args[0], f.where);
        auto at = p.colours.find('@');
        if (at != p.colours.end()) outline = at->second;
      }
      continue;
    }
    const Palette& p = src.palette(l.palette, f.where);
    Canvas g = renderGrid(src, src.grid(l.grid, f.where), p, f.where);
    if (l.flipH) g = g.flippedH();
    if (l.flipV) g = g.flippedV();
    if (l.rot) g = g.rotated(l.rot);
    // A pixel is cleared where bayer4 at its place in the frame is below l.dissolve, so the
    // pattern is fixed to the frame, not to the grid.
    if (l.dissolve) {
      for (int y = 0; y < g.h(); ++y)
        for (int x = 0; x < g.w(); ++x)
          if (bayer4(x + l.x, y + l.y) < l.dissolve) g.clear(x, y);
    }
    // A clipped layer paints only over pixels the frame already has, never widening the
    // silhouette.
    if (l.clip) {
      for (int y = 0; y < g.h(); ++y)
        for (int x = 0; x < g.w(); ++x)
          if (g.opaque(x, y) && frame.opaque(l.x + x, l.y + y)) frame.put(l.x + x, l.y + y, g.get(x, y));
    } else {
      frame.blit(g, l.x, l.y);
    }
    if (!outline && def.outline) {
      auto it = p.colours.find('@');
      if (it != p.colours.end()) outline = it->second;
    }
  }
  // The outline is drawn before scaling, so it ends up scale pixels wide.
  if (def.outline) {
    if (!outline) throw SourceError(f.where.str() + ": outline wanted but no colour given and no '@' in the palette");
    applyOutline(frame, *outline);
  }
  if (def.scale > 1) frame = frame.scaled(def.scale);
  return frame;
}

}  // namespace

Rendered renderPicture(const Source& src, const PictureDef& def) {
  Rendered r;
  r.def = &def;
  r.canvas = Canvas(def.w, def.h);
  for (size_t i = 0; i < def.frames.size(); ++i) {
    Canvas f = renderFrame(src, def, def.frames[i], int(i));
    // Frame i starts at x = i * frameW; anything beyond the canvas's w is dropped by put.
    r.canvas.blit(f, int(i) * def.frameW, 0);
  }
  // Without a mask every pixel must be drawn, since the files written then carry no transparency.
  if (def.mask == MaskMode::None && !r.canvas.allOpaque())
    throw SourceError(def.where.str() + ": " + def.path + " has no mask but leaves pixels transparent");
  return r;
}

RgbImage flatten(const Canvas& c) {
  RgbImage img{c.w(), c.h(), {}};
  img.px.resize(size_t(c.w()) * c.h());
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) img.px[size_t(y) * c.w() + x] = c.opaque(x, y) ? c.get(x, y) : kWhite;
  return img;
}

RgbImage maskOf(const Canvas& c) {
  RgbImage img{c.w(), c.h(), {}};
  img.px.resize(size_t(c.w()) * c.h());
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) img.px[size_t(y) * c.w() + x] = c.opaque(x, y) ? kBlack : kWhite;
  return img;
}

Output renderAll(const Source& src) {
  Output out;
  std::map<std::string, size_t> maskOwner;  // mask path -> index of the picture that made it
  std::set<std::string> written;
  auto encode = [](const std::string& path, const RgbImage& img) {
    // The file name's ending picks PNG or BMP.
    return path.ends_with(".png") ? encodePng(img) : encodeBmp(img);
  };
  for (const PictureDef& def : src.pictures()) {
    out.pictures.push_back(renderPicture(src, def));
    const Rendered& r = out.pictures.back();
    // A path written before, as a picture or a mask, is an error.
    if (written.count(def.path)) throw SourceError(def.where.str() + ": file written twice: " + def.path);
    written.insert(def.path);
    // A picture with alpha is one PNG carrying its own transparency, with no mask file.
    if (def.mask == MaskMode::Alpha) {
      out.files.emplace_back(def.path, encodePngAlpha(r.canvas));
      continue;
    }
    out.files.emplace_back(def.path, encode(def.path, flatten(r.canvas)));
    if (def.mask == MaskMode::None) continue;
    // The first picture naming a mask path writes it; a later one must have the same alpha exactly
    // and writes nothing.
    auto it = maskOwner.find(def.maskPath);
    if (it != maskOwner.end()) {
      const Rendered& first = out.pictures[it->second];
      if (!first.canvas.sameAlpha(r.canvas))
        throw SourceError(def.where.str() + ": " + def.path + " shares the mask " + def.maskPath + " with " +
                          first.def->path + " but its silhouette differs");
      continue;
    }
    if (written.count(def.maskPath)) throw SourceError(def.where.str() + ": file written twice: " + def.maskPath);
    written.insert(def.maskPath);
    // Kept as an index, because later push_backs may move the pictures and leave a reference
    // dangling.
    maskOwner[def.maskPath] = out.pictures.size() - 1;
    out.files.emplace_back(def.maskPath, encode(def.maskPath, maskOf(r.canvas)));
  }
  return out;
}

}  // namespace art
