/*
 * A software drawing layer: one in-memory page of 0x00RRGGBB pixels that blits, clears and text
 * all write into, kept inside a shared clip rectangle. Pictures are loaded through SDL_image and
 * stretched nearest-neighbour. Pages and pictures are saved as PNG bytes encoded in memory and
 * then written with writeFileAtomic. The window sees the page only on a flush: FlushBatchDraw
 * compares the page with a copy of what was last shown and sends only the changed rectangles,
 * while FlushBatchDrawAll sends everything and renews that copy. Text uses fontconfig-resolved
 * faces opened with SDL_ttf, caches coverage masks per font and string, and blends them in the
 * text colour. initgraph must size the page before anything is drawn.
 */
#include "platform/graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/window.h"

// ---------------------------------------------------------------- pictures

IMAGE::IMAGE(int width, int height) { resize(width, height); }

// Negative sizes clamp to 0, and assign sets every pixel to 0 (black), so resizing always discards
// the old picture.
void IMAGE::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  px_.assign(size_t(width_) * height_, 0);
}

namespace {
// Packs a colour as 0x00RRGGBB, the same layout as SDL_PIXELFORMAT_XRGB8888 used for loading and
// saving; for example, RGB(255,128,0) becomes 0xFF8000.
inline uint32_t toPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
inline COLORREF toColor(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
}  // namespace

// Reads outside the picture return BLACK instead of failing.
COLORREF IMAGE::getpixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return BLACK;
  return toColor(px_[size_t(y) * width_ + x]);
}

// Writes outside the picture are dropped silently.
void IMAGE::putpixel(int x, int y, COLORREF c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  px_[size_t(y) * width_ + x] = toPixel(c);
}

namespace {

// The single drawing surface. Every drawing call below writes here, and initgraph sets its size.
IMAGE page;
// Drawing on the page stays inside this rectangle (x0, y0 up to x1, y1), the whole page at first.
int clipX0 = 0, clipY0 = 0, clipX1 = INT_MAX, clipY1 = INT_MAX;
// Both the clip and the page bound drawing, so an unset clip (INT_MAX) or a clip that reaches past
// the page still stops at the page edge.
int clipRight() { return std::min(clipX1, page.getwidth()); }
int clipBottom() { return std::min(clipY1, page.getheight()); }
COLORREF bkColor = BLACK;
COLORREF textColor = WHITE;
// With OPAQUE, outtextxy first fills the text's whole box with bkColor.
int bkMode = OPAQUE;
// Current text style. It is read by the font cache and by the draw and width cache keys.
LOGFONT style;

// Fills img with a magenta and black checker board: the picture that stands for a missing file.
void placeholder(IMAGE* img, int w, int h) {
  // Zero or negative sizes fall back to 32x32. Squares are 4 pixels wide: x=5, y=0 gives (1+0)%2 =
  // 1, which is magenta.
  img->resize(w > 0 ? w : 32, h > 0 ? h : 32);
  uint32_t* p = img->pixels();
  for (int y = 0; y < img->getheight(); ++y)
    for (int x = 0; x < img->getwidth(); ++x) p[size_t(y) * img->getwidth() + x] = ((x / 4 + y / 4) % 2) ? 0xFF00FF : 0;
}

// IMG_Init runs once, on the first picture loaded.
void initImageLib() {
  static bool done = false;
  if (!done) {
    IMG_Init(IMG_INIT_PNG);
    done = true;
  }
}

}  // namespace

