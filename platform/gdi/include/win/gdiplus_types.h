/*
 * Declares a compact set of GDI+ types: value types for colours, points and rectangles, pens and
 * brushes that carry a colour, images held as 32-bit words, and a Graphics that draws with them
 * through cairo. A Graphics is opened on an HDC or on an Image, and its drawing calls then take
 * the pen, brush or image by pointer. Constructors cannot return a Status, so Image and Graphics
 * each keep one for GetLastStatus. Colours here have red and blue swapped against COLORREF and
 * must pass through Color's conversion methods on their way to or from GDI calls.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "win/wingdi.h"

namespace Gdiplus {

// The values keep GDI+'s own numbers, hence the gaps. Ok is zero, so a Status used as a condition
// is true on failure.
enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, NotImplemented = 6, FileNotFound = 10 };
enum SmoothingMode { SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2,
                     SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum Unit { UnitWorld = 0, UnitPixel = 2 };
typedef float REAL;
typedef DWORD ARGB;

// The member defaults make a plain GdiplusStartupInput ready to pass to GdiplusStartup without
// filling it in.
struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
KR_EXTERN_C Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
KR_EXTERN_C void GdiplusShutdown(ULONG_PTR token);

// One word with alpha in bits 24 to 31, then red, green and blue in the lowest byte.
class KR_EXPORT Color {
 public:
  Color() : argb_(0xFF000000u) {}
  Color(BYTE r, BYTE g, BYTE b) : argb_(0xFF000000u | (r << 16) | (g << 8) | b) {}
  // Alpha is widened to ARGB first: a BYTE promotes to signed int, and 0x80 or more shifted by 24
  // would run into the sign bit. Color(128, 255, 0, 0) gives 0x80FF0000.
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_((static_cast<ARGB>(a) << 24) | (r << 16) | (g << 8) | b) {}
  // Explicit, so that a COLORREF is not taken for ARGB by accident; red as a COLORREF, 0x000000FF,
  // would read here as blue with alpha 0.
  explicit Color(ARGB argb) : argb_(argb) {}
  BYTE GetA() const { return argb_ >> 24; }
  BYTE GetR() const { return (argb_ >> 16) & 0xFF; }
  BYTE GetG() const { return (argb_ >> 8) & 0xFF; }
  BYTE GetB() const { return argb_ & 0xFF; }
  ARGB GetValue() const { return argb_; }
  // Red and blue change places, green stays and alpha becomes opaque: 0x00112233 gives 0xFF332211.
  void SetFromCOLORREF(COLORREF c) { argb_ = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
  // Alpha is lost, so a translucent colour sent there and back returns opaque.
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

 private:
  ARGB argb_;
};

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};
struct PointF {
  REAL X = 0, Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
};
// Holds a size rather than the far corner: the RECT {10, 20, 50, 60} is Rect(10, 20, 40, 40).
struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
};
struct RectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
};

class KR_EXPORT Brush {
 public:
  virtual ~Brush() = default;
  Color color() const { return color_; }

 protected:
  explicit Brush(const Color& c) : color_(c) {}
  Color color_;
};

class KR_EXPORT SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& c) : Brush(c) {}
  Status SetColor(const Color& c) { color_ = c; return Ok; }
  // A null pointer is skipped and still reported as Ok.
  Status GetColor(Color* c) const { if (c) *c = color_; return Ok; }
};

class KR_EXPORT Pen {
 public:
  Pen(const Color& c, REAL width = 1.0f) : color_(c), width_(width) {}
  Status SetColor(const Color& c) { color_ = c; return Ok; }
  Status SetWidth(REAL w) { width_ = w; return Ok; }
  Color color() const { return color_; }
  REAL GetWidth() const { return width_; }

 private:
  Color color_;
  REAL width_;
};

// A raster image; Bitmap::FromFile reads PNG files.
class KR_EXPORT Image {
 public:
  // Virtual, so that a Bitmap held as an Image pointer is destroyed whole.
  virtual ~Image();
  UINT GetWidth() const { return width_; }
  UINT GetHeight() const { return height_; }
  Status GetLastStatus() const { return status_; }
  static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  // Premultiplied ARGB words, row by row.
  uint32_t* bits() { return pixels_.empty() ? nullptr : pixels_.data(); }

 protected:
  Image() = default;
  void LoadFile(const char* nativePath);
  std::vector<uint32_t> pixels_;
  UINT width_ = 0, height_ = 0;
  Status status_ = Ok;
};

class KR_EXPORT Bitmap : public Image {
 public:
  Bitmap(INT width, INT height);
  explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
  static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
  Status GetPixel(INT x, INT y, Color* color) const;
};

class KR_EXPORT Graphics {
 public:
  explicit Graphics(HDC hdc);
  explicit Graphics(Image* image);
  ~Graphics();
  // The object holds raw pointers to cairo objects, and a member-wise copy would leave two
  // Graphics sharing them.
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  // The result comes from new, so the caller must delete it.
  static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }

  Status GetLastStatus() const { return status_; }
  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return mode_; }
  Status Clear(const Color& color);
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  Status DrawLines(const Pen* pen, const PointF* pts, INT count);
  Status DrawLines(const Pen* pen, const Point* pts, INT count);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h);
  Status DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h);
  Status FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h);
  Status DrawPolygon(const Pen* pen, const PointF* pts, INT count);
  Status DrawPolygon(const Pen* pen, const Point* pts, INT count);
  Status FillPolygon(const Brush* brush, const PointF* pts, INT count);
  Status FillPolygon(const Brush* brush, const Point* pts, INT count);
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, INT x, INT y, INT w, INT h);
  Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);

 private:
  // Kept as void pointers so that units including this header need no cairo headers.
  void* cr_ = nullptr;       // cairo_t
  void* surface_ = nullptr;  // cairo_surface_t
  SmoothingMode mode_ = SmoothingModeDefault;
  Status status_ = Ok;
};

}  // namespace Gdiplus
