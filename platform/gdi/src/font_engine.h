// The font engine under GDI text: face names to font files, LOGFONT sizing rules, metrics,
// advances and glyph rendering of GBK text onto BGRX rasters. Every font the programs ask
// for comes from one of two bundled families, so metrics are the same on every machine.
// GBK text is converted to Unicode here and nowhere else in the drawing layer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/wintypes.h"

namespace kr::font {

// What a LOGFONT asks for, independent of the GDI structures.
struct Request {
  int height = 0;       // < 0: character (em) height; > 0: cell height; 0: the default size
  int width = 0;        // average character width; 0: the face's natural width
  int escapement = 0;   // tenths of a degree, counter-clockwise
  int weight = 0;       // 0 means normal (400)
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0;  // low two bits: DEFAULT_PITCH 0, FIXED_PITCH 1, VARIABLE_PITCH 2
  std::string face;         // GBK

  bool operator==(const Request&) const = default;
};

// The TEXTMETRIC fields a font answers with, in pixels.
struct Metrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 400;
  int overhang = 0;
  bool fixedPitch = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  BYTE charSet = 134;  // GB2312_CHARSET
  BYTE family = 0;     // FF_* bits of the matched face
  std::string face;    // the requested face name when the map knows it, else the family's own
  int underlinePos = 1;      // pixels below the baseline
  int underlineThick = 1;
  int strikeOutPos = 3;      // pixels above the baseline
};

// One character of laid-out GBK text.
struct Char {
  int offset;      // byte offset in the input
  int bytes;       // 1 or 2
  char32_t code;   // Unicode code point
  int advance;     // pixels along the baseline
};

// Where glyphs go: a 32-bit BGRX raster and the device rectangles drawing may touch.
// clip == nullptr means the whole raster; clipCount == 0 with a clip list draws nothing.
struct Target {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  const RECT* clip = nullptr;
  int clipCount = 0;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const Metrics& metrics() const { return metrics_; }
  const Request& request() const { return request_; }
  // Escapement in degrees (0, 90, 270 ...).
  double angleDegrees() const { return request_.escapement / 10.0; }

  int Advance(char32_t code);
  void Layout(std::string_view gbk, std::vector<Char>* out);
  // Sum of the advances of the text.
  int Extent(std::string_view gbk);

  // Draws the text with its baseline origin at (x, y) in device pixels. dx, when given,
  // holds one advance per byte of the text (the second byte of a double-byte character
  // adds its own entry, as ExtTextOut's lpDx does). Underline and strike-out included.
  void Draw(const Target& target, int x, int y, std::string_view gbk, const int* dx,
            COLORREF color);

 private:
  friend std::shared_ptr<Font> Acquire(const Request& request);
  struct Glyph;
  struct Impl;
  Font();
  const Glyph& GlyphFor(char32_t code);

  Request request_;
  Metrics metrics_;
  std::unique_ptr<Impl> impl_;
};

// The font for a request; equal requests share one instance. Never fails: unknown faces
// get the Song family. Returns nullptr only when the bundled font files are missing.
std::shared_ptr<Font> Acquire(const Request& request);

// A face name the map accepts, as EnumFontFamiliesEx lists it.
struct FaceEntry {
  std::string name;  // GBK
  bool sans;         // false: the Song family
  bool fixedPitch;   // the face is conventionally fixed pitch
};
const std::vector<FaceEntry>& Faces();

// Fills a device rectangle inside the target's clip.
void FillRect(const Target& target, const RECT& rect, COLORREF color);

// GBK character at p (before end) to Unicode; *bytes receives 1 or 2.
char32_t DecodeGbk(const char* p, const char* end, int* bytes);

}  // namespace kr::font
