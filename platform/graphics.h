#pragma once
// The game's graphics kit: one drawing page in memory, pictures, masked blits and text.
// Coordinates are pixels, (x across, y down). Colours are COLORREF values: red in the low byte.
// The page works without a window; FlushBatchDraw shows it in the game window when one is open.
#include <cstdint>
#include <string>
#include <vector>

typedef uint32_t COLORREF;
typedef uint32_t DWORD;

// A colour from its red, green and blue parts, 0-255 each.
constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);

// Raster operations of putimage: destination D, source S, per pixel on red, green and blue.
constexpr DWORD SRCCOPY = 0x00CC0020;    // D = S
constexpr DWORD SRCERASE = 0x00440328;   // D = S AND NOT D
constexpr DWORD SRCINVERT = 0x00660046;  // D = S XOR D

// Background modes of text drawing.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int ANTIALIASED_QUALITY = 4;

// A picture: width x height pixels stored as 0x00RRGGBB, row by row.
class IMAGE {
 public:
  explicit IMAGE(int width = 0, int height = 0);
  // Width in pixels.
  int getwidth() const { return width_; }
  // Height in pixels.
  int getheight() const { return height_; }
  // Resizes to width x height, filled with black.
  void resize(int width, int height);
  // The pixel rows, 0x00RRGGBB each.
  uint32_t* pixels() { return px_.data(); }
  const uint32_t* pixels() const { return px_.data(); }
  // The colour of one pixel (COLORREF), black outside the picture.
  COLORREF getpixel(int x, int y) const;
  // Sets one pixel; ignored outside the picture.
  void putpixel(int x, int y, COLORREF c);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> px_;
};

// A text style, as settextstyle takes it and gettextstyle returns it.
struct LOGFONT {
  int lfHeight = 16;     // character cell height in pixels
  int lfWidth = 0;       // 0: the face's own proportions
  int lfWeight = 0;      // 0 normal; 700 and above draw bold
  int lfQuality = 0;     // ANTIALIASED_QUALITY or other; text is always drawn smoothly
  std::string lfFaceName;  // face name, UTF-8
};

// Creates the page of width x height pixels and opens the game window (flag 1 keeps the terminal shown).
void initgraph(int width, int height, int flag = 0);
// What the game says, after "gloamreach: ", when no window can be opened.
inline constexpr char NO_DISPLAY[] = "no graphical display: start the game from a desktop session";
// Whether the game window can be opened at all: a graphical display is there and SDL reaches it
// with a real video driver. Prints nothing.
bool displayAvailable();
// Closes the window; the page stays.
void closegraph();
// Sets the colour cleardevice fills with.
void setbkcolor(COLORREF c);
// Keeps all drawing on the page inside the rectangle (x, y, w, h) until clearcliprect.
void setcliprect(int x, int y, int w, int h);
void clearcliprect();
// Fills the whole page with the background colour.
void cleardevice();
// Fills the rectangle from (x1, y1) up to but not including (x2, y2) with the background colour.
void clearrectangle(int x1, int y1, int x2, int y2);
// Starts batch drawing: nothing is shown until FlushBatchDraw.
void BeginBatchDraw();
// Shows the page in the window, when one is open (otherwise does nothing): only what changed on
// it since it was last shown.
void FlushBatchDraw();
// Shows the whole page (the window's contents were lost, or its size changed).
void FlushBatchDrawAll();
// Shows only these page rectangles (x, y, w, h in page pixels) in the window: the rest of the
// window keeps what it showed.
struct PageRect {
  int x, y, w, h;
};
void FlushBatchDrawRects(const std::vector<PageRect>& rects);
// Ends batch drawing with a last flush.
void EndBatchDraw();
// The page itself (for tests and screenshots).
IMAGE* GetWorkingImage();

// Loads a picture file into img, stretched (nearest neighbour) to width x height, or its own size when both
// are 0. A file that cannot be read gives a visible placeholder of that size and one error line; returns false then.
bool loadimage(IMAGE* img, const std::string& file, int width = 0, int height = 0, bool resize = false);
// Puts a whole picture at (x, y) with a raster operation, clipped to the page.
void putimage(int x, int y, const IMAGE* img, DWORD rop = SRCCOPY);
// Puts the w x h part of img starting at (srcX, srcY) at (x, y) with a raster operation, clipped to the page.
void putimage(int x, int y, int w, int h, const IMAGE* img, int srcX, int srcY, DWORD rop = SRCCOPY);
// Puts a masked picture: the same as putimage of mask with SRCERASE, then of img with SRCINVERT,
// at the same place and source rectangle, in one pass over the page.
void putimageMasked(int x, int y, int w, int h, const IMAGE* mask, const IMAGE* img, int srcX, int srcY);
// Copies the w x h page rectangle at (x, y) into img; parts outside the page are black.
void getimage(IMAGE* img, int x, int y, int w, int h);
// Writes img (the page when null) to a PNG file, replacing it whole; false when it could not be written.
bool saveimage(const std::string& file, const IMAGE* img = nullptr);
// Encodes img (the page when null) as the bytes of a PNG file; false when it could not.
bool imageToPng(const IMAGE* img, std::string& bytes);

// Reads the current text style.
void gettextstyle(LOGFONT* font);
// Sets the current text style.
void settextstyle(const LOGFONT* font);
// Sets height, width and face of the current text style; weight and quality stay.
void settextstyle(int height, int width, const std::string& face);
// Sets the text colour.
void settextcolor(COLORREF c);
// Sets the text background mode, TRANSPARENT or OPAQUE.
void setbkmode(int mode);
// Pixel width of text (UTF-8) in the current style.
int textwidth(const std::string& text);
// Pixel height of text in the current style: the style's cell height.
int textheight(const std::string& text);
// Draws text (UTF-8) with its top-left corner at pixel (x, y) in the current style and colour.
void outtextxy(int x, int y, const std::string& text);

namespace platform {
// The file and face index a face name resolves to for text that may hold Chinese (for tests).
std::string resolvedFontFile(const std::string& face, int weight);
// True when every character of text (UTF-8) has a glyph in the font drawn for it in the current style.
bool textFullyCovered(const std::string& text);
}  // namespace platform