// The trailing bool is ignored. A positive width or height makes both of them the target size;
// otherwise the picture keeps its own size.
bool loadimage(IMAGE* img, const std::string& file, int width, int height, bool) {
  if (!img) return false;
  initImageLib();
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) {
    // On failure the absolute path is logged, img becomes the checker placeholder at the asked
    // size, and false tells the caller.
    std::fprintf(stderr, "gloamreach: cannot load the picture %s: %s\n", std::filesystem::absolute(file).lexically_normal().c_str(), IMG_GetError());
    placeholder(img, width, height);
    return false;
  }
  // After conversion, each source pixel is one uint32 in the same layout as IMAGE, so it can be
  // copied directly.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    std::fprintf(stderr, "gloamreach: cannot load the picture %s: %s\n", std::filesystem::absolute(file).lexically_normal().c_str(), SDL_GetError());
    placeholder(img, width, height);
    return false;
  }
  int sw = s->w, sh = s->h;
  int w = (width > 0 || height > 0) ? width : sw;
  int h = (width > 0 || height > 0) ? height : sh;
  img->resize(w, h);
  SDL_LockSurface(s);
  const uint8_t* base = static_cast<const uint8_t*>(s->pixels);
  uint32_t* dst = img->pixels();
  // Nearest-neighbour stretching keeps masks pure black and white and pixel art crisp.
  for (int y = 0; y < h; ++y) {
    // Source row = y*sh/h. Stretching 10 rows to 20, y=7 reads row 70/20 = 3.
    int syy = int((int64_t(y) * sh) / std::max(h, 1));
    // Rows are found by byte pitch, which can be wider than w*4.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(base + size_t(syy) * s->pitch);
    for (int x = 0; x < w; ++x) {
      int sxx = int((int64_t(x) * sw) / std::max(w, 1));
      // The top byte is masked off so every IMAGE pixel keeps a zero top byte, which the blits and
      // compares rely on.
      dst[size_t(y) * w + x] = row[sxx] & 0xFFFFFF;
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

void putimage(int x, int y, const IMAGE* img, DWORD rop) {
  // Blits the whole picture from its origin.
  if (img) putimage(x, y, img->getwidth(), img->getheight(), img, 0, 0, rop);
}

namespace {

// Clips a w x h blit from (srcX, srcY) of a source of sw x sh to (x, y) on the page; false when
// nothing is left.
bool clip(int& x, int& y, int& w, int& h, int& srcX, int& srcY, int sw, int sh) {
  // A negative source offset shifts the destination and shortens the blit. For example, srcX=-3,
  // x=10, w=20 becomes x=13, w=17, srcX=0.
  if (srcX < 0) { x -= srcX; w += srcX; srcX = 0; }
  if (srcY < 0) { y -= srcY; h += srcY; srcY = 0; }
  w = std::min(w, sw - srcX);
  h = std::min(h, sh - srcY);
  // Cutting the left edge at the clip also advances the source by the same amount, so pixels stay
  // aligned.
  if (x < clipX0) { srcX += clipX0 - x; w -= clipX0 - x; x = clipX0; }
  if (y < clipY0) { srcY += clipY0 - y; h -= clipY0 - y; y = clipY0; }
  w = std::min(w, clipRight() - x);
  h = std::min(h, clipBottom() - y);
  // A negative width or height, from a blit that lies fully outside, also ends the blit here.
  return w > 0 && h > 0;
}

}  // namespace

// SRCERASE writes s & ~d, SRCINVERT writes s ^ d, and any other rop copies the source row with
// memcpy.
void putimage(int x, int y, int w, int h, const IMAGE* img, int srcX, int srcY, DWORD rop) {
  if (!img || !clip(x, y, w, h, srcX, srcY, img->getwidth(), img->getheight())) return;
  const int sw = img->getwidth(), pw = page.getwidth();
  for (int row = 0; row < h; ++row) {
    const uint32_t* s = img->pixels() + size_t(srcY + row) * sw + srcX;
    uint32_t* d = page.pixels() + size_t(y + row) * pw + x;
    switch (rop) {
      case SRCERASE:
        for (int i = 0; i < w; ++i) d[i] = s[i] & ~d[i] & 0xFFFFFF;
        break;
      case SRCINVERT:
        for (int i = 0; i < w; ++i) d[i] = (s[i] ^ d[i]) & 0xFFFFFF;
        break;
      default:
        std::memcpy(d, s, size_t(w) * 4);
        break;
    }
  }
}

// When either image is null or the two sizes differ, the mask pass and the image pass run
// separately, each clipped against its own picture. The fused loop computes the same result as
// those two passes.
void putimageMasked(int x, int y, int w, int h, const IMAGE* mask, const IMAGE* img, int srcX, int srcY) {
  if (!mask || !img || mask->getwidth() != img->getwidth() || mask->getheight() != img->getheight()) {
    putimage(x, y, w, h, mask, srcX, srcY, SRCERASE);
    putimage(x, y, w, h, img, srcX, srcY, SRCINVERT);
    return;
  }
  // The mask has the same size as img here, so one clip and one offset serve both.
  if (!clip(x, y, w, h, srcX, srcY, img->getwidth(), img->getheight())) return;
  const int sw = img->getwidth(), pw = page.getwidth();
  for (int row = 0; row < h; ++row) {
    const size_t off = size_t(srcY + row) * sw + srcX;
    const uint32_t* __restrict m = mask->pixels() + off;
    const uint32_t* __restrict s = img->pixels() + off;
    uint32_t* __restrict d = page.pixels() + size_t(y + row) * pw + x;
    // d = s ^ (m & ~d): where the mask pixel is 0, the picture's pixel is copied unchanged.
    for (int i = 0; i < w; ++i) d[i] = (s[i] ^ (m[i] & ~d[i])) & 0xFFFFFF;
  }
}

// The result is resized (and so cleared to black) first. Parts outside the page stay black. The
// clip rectangle is not applied here.
void getimage(IMAGE* img, int x, int y, int w, int h) {
  if (!img) return;
  img->resize(w, h);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      int px = x + col, py = y + row;
      if (px >= 0 && py >= 0 && px < page.getwidth() && py < page.getheight())
        img->pixels()[size_t(row) * w + col] = page.pixels()[size_t(py) * page.getwidth() + px];
    }
}

namespace {

// An SDL stream that appends everything written to it to a string.
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  // data1 points at the string set up by imageToPng. The function reports every item as written
  // because the string simply grows.
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  return count;
}
Sint64 stringSize(SDL_RWops* rw) { return Sint64(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
// A zero offset from the current position or from the end both give the size, since writing always
// happens at the end.
Sint64 stringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only asking where the end is makes sense for an appending stream.
  return offset == 0 && whence != RW_SEEK_SET ? stringSize(rw) : -1;
}
// Nothing to read. Closing does nothing because the stream lives on imageToPng's stack and the
// string belongs to the caller.
size_t readNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }
int closeNothing(SDL_RWops*) { return 0; }

}  // namespace

