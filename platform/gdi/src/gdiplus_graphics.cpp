// The drawing subset on Cairo. Rasters are BGRX words (Cairo's RGB24) for DCs and
// premultiplied ARGB words (Cairo's ARGB32) for bitmaps.
#include <cairo.h>

#include <cmath>
#include <string>

#include "dc_internal.h"
#include "gdiplus.h"
#include "kr/gbk.h"
#include "kr/paths.h"

namespace Gdiplus {
namespace {

cairo_t* Cr(void* p) { return static_cast<cairo_t*>(p); }

// Cairo takes channels from 0 to 1 that are not premultiplied, so the four bytes are only divided
// by 255: an alpha of 128 becomes about 0.502.
void SetColor(cairo_t* cr, const Color& c) {
  cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

// Gives an empty string for a null name or one that ResolvePath refuses; the Bitmap constructor
// reports that as FileNotFound. The name is turned into GBK first because that is the form handed
// to ResolvePath.
std::string NativeName(const WCHAR* name) {
  if (!name) return {};
  std::u16string_view w(name);
  std::string native;
  if (!kr::ResolvePath(kr::Utf16ToGbk(w).c_str(), &native)) return {};
  return native;
}

}  // namespace

// No library state is set up here: the token is the constant 1 and the input is ignored, which is
// why GdiplusShutdown has nothing to release.
KR_EXTERN_C Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*) {
  if (!token) return InvalidParameter;
  *token = 1;
  return Ok;
}
KR_EXTERN_C void GdiplusShutdown(ULONG_PTR) {}

Image::~Image() = default;

// Copies a PNG into pixels_ as tightly packed words. The size is stored only at the end, so a
// failed load changes nothing but status_, and a successful one leaves status_ as it was.
void Image::LoadFile(const char* path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    status_ = cairo_surface_status(s) == CAIRO_STATUS_FILE_NOT_FOUND ? FileNotFound : GenericError;
    // On failure Cairo returns an error surface rather than null, so it can be asked for its
    // status and is destroyed like a normal one.
    cairo_surface_destroy(s);
    return;
  }
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  const unsigned char* data = cairo_image_surface_get_data(s);
  pixels_.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Source rows are stride bytes apart and may be padded, while rows in pixels_ are exactly w
      // words apart, so the two offsets are worked out separately.
      uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
      // The top byte of an RGB24 word is undefined in Cairo. It is set to opaque here, so
      // 0x00112233 is stored as 0xFF112233.
      pixels_[static_cast<size_t>(y) * w + x] = alpha ? v : (v | 0xFF000000u);
    }
  width_ = w, height_ = h;
  cairo_surface_destroy(s);
}

Image* Image::FromFile(const WCHAR* filename, BOOL) { return Bitmap::FromFile(filename); }

Bitmap::Bitmap(INT width, INT height) {
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
    status_ = InvalidParameter;
    return;
  }
  // Zero words are fully transparent black, so a new bitmap starts out clear.
  pixels_.assign(static_cast<size_t>(width) * height, 0);
  width_ = width, height_ = height;
}

// A constructor can't return a failure, so the outcome is left in status_ and must be checked with
// GetLastStatus, as FromFile does.
Bitmap::Bitmap(const WCHAR* filename, BOOL) {
  std::string path = NativeName(filename);
  if (path.empty()) status_ = FileNotFound;
  else LoadFile(path.c_str());
}

// The caller owns the returned bitmap. Any failure gives null, and the status that explained it
// goes with the deleted object.
Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL icm) {
  auto* b = new Bitmap(filename, icm);
  if (b->GetLastStatus() != Ok) {
    delete b;
    return nullptr;
  }
  return b;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!color || x < 0 || y < 0 || static_cast<UINT>(x) >= width_ || static_cast<UINT>(y) >= height_)
    return InvalidParameter;
  uint32_t v = pixels_[static_cast<size_t>(y) * width_ + x];
  unsigned a = v >> 24;
  // Undoes the premultiplication, with a / 2 added to round to nearest: a stored 64 at alpha 128
  // gives (64 * 255 + 64) / 128 = 128. The clamp covers a channel larger than its alpha, and alpha
  // 0 gives 0 instead of dividing by zero.
  auto un = [&](unsigned c) { return static_cast<BYTE>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
  *color = Color(static_cast<BYTE>(a), un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF));
  return Ok;
}

Graphics::Graphics(HDC hdc) {
  kr::gdi::DcView v;
  if (!kr::gdi::GetDcView(hdc, &v) || !v.raster.bits) {
    status_ = InvalidParameter;
    return;
  }
  // The surface wraps the DC's own bits without a copy, so drawing lands straight in the raster,
  // and that memory must outlive this object.
  cairo_surface_t* s = cairo_image_surface_create_for_data(v.raster.bits, CAIRO_FORMAT_RGB24, v.raster.width,
                                                           v.raster.height, v.raster.stride);
  cairo_t* cr = cairo_create(s);
  // The clip rectangles are added before the translate below, so they are taken in raster
  // coordinates. Swapping the two steps would shift the clip by the origin.
  for (const RECT& r : v.clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  // An empty clip list means nothing may be drawn, so a zero-sized rectangle is used to make the
  // clip empty.
  if (v.clip.empty()) cairo_rectangle(cr, 0, 0, 0, 0);
  cairo_clip(cr);
  // From here on, coordinates are relative to the DC's origin: with an origin of (10, 20), a point
  // at (5, 5) lands on raster pixel (15, 25).
  cairo_translate(cr, v.origin.x, v.origin.y);
  surface_ = s;
  cr_ = cr;
  // Must come after cr_ is set, because SetSmoothingMode returns early without a context and
  // Cairo's own antialiasing would stay on.
  SetSmoothingMode(SmoothingModeDefault);
}

Graphics::Graphics(Image* image) {
  if (!image || !image->bits()) {
    status_ = InvalidParameter;
    return;
  }
  // The image's words are shared, not copied, so the image must outlive this object. A stride of
  // width * 4 holds because the rows are packed without padding.
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image->bits()),
                                                           CAIRO_FORMAT_ARGB32, image->GetWidth(), image->GetHeight(),
                                                           image->GetWidth() * 4);
  surface_ = s;
  cr_ = cairo_create(s);
  SetSmoothingMode(SmoothingModeDefault);
}