// A null img means the page itself.
bool imageToPng(const IMAGE* img, std::string& bytes) {
  bytes.clear();
  if (!img) img = &page;
  if (img->getwidth() <= 0 || img->getheight() <= 0) return false;
  // The surface wraps the image's own pixels with a pitch of width*4 bytes per row, so nothing is
  // copied.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(img->pixels()), img->getwidth(),
                                                      img->getheight(), 32, img->getwidth() * 4,
                                                      SDL_PIXELFORMAT_XRGB8888);
  if (!s) return false;
  // The stream is hand-built: zero-initialised, then given the string callbacks above.
  SDL_RWops rw{};
  rw.size = stringSize;
  rw.seek = stringSeek;
  rw.read = readNothing;
  rw.write = appendToString;
  rw.close = closeNothing;
  rw.type = SDL_RWOPS_UNKNOWN;
  rw.hidden.unknown.data1 = &bytes;
  // Passing 0 leaves the stream open after saving, which is correct since it is not heap-owned.
  int r = IMG_SavePNG_RW(s, &rw, 0);
  SDL_FreeSurface(s);
  // A failed encode leaves bytes empty, and empty output also counts as a failure.
  if (r != 0) bytes.clear();
  return r == 0 && !bytes.empty();
}

bool saveimage(const std::string& file, const IMAGE* img) {
  // Encoded in memory and written through a checked temporary file: a full disk never leaves a
  // cut-short picture in place of a good one, and is reported.
  std::string bytes;
  // Returns false when either the encoding or the file write fails.
  return imageToPng(img, bytes) && platform::writeFileAtomic(file, bytes);
}

// ---------------------------------------------------------------- the page and the window

void initgraph(int width, int height, int flag) {
  // The page is sized before the window opens. In headless mode only the page exists. If the
  // window fails to open, the process exits with status 1. flag is unused.
  page.resize(width, height);
  if (!platform::window::headless() && !platform::window::open(width, height, "Gloamreach")) std::exit(1);
}

bool displayAvailable() { return platform::window::available(); }

// Does nothing; the page and the window are left as they are.
void closegraph() {}

void setbkcolor(COLORREF c) { bkColor = c; }

void setcliprect(int x, int y, int w, int h) {
  // Only the near edges are clamped to 0; the far edges are bounded later by clipRight and
  // clipBottom. For example, setcliprect(-10, 5, 30, 20) gives x0=0, y0=5, x1=20, y1=25.
  clipX0 = std::max(x, 0), clipY0 = std::max(y, 0);
  clipX1 = x + w, clipY1 = y + h;
}

void clearcliprect() {
  clipX0 = clipY0 = 0;
  clipX1 = clipY1 = INT_MAX;
}

// Goes through clearrectangle, so the clip rectangle applies here too.
void cleardevice() { clearrectangle(0, 0, page.getwidth(), page.getheight()); }

// x2 and y2 are exclusive. The rectangle is cut to the clip and the page, and an empty result does
// nothing.
void clearrectangle(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, clipX0), y1 = std::max(y1, clipY0);
  x2 = std::min(x2, clipRight()), y2 = std::min(y2, clipBottom());
  if (x1 >= x2 || y1 >= y2) return;
  const uint32_t c = toPixel(bkColor);
  uint32_t* __restrict first = page.pixels() + size_t(y1) * page.getwidth() + x1;
  for (int i = 0; i < x2 - x1; ++i) first[i] = c;
  // The other rows are copies of the first.
  for (int y = y1 + 1; y < y2; ++y)
    std::memcpy(page.pixels() + size_t(y) * page.getwidth() + x1, first, size_t(x2 - x1) * 4);
}

// Does nothing: drawing always goes to the page, and the window changes only on a flush.
void BeginBatchDraw() {}

namespace {

// The page as last shown in the window, so that only what differs is shown again.
std::vector<uint32_t> shown;
// The size of the shown copy. A mismatch with the page forces a full redraw.
int shownW = 0, shownH = 0;

// Assumes shown has the page's width, which every caller checks first.
void keepShown(int x, int y, int w, int h) {
  const int pw = page.getwidth();
  for (int row = y; row < y + h; ++row)
    std::memcpy(shown.data() + size_t(row) * pw + x, page.pixels() + size_t(row) * pw + x, size_t(w) * 4);
}

// The parts of the page that differ from what was last shown: per band of rows, the columns from
// the first to the last pixel that changed.
std::vector<platform::window::Rect> changedRects() {
  // Rows are compared in bands of 16, each producing at most one rectangle.
  constexpr int BAND = 16;
  const int w = page.getwidth(), h = page.getheight();
  std::vector<platform::window::Rect> rects;
  for (int y0 = 0; y0 < h; y0 += BAND) {
    const int y1 = std::min(y0 + BAND, h);
    int x0 = w, x1 = -1;
    for (int y = y0; y < y1; ++y) {
      const uint32_t* a = page.pixels() + size_t(y) * w;
      const uint32_t* b = shown.data() + size_t(y) * w;
      if (std::memcmp(a, b, size_t(w) * 4) == 0) continue;
      // memcmp already found a difference in this row, so both scans are sure to stop inside it.
      int first = 0, last = w - 1;
      while (a[first] == b[first]) ++first;
      while (a[last] == b[last]) --last;
      // Takes the union across the band's rows. If one row changed columns 3..5 and another
      // 10..12, the band covers 3..12.
      x0 = std::min(x0, first), x1 = std::max(x1, last);
    }
    // A band with no changed rows gives no rectangle.
    if (x1 < 0) continue;
    // Bands that change over the same columns are shown as one rectangle.
    if (!rects.empty() && rects.back().y + rects.back().h == y0 && rects.back().x == x0 &&
        rects.back().w == x1 - x0 + 1)
      rects.back().h += y1 - y0;
    else
      rects.push_back({x0, y0, x1 - x0 + 1, y1 - y0});
  }
  return rects;
}

}  // namespace

// Nothing is shown without a window. The shown copy is updated only inside the changed rectangles,
// so afterwards it matches the page again.
void FlushBatchDraw() {
  if (!platform::window::isOpen()) return;
  const int w = page.getwidth(), h = page.getheight();
  // A page size change invalidates the shown copy, so everything is sent.
  if (w != shownW || h != shownH) return FlushBatchDrawAll();
  const std::vector<platform::window::Rect> rects = changedRects();
  for (const platform::window::Rect& r : rects) keepShown(r.x, r.y, r.w, r.h);
  if (!rects.empty()) platform::window::presentRects(page.pixels(), w, h, rects);
}