Graphics::~Graphics() {
  // A constructor that failed left no context, so there is nothing to release. Otherwise both
  // objects are destroyed, since the context holds its own reference to the surface. The pixels
  // stay with the DC or the image.
  if (cr_) {
    cairo_surface_flush(static_cast<cairo_surface_t*>(surface_));
    cairo_destroy(Cr(cr_));
    cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
  }
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (!cr_) return status_;
  mode_ = mode;
  // Only these two modes smooth edges; the others, including the default set by the constructors,
  // draw hard ones.
  bool aa = mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality;
  cairo_set_antialias(Cr(cr_), aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  return Ok;
}

Status Graphics::Clear(const Color& color) {
  if (!cr_) return status_;
  cairo_save(Cr(cr_));
  // SOURCE replaces the pixels, alpha included. With the normal blending, clearing to a
  // transparent colour would change nothing. The save and restore keep this operator from reaching
  // later drawing.
  cairo_set_operator(Cr(cr_), CAIRO_OPERATOR_SOURCE);
  SetColor(Cr(cr_), color);
  cairo_paint(Cr(cr_));
  cairo_restore(Cr(cr_));
  return Ok;
}

namespace {

Status Stroke(void* p, const Pen* pen) {
  cairo_t* cr = Cr(p);
  SetColor(cr, pen->color());
  // A pen width of zero or less is drawn one unit wide.
  cairo_set_line_width(cr, pen->GetWidth() > 0 ? pen->GetWidth() : 1.0);
  cairo_stroke(cr);
  return Ok;
}
// Uses whatever fill rule the context holds. FillPolygon sets even-odd and leaves it set, which
// makes no difference to a single rectangle or ellipse.
Status Fill(void* p, const Brush* brush) {
  SetColor(Cr(p), brush->color());
  cairo_fill(Cr(p));
  return Ok;
}
// Serves both Point and PointF. The path is started afresh, so nothing left over from an earlier
// call is drawn with it; close joins the last point to the first.
template <typename P>
void PolyPath(cairo_t* cr, const P* pts, INT count, bool close) {
  cairo_new_path(cr);
  for (INT i = 0; i < count; ++i) {
    if (i == 0) cairo_move_to(cr, pts[i].X, pts[i].Y);
    else cairo_line_to(cr, pts[i].X, pts[i].Y);
  }
  if (close) cairo_close_path(cr);
}
// Draws a unit circle under a scale of half the width and height. The scale is undone before the
// caller strokes, or the pen width would be stretched with it; the finished path keeps its shape.
// Callers must ensure w and h are above 0, since a zero scale puts the context into an error
// state.
void EllipsePath(cairo_t* cr, double x, double y, double w, double h) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

}  // namespace

// The constructor's failure is reported ahead of a bad argument. It expands to two if statements,
// so it has to stand as a statement of its own and not as the body of another if.
#define KR_NEED(p) \
  if (!cr_) return status_; \
  if (!(p)) return InvalidParameter

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  KR_NEED(pen);
  cairo_new_path(Cr(cr_));
  cairo_move_to(Cr(cr_), x1, y1);
  cairo_line_to(Cr(cr_), x2, y2);
  return Stroke(cr_, pen);
}
// The INT overloads only convert and forward, so argument checks and drawing live in the REAL
// versions.
Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}
Status Graphics::DrawLines(const Pen* pen, const PointF* pts, INT count) {
  KR_NEED(pen && pts && count >= 2);
  PolyPath(Cr(cr_), pts, count, false);
  return Stroke(cr_, pen);
}
Status Graphics::DrawLines(const Pen* pen, const Point* pts, INT count) {
  KR_NEED(pen && pts && count >= 2);
  PolyPath(Cr(cr_), pts, count, false);
  return Stroke(cr_, pen);
}
Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  KR_NEED(pen);
  cairo_new_path(Cr(cr_));
  cairo_rectangle(Cr(cr_), x, y, w, h);
  return Stroke(cr_, pen);
}
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
  return DrawRectangle(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  KR_NEED(brush);
  cairo_new_path(Cr(cr_));
  cairo_rectangle(Cr(cr_), x, y, w, h);
  return Fill(cr_, brush);
}
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
  return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  KR_NEED(pen && w > 0 && h > 0);
  EllipsePath(Cr(cr_), x, y, w, h);
  return Stroke(cr_, pen);
}
Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
  return DrawEllipse(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  KR_NEED(brush && w > 0 && h > 0);
  EllipsePath(Cr(cr_), x, y, w, h);
  return Fill(cr_, brush);
}
Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
  return FillEllipse(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::DrawPolygon(const Pen* pen, const PointF* pts, INT count) {
  KR_NEED(pen && pts && count >= 2);
  PolyPath(Cr(cr_), pts, count, true);
  return Stroke(cr_, pen);
}
Status Graphics::DrawPolygon(const Pen* pen, const Point* pts, INT count) {
  KR_NEED(pen && pts && count >= 2);
  PolyPath(Cr(cr_), pts, count, true);
  return Stroke(cr_, pen);
}
Status Graphics::FillPolygon(const Brush* brush, const PointF* pts, INT count) {
  KR_NEED(brush && pts && count >= 3);
  PolyPath(Cr(cr_), pts, count, true);
  // Even-odd leaves areas crossed twice empty: a five-pointed star drawn in one stroke has a
  // hollow centre. The rule is read when the path is filled, so it may be set after the path is
  // built.
  cairo_set_fill_rule(Cr(cr_), CAIRO_FILL_RULE_EVEN_ODD);  // the default fill mode is alternate
  return Fill(cr_, brush);
}
Status Graphics::FillPolygon(const Brush* brush, const Point* pts, INT count) {
  KR_NEED(brush && pts && count >= 3);
  PolyPath(Cr(cr_), pts, count, true);
  cairo_set_fill_rule(Cr(cr_), CAIRO_FILL_RULE_EVEN_ODD);
  return Fill(cr_, brush);
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
  KR_NEED(image && image->bits() && w > 0 && h > 0);
  // A temporary surface over the image's own words; no pixels are copied.
  cairo_surface_t* src = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image->bits()),
                                                             CAIRO_FORMAT_ARGB32, image->GetWidth(),
                                                             image->GetHeight(), image->GetWidth() * 4);
  cairo_t* cr = Cr(cr_);
  cairo_save(cr);
  // Translating before scaling keeps x and y unscaled. A 50 by 20 image drawn at 100 by 20 then
  // gets the factors 2 and 1.
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / image->GetWidth(), h / image->GetHeight());
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_paint(cr);
  // Also puts back the previous source, so the context lets go of src before it is destroyed on
  // the next line.
  cairo_restore(cr);
  cairo_surface_destroy(src);
  return Ok;
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::DrawImage(Image* image, INT x, INT y) {
  // The null test is needed here because the size is read before the full overload makes its own
  // checks. An image of size 0 is refused there.
  if (!image) return InvalidParameter;
  return DrawImage(image, x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

}  // namespace Gdiplus