// Renews the shown copy and its size from the whole page, then presents all of it.
void FlushBatchDrawAll() {
  if (!platform::window::isOpen()) return;
  shownW = page.getwidth(), shownH = page.getheight();
  shown.assign(page.pixels(), page.pixels() + size_t(shownW) * shownH);
  platform::window::present(page.pixels(), page.getwidth(), page.getheight());
}

// Uses the caller's rectangles, cut to the page, without comparing pixels. Changes outside them
// stay unseen, but shown still holds the old pixels there, so a later FlushBatchDraw finds them.
// presentRects is called even when no rectangle remains.
void FlushBatchDrawRects(const std::vector<PageRect>& rects) {
  if (!platform::window::isOpen()) return;
  const int w = page.getwidth(), h = page.getheight();
  if (w != shownW || h != shownH) return FlushBatchDrawAll();
  std::vector<platform::window::Rect> r;
  for (const PageRect& p : rects) {
    const int x0 = std::max(p.x, 0), y0 = std::max(p.y, 0);
    const int x1 = std::min(p.x + p.w, w), y1 = std::min(p.y + p.h, h);
    if (x0 >= x1 || y0 >= y1) continue;
    keepShown(x0, y0, x1 - x0, y1 - y0);
    r.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  platform::window::presentRects(page.pixels(), w, h, r);
}

// Ends with a full present.
void EndBatchDraw() { FlushBatchDrawAll(); }

// Drawing through the returned pointer changes the same page that the flushes show.
IMAGE* GetWorkingImage() { return &page; }

// ---------------------------------------------------------------- text

namespace {

struct OpenFont {
  TTF_Font* font = nullptr;
  int height = 0;
};

// Opens a font file so that its line height is the asked cell height.
TTF_Font* openAtHeight(const platform::FontFile& f, int height, bool bold) {
  // Without a file or with a non-positive height, this returns null, and FontCache stores that
  // null.
  if (f.path.empty() || height <= 0) return nullptr;
  // The font is first opened at pt = height, then rescaled by the measured line height. For
  // example, height 16 measuring 19 reopens at 16*16/19 = 13 pt, then steps down while still too
  // tall.
  int pt = height;
  TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), pt, f.index);
  if (!font) return nullptr;
  int fh = TTF_FontHeight(font);
  if (fh > 0 && fh != height) {
    int pt2 = std::max(1, int((int64_t)height * pt / fh));
    TTF_CloseFont(font);
    font = TTF_OpenFontIndex(f.path.c_str(), pt2, f.index);
    // Step down until the line fits the cell.
    while (font && TTF_FontHeight(font) > height && pt2 > 1) {
      TTF_CloseFont(font);
      font = TTF_OpenFontIndex(f.path.c_str(), --pt2, f.index);
    }
  }
  // Synthetic bold is applied only when the file is not already a bold face.
  if (font && bold && !f.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  return font;
}

class FontCache {
 public:
  // The font for the current style and whether the text needs the Chinese-capable face.
  TTF_Font* get(const LOGFONT& st, bool chinese) {
    // SDL_ttf is started on the first font request.
    if (!TTF_WasInit()) TTF_Init();
    bool bold = st.lfWeight >= 700;
    // The key includes the Chinese flag, so each face has up to two entries. Failures are stored
    // as null so they are not retried every frame. Cached fonts are never closed.
    auto key = std::make_tuple(st.lfFaceName, st.lfHeight, bold, chinese);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& face = st.lfFaceName;
    platform::FontFile f = platform::resolveFont(face, bold, chinese);
    // A Latin face asked for Chinese text hands it to the system's Chinese face.
    if (chinese && !f.chinese) f = platform::resolveFont("", bold, true);
    TTF_Font* font = openAtHeight(f, st.lfHeight, bold);
    if (!font) std::fprintf(stderr, "gloamreach: cannot open a font for \"%s\"\n", face.c_str());
    fonts_[key] = font;
    return font;
  }

 private:
  std::map<std::tuple<std::string, int, bool, bool>, TTF_Font*> fonts_;
};

FontCache fontCache;

bool hasNonAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

// Decodes UTF-8 into code points.
std::vector<uint32_t> codepoints(const std::string& s) {
  // The lead byte picks the length, and each following byte adds its low 6 bits. For example, E4
  // B8 AD gives 4, then 0x138, then 0x4E2D. A sequence cut short at the end keeps the bits read so
  // far.
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    uint32_t cp;
    int n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
    else { cp = c & 0x07; n = 4; }
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Code points below 0x20 are not checked.
bool covers(TTF_Font* font, const std::string& utf8) {
  for (uint32_t cp : codepoints(utf8))
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) return false;
  return true;
}

// The font that draws this text in the current style: the face itself when it has every
// glyph, else the Chinese-capable face of that name.
TTF_Font* fontFor(const std::string& utf8) {
  // Pure ASCII text takes the plain face without a glyph check.
  TTF_Font* f = fontCache.get(style, false);
  if (f && (!hasNonAscii(utf8) || covers(f, utf8))) return f;
  TTF_Font* cjk = fontCache.get(style, true);
  // If the Chinese-capable face cannot be opened, the plain face is used anyway.
  return cjk ? cjk : f;
}

// Rendered strings, kept because the same labels and numbers are drawn on every frame.
struct RenderKey {
  TTF_Font* font;
  std::string text;
  bool operator==(const RenderKey& o) const { return font == o.font && text == o.text; }
};
struct RenderKeyHash {
  size_t operator()(const RenderKey& k) const { return std::hash<std::string>()(k.text) ^ (size_t(k.font) * 31); }
};
struct Rendered {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;  // coverage per pixel
  std::vector<std::pair<int, int>> span;  // per row: the first and one past the last covered column
};
// drawCache holds pointers into these entries, so the two maps must always be cleared together.
std::unordered_map<RenderKey, Rendered, RenderKeyHash> renderCache;

// The rendered text of a style and its text, found without resolving or rendering again:
// labels, numbers and damage tags are drawn with the same styles on every frame.
std::unordered_map<std::string, const Rendered*> drawCache;
std::unordered_map<std::string, int> widthCache;

// The key is built from the face, height and bold flag (the same 700 threshold as FontCache) plus
// the text, joined with \x01. Colour is not part of the key because masks are coloured at draw
// time.
std::string drawKey(const std::string& text) {
  std::string k = style.lfFaceName;
  k += '\x01';
  k += std::to_string(style.lfHeight);
  k += style.lfWeight >= 700 ? 'b' : 'n';
  k += '\x01';
  k += text;
  return k;
}

const Rendered& render(TTF_Font* font, const std::string& utf8) {
  RenderKey key{font, utf8};
  auto it = renderCache.find(key);
  if (it != renderCache.end()) return it->second;
  // Once past 4096 entries, everything is dropped at once. drawCache goes too, since its pointers
  // would dangle.
  if (renderCache.size() > 4096) {
    renderCache.clear();
    drawCache.clear();
  }
  Rendered r;
  // Rendered in white so that only the alpha is used; the text colour is applied when drawing.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (s) {
    // ARGB8888 puts alpha in the top byte, which is read with >> 24.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (c) {
      r.w = c->w;
      r.h = c->h;
      r.alpha.resize(size_t(r.w) * r.h);
      SDL_LockSurface(c);
      for (int y = 0; y < r.h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch);
        for (int x = 0; x < r.w; ++x) r.alpha[size_t(y) * r.w + x] = uint8_t(row[x] >> 24);
      }
      SDL_UnlockSurface(c);
      SDL_FreeSurface(c);
      // Each row gets its covered column range; a blank row ends up with b == e and draws nothing.
      r.span.assign(r.h, {0, 0});
      for (int y = 0; y < r.h; ++y) {
        const uint8_t* a = r.alpha.data() + size_t(y) * r.w;
        int b = 0, e = r.w;
        while (b < e && a[b] == 0) ++b;
        while (e > b && a[e - 1] == 0) --e;
        r.span[y] = {b, e};
      }
    }
  }
  // A failed render is still stored, as a 0x0 entry.
  return renderCache.emplace(key, std::move(r)).first->second;
}

}  // namespace

void gettextstyle(LOGFONT* font) {
  if (font) *font = style;
}

void settextstyle(const LOGFONT* font) {
  if (font) style = *font;
}

void settextstyle(int height, int width, const std::string& face) {
  style.lfHeight = height;
  style.lfWidth = width;
  style.lfFaceName = face;
}

void settextcolor(COLORREF c) { textColor = c; }
void setbkmode(int mode) { bkMode = mode; }

// The width is cached under the same key as drawing. The height from TTF_SizeUTF8 is discarded.
// When no font exists, the width is 0.
int textwidth(const std::string& text) {
  if (text.empty()) return 0;
  std::string key = drawKey(text);
  auto it = widthCache.find(key);
  if (it != widthCache.end()) return it->second;
  TTF_Font* f = fontFor(text);
  int w = 0, h = 0;
  if (f) TTF_SizeUTF8(f, text.c_str(), &w, &h);
  if (widthCache.size() > 4096) widthCache.clear();
  widthCache.emplace(std::move(key), w);
  return w;
}

// Ignores the text and returns the style's cell height.
int textheight(const std::string&) { return style.lfHeight; }

void outtextxy(int x, int y, const std::string& text) {
  if (text.empty()) return;
  std::string key = drawKey(text);
  auto found = drawCache.find(key);
  if (found == drawCache.end()) {
    TTF_Font* f = fontFor(text);
    if (!f) return;
    // Stores a pointer into renderCache; render's own clearing keeps the two caches in step.
    found = drawCache.emplace(std::move(key), &render(f, text)).first;
  }
  const Rendered& r = *found->second;
  // The whole r.w x r.h box is filled, pixel by pixel, within the clip.
  if (bkMode == OPAQUE) {
    uint32_t bg = toPixel(bkColor);
    for (int row = 0; row < r.h; ++row)
      for (int col = 0; col < r.w; ++col) {
        int px = x + col, py = y + row;
        if (px >= clipX0 && py >= clipY0 && px < clipRight() && py < clipBottom())
          page.pixels()[size_t(py) * page.getwidth() + px] = bg;
      }
  }
  const uint32_t fg = toPixel(textColor);
  const int fr = (fg >> 16) & 0xFF, fgc = (fg >> 8) & 0xFF, fb = fg & 0xFF;
  // Column limits in the text's own coordinates; each row further narrows them to its covered
  // span.
  const int c0 = std::max(0, clipX0 - x), c1 = std::min(r.w, clipRight() - x);
  const uint32_t solid = (uint32_t(fr) << 16) | (uint32_t(fgc) << 8) | uint32_t(fb);
  for (int row = 0; row < r.h; ++row) {
    int py = y + row;
    if (py < clipY0 || py >= clipBottom()) continue;
    uint32_t* d = page.pixels() + size_t(py) * page.getwidth();
    const uint8_t* a = r.alpha.data() + size_t(row) * r.w;
    const int from = std::max(c0, r.span[row].first), to = std::min(c1, r.span[row].second);
    for (int col = from; col < to; ++col) {
      if (a[col] == 0) continue;
      const int px = x + col;
      // Full coverage writes the solid colour. Partial coverage moves each channel toward the text
      // colour by k/255; for example, k=128, dr=0, fr=255 gives 128.
      if (a[col] == 255) {
        d[px] = solid;
        continue;
      }
      uint32_t p = d[px];
      int k = a[col];
      int dr = (p >> 16) & 0xFF, dg = (p >> 8) & 0xFF, db = p & 0xFF;
      dr += (fr - dr) * k / 255;
      dg += (fgc - dg) * k / 255;
      db += (fb - db) * k / 255;
      d[px] = (uint32_t(dr) << 16) | (uint32_t(dg) << 8) | uint32_t(db);
    }
  }
}

namespace platform {

// A weight of 700 or more asks for bold; a Chinese-capable face is not requested.
std::string resolvedFontFile(const std::string& face, int weight) {
  return resolveFont(face, weight >= 700, false).path;
}

// True when the font chosen for this text has a glyph for every code point at or above 0x20.
bool textFullyCovered(const std::string& text) {
  TTF_Font* f = fontFor(text);
  return f && covers(f, text);
}

}  // namespace platform
