// Device contexts: creation, state, selection, mapping, clipping, saved states, window
// DCs and the internal view used by the text and printing code.
#include <algorithm>
#include <cmath>
#include <atomic>
#include <map>
#include <mutex>
#include <strings.h>

#include "gdi_internal.h"
#include "gdi_recorder.h"
#include "win/winerror.h"
#include "win/wingdi_print.h"

namespace kr::gdi {

namespace {
// Keeps the device contexts behind HDC handles and everything selected or set in them. A DC is
// created by one of a few constructors that end in AddDC, found again through GetDC_, and removed
// by DeleteDC. Its DcState holds the handles and settings that SaveDC and RestoreDC copy as a
// whole, while resolved object pointers and the clip list are caches beside it, to be refreshed by
// ResolveSelected and InvalidateClip after a change. Logical points pass through ToDevice, and
// Raster DCs then add their origin to reach pixels. Window DCs and the screen come from hooks that
// the host program installs, guarded by their own mutexes.
HandleTable<DeviceContext>& DcTable() {
  static HandleTable<DeviceContext> t(0x10000);
  return t;
}
// Half the side of the square that stands for an unlimited clip. Its full width, 1 << 28, still
// fits a 32-bit LONG, with room for offsets.
constexpr LONG kHuge = 1 << 27;
}  // namespace

// Every drawing call looks its DC up; most calls in a row go to the same one or two. Each
// thread keeps the last two DCs it found, good until any DC is deleted.
std::atomic<uint64_t> g_dcDeletions{0};

namespace {
// Set when the thread's cache is destroyed: libraries that delete their DCs from static
// destructors at process exit run after the main thread's thread_local objects are gone.
thread_local bool t_lastGone = false;
}  // namespace

// Finds the DC for a handle, first in the thread's two cached entries and then in the table. A
// null or unknown handle gives nullptr, and misses are not cached. A cached entry holds a shared
// pointer, so a deleted DC's memory can outlive its handle until that slot is reused.
std::shared_ptr<DeviceContext> GetDC_(HDC hdc) {
  if (!hdc) return nullptr;
  if (t_lastGone) return DcTable().Get((uint32_t)(uintptr_t)hdc);
  // The last two DCs: a blit names two, and a run of blits between the same two (a toolbar's
  // images from their mask) would otherwise look one of them up every call.
  struct Last {
    HDC hdc[2] = {nullptr, nullptr};
    // The deletion count at the time of caching. An entry with another count is ignored, because
    // its handle may meanwhile be gone or belong to a new DC.
    uint64_t deletions[2] = {0, 0};
    std::shared_ptr<DeviceContext> dc[2];
    int older = 0;
    ~Last() { t_lastGone = true; }
  };
  thread_local Last last;
  // Read before the table lookup. If a DC is deleted in between, the entry is stored with an
  // already outdated count and just misses next time. The acquire pairs with the release in
  // DeleteDC.
  uint64_t deletions = g_dcDeletions.load(std::memory_order_acquire);
  for (int i = 0; i < 2; ++i)
    if (last.hdc[i] == hdc && last.deletions[i] == deletions) {
      // A hit makes the other slot the one to replace, so two DCs used in turn both stay cached.
      last.older = 1 - i;
      return last.dc[i];
    }
  auto dc = DcTable().Get((uint32_t)(uintptr_t)hdc);
  // Field by field: a temporary Last would run the destructor that marks the cache gone.
  if (dc) {
    const int slot = last.older;
    last.hdc[slot] = hdc;
    last.deletions[slot] = deletions;
    last.dc[slot] = dc;
    last.older = 1 - slot;
  }
  return dc;
}

// Final step of DC creation: default objects go in, their selection counts go up, and the DC gets
// its handle. The counts must be balanced later by DeleteDC, and they tell SelectObject whether a
// bitmap is already in use.
HDC AddDC(std::shared_ptr<DeviceContext> dc) {
  auto& s = dc->s;
  s.pen = (HPEN)GetStockObject(BLACK_PEN);
  s.brush = (HBRUSH)GetStockObject(WHITE_BRUSH);
  s.font = (HFONT)GetStockObject(SYSTEM_FONT);
  s.palette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
  // A memory DC starts on the stock bitmap, so it has something selected before the caller picks a
  // bitmap of its own.
  if (dc->kind == DcKind::Memory) s.bitmap = StockBitmap();
  for (HGDIOBJ h : {(HGDIOBJ)s.pen, (HGDIOBJ)s.brush, (HGDIOBJ)s.font, (HGDIOBJ)s.bitmap})
    if (auto o = GetObj(h)) o->selected++;
  dc->ResolveSelected();
  return (HDC)(uintptr_t)DcTable().Add(std::move(dc));
}

// Refreshes the cached object pointers from the handles in s. It has to run whenever s is replaced
// as a whole; SelectObject, which changes one handle, updates the matching pointer itself.
void DeviceContext::ResolveSelected() {
  penObj = GetPen(s.pen);
  brushObj = GetBrush(s.brush);
  fontObj = GetFont(s.font);
  bitmapObj = GetBitmap(s.bitmap);
}

// The raster behind the DC: the caller's for a Raster DC, the selected bitmap's for a Memory DC,
// and an empty one for an Info DC, which callers recognise by null bits.
Raster DeviceContext::pixels() {
  if (kind == DcKind::Raster) return external;
  if (kind == DcKind::Memory && bitmapObj) return bitmapObj->raster();
  return Raster{};
}

bool DeviceContext::monochrome() { return kind == DcKind::Memory && bitmapObj && bitmapObj->mono; }

namespace {
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The common part of two rectangles. A negative or zero extent is turned into all zeros, so empty
// results look alike to callers.
RECT Meet(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return EmptyRect(r) ? RECT{0, 0, 0, 0} : r;
}
}  // namespace

void DeviceContext::Drew(const RECT& r) {
  // Called for its side effect: it brings clipBox up to date, which the next line reads.
  Clip();
  DrewClipped(Meet(r, clipBox));
}

// Returns the area drawn since the last call and starts afresh, so a second call without drawing
// in between returns an empty rectangle. When drewAll is set, the whole raster is reported.
RECT DeviceContext::TakeDrawn() {
  RECT reach = RasterBounds();
  RECT r = drewAll ? reach : Meet(drawn, reach);
  drawn = RECT{0, 0, 0, 0};
  drewAll = false;
  return EmptyRect(r) ? RECT{0, 0, 0, 0} : r;
}

bool TakeDrawnBounds(HDC hdc, RECT* out) {
  auto dc = GetDC_(hdc);
  if (!dc || !out) return false;
  *out = dc->TakeDrawn();
  return !EmptyRect(*out);
}

void NoteDrawn(HDC hdc, const RECT& rasterRect) {
  if (auto dc = GetDC_(hdc)) dc->Drew(rasterRect);
}

// The pixels that may be touched: the raster, narrowed for a Raster DC by info.bounds when that
// rectangle is not empty. Without pixels the result is empty, and so is the clip built from it.
RECT DeviceContext::RasterBounds() {
  Raster r = pixels();
  RECT b{0, 0, r.bits ? r.width : 0, r.bits ? r.height : 0};
  if (kind == DcKind::Raster && info.bounds.right > info.bounds.left && info.bounds.bottom > info.bounds.top) {
    b.left = std::max(b.left, info.bounds.left);
    b.top = std::max(b.top, info.bounds.top);
    b.right = std::min(b.right, info.bounds.right);
    b.bottom = std::min(b.bottom, info.bounds.bottom);
  }
  return b;
}

// Returns the drawable rectangles in raster coordinates, rebuilding them just when clipDirty is
// set. Code that changes s.clip, the raster or the origin must therefore call InvalidateClip. The
// reference stays good until the next rebuild.
const std::vector<RECT>& DeviceContext::Clip() {
  if (!clipDirty) return clipRects;
  clipDirty = false;
  clipRects.clear();
  clipBox = RECT{0, 0, 0, 0};
  RECT b = RasterBounds();
  if (b.left >= b.right || b.top >= b.bottom) return clipRects;
  if (!s.clip) {
    clipRects.push_back(b);
    clipBox = b;
    return clipRects;
  }
  Region r = *s.clip;
  // s.clip is kept in device coordinates; a Raster DC's origin moves it to where the pixels are.
  if (kind == DcKind::Raster) r.Offset(info.origin.x, info.origin.y);
  clipRects = Region::Combine(r, Region(b), RGN_AND).rects();
  clipBox = RECT{0, 0, 0, 0};
  for (const RECT& c : clipRects) {
    // The first rectangle replaces the empty start value. Otherwise the union would stretch to
    // include the point 0, 0.
    if (EmptyRect(clipBox)) clipBox = c;
    clipBox = RECT{std::min(clipBox.left, c.left), std::min(clipBox.top, c.top), std::max(clipBox.right, c.right),
                   std::max(clipBox.bottom, c.bottom)};
  }
  return clipRects;
}

static POINT Origin(const DeviceContext& dc) {
  return dc.kind == DcKind::Raster ? dc.info.origin : POINT{0, 0};
}

// Device pixels per logical unit. In MM_LOMETRIC at 96 dpi that is 96 / 254, about 0.378. A window
// extent of zero falls back to 1 to avoid a division by zero.
double ScaleX(const DeviceContext& dc) {
  return dc.s.windowExt.cx ? double(dc.s.viewportExt.cx) / dc.s.windowExt.cx : 1.0;
}
double ScaleY(const DeviceContext& dc) {
  return dc.s.windowExt.cy ? double(dc.s.viewportExt.cy) / dc.s.windowExt.cy : 1.0;
}

// Rounds halves upwards for both signs, 2.5 to 3 and -2.5 to -2. Rounding away from zero would
// make the spacing uneven around the origin.
static LONG Round(double v) { return (LONG)std::floor(v + 0.5); }

POINT ToDevice(const DeviceContext& dc, POINT p) {
  const DcState& s = dc.s;
  double x = p.x, y = p.y;
  // The world transform comes first and works on logical units; the window and viewport mapping is
  // applied to its result.
  if (s.graphicsMode == GM_ADVANCED) {
    const XFORM& f = s.world;
    double nx = x * f.eM11 + y * f.eM21 + f.eDx;
    double ny = x * f.eM12 + y * f.eM22 + f.eDy;
    x = nx, y = ny;
  }
  // MM_TEXT is a pure shift, done in integers without going through floating point.
  if (s.mapMode == MM_TEXT && s.graphicsMode != GM_ADVANCED)
    return POINT{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
  // In MM_LOENGLISH at 96 dpi the extents are 100 and 96, -96, so with zero origins the point (50,
  // 100) becomes (48, -96).
  return POINT{Round((x - s.windowOrg.x) * ScaleX(dc)) + s.viewportOrg.x,
               Round((y - s.windowOrg.y) * ScaleY(dc)) + s.viewportOrg.y};
}

// Undoes ToDevice in reverse order, viewport mapping first and world transform second. Both
// directions round to integers, so a round trip can be off where several logical units share a
// pixel.
POINT FromDevice(const DeviceContext& dc, POINT p) {
  const DcState& s = dc.s;
  double x = (p.x - s.viewportOrg.x) / ScaleX(dc) + s.windowOrg.x;
  double y = (p.y - s.viewportOrg.y) / ScaleY(dc) + s.windowOrg.y;
  if (s.graphicsMode == GM_ADVANCED) {
    const XFORM& f = s.world;
    double det = f.eM11 * f.eM22 - f.eM12 * f.eM21;
    // A world transform with determinant zero has no inverse; the point is then returned in the
    // units before that step.
    if (det != 0) {
      double tx = x - f.eDx, ty = y - f.eDy;
      double nx = (tx * f.eM22 - ty * f.eM21) / det;
      double ny = (ty * f.eM11 - tx * f.eM12) / det;
      x = nx, y = ny;
    }
  }
  return POINT{Round(x), Round(y)};
}

RECT ToDeviceRect(const DeviceContext& dc, const RECT& r) {
  // Corners are sorted because modes with an upward y axis swap top and bottom.
  POINT a = ToDevice(dc, POINT{r.left, r.top}), b = ToDevice(dc, POINT{r.right, r.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// ---- internal view -----------------------------------------------------------------

bool GetDcView(HDC hdc, DcView* out, bool toDraw) {
  auto dc = GetDC_(hdc);
  if (!dc || !out) return false;
  // Readers get the plain pixels(), while callers that mean to draw go through raster().
  out->raster = toDraw ? dc->raster() : dc->pixels();
  out->origin = Origin(*dc);
  // The view receives its own copy of the clip list, so later changes to the DC do not reach it.
  out->clip = dc->Clip();
  out->textColor = dc->s.textColor;
  out->bkColor = dc->s.bkColor;
  out->bkMode = dc->s.bkMode;
  out->textAlign = dc->s.textAlign;
  out->charExtra = dc->s.charExtra;
  out->rop2 = dc->s.rop2;
  out->mapMode = dc->s.mapMode;
  out->currentPos = dc->s.current;
  out->font = dc->s.font;
  out->logFont = LOGFONTA{};
  if (dc->fontObj) out->logFont = dc->fontObj->lf;
  out->dpiX = dc->info.dpiX;
  out->dpiY = dc->info.dpiY;
  out->technology = dc->info.technology;
  out->recording = dc->recorder != nullptr;
  return true;
}

bool SetDcCurrentPosition(HDC hdc, POINT p) {
  auto dc = GetDC_(hdc);
  if (!dc) return false;
  dc->s.current = p;
  return true;
}

// Like LPtoDP, but it adds the Raster DC's origin, so the points can be used as pixel positions. A
// null array is accepted when count is 0.
bool LogicalToRaster(HDC hdc, POINT* pts, int count) {
  auto dc = GetDC_(hdc);
  if (!dc || (!pts && count)) return false;
  POINT o = Origin(*dc);
  for (int i = 0; i < count; ++i) {
    pts[i] = ToDevice(*dc, pts[i]);
    pts[i].x += o.x, pts[i].y += o.y;
  }
  return true;
}

bool RasterToLogical(HDC hdc, POINT* pts, int count) {
  auto dc = GetDC_(hdc);
  if (!dc || (!pts && count)) return false;
  POINT o = Origin(*dc);
  for (int i = 0; i < count; ++i) pts[i] = FromDevice(*dc, POINT{pts[i].x - o.x, pts[i].y - o.y});
  return true;
}

// Converts a length, not a position: origins and the world transform play no part, and an axis's
// direction is dropped. In MM_LOENGLISH at 96 dpi, 100 gives 96 here and also in the Y variant,
// despite the negative extent. The sign of len is kept, and an unknown DC returns len unchanged.
int LogicalToDeviceX(HDC hdc, int len) {
  auto dc = GetDC_(hdc);
  return dc ? Round(std::fabs(len * ScaleX(*dc))) * (len < 0 ? -1 : 1) : len;
}
int LogicalToDeviceY(HDC hdc, int len) {
  auto dc = GetDC_(hdc);
  return dc ? Round(std::fabs(len * ScaleY(*dc))) * (len < 0 ? -1 : 1) : len;
}
int DeviceToLogicalX(HDC hdc, int len) {
  auto dc = GetDC_(hdc);
  return dc ? Round(std::fabs(len / ScaleX(*dc))) * (len < 0 ? -1 : 1) : len;
}
int DeviceToLogicalY(HDC hdc, int len) {
  auto dc = GetDC_(hdc);
  return dc ? Round(std::fabs(len / ScaleY(*dc))) * (len < 0 ? -1 : 1) : len;
}

// Fills in raster coordinates with the given colour in copy mode, regardless of the DC's own brush
// and drawing mode.
void FillRasterRect(HDC hdc, const RECT& r, COLORREF color) {
  auto dc = GetDC_(hdc);
  if (!dc) return;
  Paint p;
  p.color = ToPixel(color);
  for (int y = r.top; y < r.bottom; ++y) Span(*dc, y, r.left, r.right, p, R2_COPYPEN);
}

// ---- raster DCs and window DCs -------------------------------------------------------

HDC CreateDCOnRaster(const Raster& raster, const DeviceInfo& info) {
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Raster;
  // The DC keeps a Raster that points to the caller's pixels, so that memory has to outlive the
  // DC's use of it.
  dc->external = raster;
  dc->info = info;
  return AddDC(dc);
}

// Swaps the pixels under an existing Raster DC while its pens, colours, mapping and saved states
// stay. The clip is dropped because it was made for the old surface.
BOOL RebindRaster(HDC hdc, const Raster& raster, const DeviceInfo& info) {
  auto dc = GetDC_(hdc);
  if (!dc || dc->kind != DcKind::Raster) return FALSE;
  dc->external = raster;
  dc->info = info;
  dc->s.clip.reset();
  dc->InvalidateClip();
  return TRUE;
}

// Brings a Raster DC back to the state AddDC would give it, on a new raster but under the same
// handle. Unlike RebindRaster, it also discards the saved states.
BOOL ResetRasterDC(HDC hdc, const Raster& raster, const DeviceInfo& info) {
  auto dc = GetDC_(hdc);
  if (!dc || dc->kind != DcKind::Raster) return FALSE;
  DcState fresh;
  fresh.pen = (HPEN)GetStockObject(BLACK_PEN);
  fresh.brush = (HBRUSH)GetStockObject(WHITE_BRUSH);
  fresh.font = (HFONT)GetStockObject(SYSTEM_FONT);
  fresh.palette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
  const HGDIOBJ was[] = {dc->s.pen, dc->s.brush, dc->s.font, dc->s.bitmap};
  const HGDIOBJ now[] = {fresh.pen, fresh.brush, fresh.font, fresh.bitmap};
  // Selection counts follow the change of handles, and an object that stays selected is left
  // alone. This has to happen before dc->s is overwritten, while the old state is still at hand.
  for (int i = 0; i < 4; ++i) {
    if (was[i] == now[i]) continue;
    if (auto o = GetObj(was[i])) o->selected = std::max(0, o->selected - 1);
    if (auto o = GetObj(now[i])) o->selected++;
  }
  dc->s = std::move(fresh);
  dc->saved.clear();
  dc->ResolveSelected();
  dc->dashPhase = 0;
  dc->external = raster;
  dc->info = info;
  dc->InvalidateClip();
  return TRUE;
}

namespace {
struct WindowRegistry {
  std::mutex mu;
  WindowDCHooks hooks;
  std::map<HWND, Raster> bound;
};
// A function-local static is created on first use, so static initialisers elsewhere can register
// hooks whatever their order.
WindowRegistry& Windows() {
  static WindowRegistry w;
  return w;
}
}  // namespace

void SetWindowDCHooks(WindowDCHooks hooks) {
  std::lock_guard<std::mutex> l(Windows().mu);
  Windows().hooks = std::move(hooks);
}

void BindWindowRaster(HWND hwnd, const Raster& raster) {
  std::lock_guard<std::mutex> l(Windows().mu);
  Windows().bound[hwnd] = raster;
}

void UnbindWindowRaster(HWND hwnd) {
  std::lock_guard<std::mutex> l(Windows().mu);
  Windows().bound.erase(hwnd);
}

// Prefers the installed hook; without one, it makes a DC on the raster bound to the window, or
// returns nullptr if there is none. The whole flag matters just to the hook.
HDC GetWindowSurfaceDC(HWND hwnd, bool whole) {
  std::function<HDC(HWND, bool)> f;
  Raster r;
  {
    std::lock_guard<std::mutex> l(Windows().mu);
    // The hook is copied under the lock and called after it is released. std::mutex is not
    // recursive, so a hook that calls back into this registry would otherwise deadlock.
    f = Windows().hooks.getDC;
    auto it = Windows().bound.find(hwnd);
    if (!f && it == Windows().bound.end()) return nullptr;
    if (it != Windows().bound.end()) r = it->second;
  }
  if (f) return f(hwnd, whole);
  return CreateDCOnRaster(r);
}

int ReleaseWindowSurfaceDC(HWND hwnd, HDC hdc) {
  std::function<int(HWND, HDC)> f;
  {
    std::lock_guard<std::mutex> l(Windows().mu);
    f = Windows().hooks.releaseDC;
  }
  if (f) return f(hwnd, hdc);
  // Without a hook the DC was created for this one use, so releasing it means deleting it.
  return DeleteDC(hdc) ? 1 : 0;
}

HDC BeginWindowPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps) return nullptr;
  std::function<HDC(HWND, PAINTSTRUCT*)> f;
  {
    std::lock_guard<std::mutex> l(Windows().mu);
    f = Windows().hooks.beginPaint;
  }
  if (f) return f(hwnd, ps);
  *ps = PAINTSTRUCT{};
  ps->hdc = GetWindowSurfaceDC(hwnd, false);
  // The fallback has no record of what needs repainting and reports the full raster as the paint
  // rectangle.
  if (auto dc = GetDC_(ps->hdc)) {
    Raster r = dc->pixels();
    ps->rcPaint = RECT{0, 0, r.width, r.height};
  }
  return ps->hdc;
}

BOOL EndWindowPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  std::function<BOOL(HWND, const PAINTSTRUCT*)> f;
  {
    std::lock_guard<std::mutex> l(Windows().mu);
    f = Windows().hooks.endPaint;
  }
  if (f) return f(hwnd, ps);
  return ReleaseWindowSurfaceDC(hwnd, ps->hdc) ? TRUE : FALSE;
}

namespace {
std::mutex g_screenMu;
ScreenSource g_screen;
}  // namespace

void SetScreenSource(ScreenSource source) {
  std::lock_guard<std::mutex> l(g_screenMu);
  g_screen = std::move(source);
}

// Returns a copy, so callers run the size and read callbacks without holding the lock, and a
// source replaced meanwhile does not affect them.
ScreenSource CurrentScreenSource() {
  std::lock_guard<std::mutex> l(g_screenMu);
  return g_screen;
}

}  // namespace kr::gdi

using namespace kr::gdi;

// Opens most of the API functions below. It needs a parameter called hdc, leaves the DC in a local
// named dc, and on a bad handle sets the last error and returns ret.
#define DC_OR(ret)          \
  auto dc = GetDC_(hdc);    \
  if (!dc) {                \
    SetLastError(ERROR_INVALID_HANDLE); \
    return ret;             \
  }

HDC CreateCompatibleDC(HDC hdc) {
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Memory;
  // A null hdc is allowed and leaves the default resolution and technology. Pixels are not shared:
  // the new DC starts on the stock bitmap.
  if (auto src = GetDC_(hdc)) {
    dc->info.dpiX = src->info.dpiX;
    dc->info.dpiY = src->info.dpiY;
    dc->info.technology = src->info.technology;
  }
  return AddDC(dc);
}

// A DC for the display has no raster of its own. The screen flag sends blits from it to the screen
// reader and lets GetDeviceCaps ask for the real size.
static HDC CreateDisplayDC() {
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Info;
  dc->screen = true;
  return AddDC(dc);
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
  if (driver && strcasecmp(driver, "WINSPOOL") == 0) return kr::CreatePrinterDC(device);
  return CreateDisplayDC();
}
HDC CreateICA(LPCSTR, LPCSTR, LPCSTR, const void*) { return CreateDisplayDC(); }

BOOL DeleteDC(HDC hdc) {
  DC_OR(FALSE);
  auto& s = dc->s;
  if (auto bm = GetBitmap(s.bitmap)) {
    // DIB sections of other depths are drawn through a separate raster and copied back to the DIB.
    // Doing it here keeps the last drawing from being lost with the DC.
    if (bm->dib && bm->bpp != 32) bm->PushToDib();
  }
  for (HGDIOBJ h : {(HGDIOBJ)s.pen, (HGDIOBJ)s.brush, (HGDIOBJ)s.font, (HGDIOBJ)s.bitmap})
    if (auto o = GetObj(h)) o->selected = std::max(0, o->selected - 1);
  // Remove first, count second. In the opposite order another thread could still find the DC in
  // the table and cache it under the new count, where it would go on matching after the deletion.
  if (!DcTable().Remove((uint32_t)(uintptr_t)hdc)) return FALSE;
  g_dcDeletions.fetch_add(1, std::memory_order_release);
  // A printer's page raster lives with the print job; it goes with its DC.
  if (dc->info.technology == DT_RASPRINTER) ReleasePrinter(hdc);
  return TRUE;
}

// Moves the selection counts from one state's objects to another's. It compares both states, so
// RestoreDC calls it before overwriting dc->s.
static void Reselect(DeviceContext& dc, const DcState& from, const DcState& to) {
  HGDIOBJ a[] = {from.pen, from.brush, from.font, from.bitmap};
  HGDIOBJ b[] = {to.pen, to.brush, to.font, to.bitmap};
  for (int i = 0; i < 4; ++i) {
    if (a[i] == b[i]) continue;
    if (auto o = GetObj(a[i])) o->selected = std::max(0, o->selected - 1);
    if (auto o = GetObj(b[i])) o->selected++;
  }
  dc.InvalidateClip();
}

// The returned level is the depth of the stack, starting at 1, and is what RestoreDC accepts.
int SaveDC(HDC hdc) {
  DC_OR(0);
  dc->saved.push_back(dc->s);
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC hdc, int level) {
  DC_OR(FALSE);
  int n = (int)dc->saved.size();
  // Negative levels count back from the top: with three saved states, -1 becomes 3 and -3 becomes
  // 1.
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return FALSE;
  DcState target = dc->saved[level - 1];
  // The saved bitmap may have been deleted since; the stock bitmap then takes its place, so the DC
  // does not end up with a dead handle.
  if (!GetObj(target.bitmap) && dc->kind == DcKind::Memory) target.bitmap = StockBitmap();
  Reselect(*dc, dc->s, target);
  dc->s = target;
  dc->ResolveSelected();
  // Restoring also drops the level itself and those above it: going to level 2 of 3 leaves one
  // saved state.
  dc->saved.resize(level - 1);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DC_OR(0);
  const DeviceInfo& in = dc->info;
  Raster r = dc->pixels();
  // DCs without pixels report a nominal 1920 by 1080, which a screen source's own size replaces
  // below if it can supply one.
  int w = r.bits ? r.width : 1920, h = r.bits ? r.height : 1080;
  if (dc->kind == DcKind::Info) w = 1920, h = 1080;
  if (dc->screen) {
    ScreenSource src = CurrentScreenSource();
    if (src.size) {
      SIZE sz = src.size();
      w = sz.cx, h = sz.cy;
    }
  }
  bool printer = in.technology == DT_RASPRINTER;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return in.technology;
    // Pixels to millimetres by way of inches: 1920 pixels at 96 dpi are 20 inches, or 508 mm.
    case HORZSIZE: return (int)std::lround(w * 25.4 / in.dpiX);
    case VERTSIZE: return (int)std::lround(h * 25.4 / in.dpiY);
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return dc->monochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return in.dpiX;
    case LOGPIXELSY: return in.dpiY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    // A printer that gives no physical page size is taken to print on the whole sheet, so the
    // raster's size is reported.
    case PHYSICALWIDTH: return printer ? (in.physicalWidth ? in.physicalWidth : w) : 0;
    case PHYSICALHEIGHT: return printer ? (in.physicalHeight ? in.physicalHeight : h) : 0;
    case PHYSICALOFFSETX: return printer ? in.physicalOffsetX : 0;
    case PHYSICALOFFSETY: return printer ? in.physicalOffsetY : 0;
    case VREFRESH: return printer ? 0 : 60;
    case DESKTOPHORZRES: return printer ? 0 : w;
    case DESKTOPVERTRES: return printer ? 0 : h;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (printer ? RC_BANDING : 0);
    default: return 0;
  }
}

// Puts an object into the slot for its type and returns the previous one, which callers are
// expected to select back. It updates the handle, both selection counts and the cached pointer
// together, so they stay in agreement.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DC_OR(nullptr);
  auto o = GetObj(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case OBJ_PEN: slot = (HGDIOBJ*)&dc->s.pen; break;
    case OBJ_BRUSH: slot = (HGDIOBJ*)&dc->s.brush; break;
    case OBJ_FONT: slot = (HGDIOBJ*)&dc->s.font; break;
    // Palettes carry no selection count here and have no cached pointer, so swapping the handle is
    // enough.
    case OBJ_PAL: {
      HGDIOBJ old = dc->s.palette;
      dc->s.palette = (HPALETTE)h;
      return old;
    }
    // For a region the return value is the clip's complexity code cast to a handle, not a previous
    // object.
    case OBJ_REGION: return (HGDIOBJ)(uintptr_t)SelectClipRgn(hdc, (HRGN)h);
    case OBJ_BITMAP: {
      if (dc->kind != DcKind::Memory) return nullptr;
      auto bm = std::static_pointer_cast<BitmapObject>(o);
      // Tested before the count, because a bitmap already selected in this DC would otherwise be
      // refused as being in use.
      if (h == dc->s.bitmap) return h;
      if (bm->selected > 0 && !bm->stock) return nullptr;  // one DC at a time
      // The outgoing DIB receives what was drawn and the incoming one is read, so changes the
      // program made to its bits directly show up in the DC.
      if (auto old = GetBitmap(dc->s.bitmap))
        if (old->dib && old->bpp != 32) old->PushToDib();
      if (bm->dib && bm->bpp != 32) bm->PullFromDib();
      slot = (HGDIOBJ*)&dc->s.bitmap;
      // The clip belonged to the previous bitmap, which may have had another size.
      dc->s.clip.reset();
      dc->InvalidateClip();
      break;
    }
    default: return nullptr;
  }
  HGDIOBJ old = *slot;
  if (old == h) return old;
  if (auto oo = GetObj(old)) oo->selected = std::max(0, oo->selected - 1);
  o->selected++;
  *slot = h;
  switch (o->type) {
    case OBJ_PEN: dc->penObj = std::static_pointer_cast<PenObject>(o); break;
    case OBJ_BRUSH: dc->brushObj = std::static_pointer_cast<BrushObject>(o); break;
    case OBJ_FONT: dc->fontObj = std::static_pointer_cast<FontObject>(o); break;
    case OBJ_BITMAP: dc->bitmapObj = std::static_pointer_cast<BitmapObject>(o); break;
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DC_OR(nullptr);
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->s.pen;
    case OBJ_BRUSH: return dc->s.brush;
    case OBJ_FONT: return dc->s.font;
    case OBJ_BITMAP: return dc->s.bitmap;
    case OBJ_PAL: return dc->s.palette;
    default: return nullptr;
  }
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
  // The type is checked first; otherwise SelectObject would accept a pen or brush handle and
  // change the wrong slot.
  if (!GetAs<PaletteObject>(pal, OBJ_PAL)) return nullptr;
  return (HPALETTE)SelectObject(hdc, pal);
}
UINT RealizePalette(HDC hdc) { return GetDC_(hdc) ? 0 : 0xFFFFFFFFu; }

// Copies drawing back into the DIB sections that are still selected, so a program can then read
// their bits. Those no longer selected were copied back when they left their DC.
BOOL GdiFlush() {
  Objects().ForEach([](uint32_t, const std::shared_ptr<GdiObject>& o) {
    if (o->type == OBJ_BITMAP) {
      auto* bm = static_cast<BitmapObject*>(o.get());
      if (bm->dib && bm->bpp != 32 && bm->selected) bm->PushToDib();
    }
  });
  return TRUE;
}

// Generates a setter and getter pair for one field of DcState. The setter returns the old value,
// or 0 without changing anything if the handle is bad or the check on v fails.
#define STATE_SETTER(Set, Get, field, type, check)      \
  type Set(HDC hdc, type v) {                           \
    DC_OR((type)0);                                     \
    if (!(check)) return (type)0;                       \
    type old = (type)dc->s.field;                       \
    dc->s.field = v;                                    \
    return old;                                         \
  }                                                     \
  type Get(HDC hdc) {                                   \
    DC_OR((type)0);                                     \
    return (type)dc->s.field;                           \
  }

STATE_SETTER(SetROP2, GetROP2, rop2, int, v >= R2_BLACK && v <= R2_WHITE)
STATE_SETTER(SetBkMode, GetBkMode, bkMode, int, v == TRANSPARENT || v == OPAQUE)
STATE_SETTER(SetPolyFillMode, GetPolyFillMode, polyFill, int, v == ALTERNATE || v == WINDING)
STATE_SETTER(SetStretchBltMode, GetStretchBltMode, stretchMode, int, v >= BLACKONWHITE && v <= HALFTONE)
STATE_SETTER(SetArcDirection, GetArcDirection, arcDirection, int, v == AD_CLOCKWISE || v == AD_COUNTERCLOCKWISE)
STATE_SETTER(SetTextAlign, GetTextAlign, textAlign, UINT, true)
STATE_SETTER(SetTextCharacterExtra, GetTextCharacterExtra, charExtra, int, true)

COLORREF SetBkColor(HDC hdc, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->s.bkColor;
  // Drops the top byte, where PALETTERGB and similar macros put their flags, so stored colours are
  // plain RGB and compare equal to pixels.
  dc->s.bkColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  DC_OR(CLR_INVALID);
  return dc->s.bkColor;
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->s.textColor;
  dc->s.textColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  DC_OR(CLR_INVALID);
  return dc->s.textColor;
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->s.dcBrushColor;
  dc->s.dcBrushColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetDCBrushColor(HDC hdc) {
  DC_OR(CLR_INVALID);
  return dc->s.dcBrushColor;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->s.dcPenColor;
  dc->s.dcPenColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetDCPenColor(HDC hdc) {
  DC_OR(CLR_INVALID);
  return dc->s.dcPenColor;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DC_OR(FALSE);
  if (old) *old = dc->s.brushOrg;
  dc->s.brushOrg = POINT{x, y};
  return TRUE;
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT org) {
  DC_OR(FALSE);
  if (org) *org = dc->s.brushOrg;
  return TRUE;
}

COLORREF GetNearestColor(HDC hdc, COLORREF c) {
  DC_OR(CLR_INVALID);
  // A monochrome DC can show two colours, so the answer is the one this colour would be drawn as.
  if (dc->monochrome()) return ToColor(MonoQuantise(ToPixel(c)));
  return c & 0xFFFFFF;
}

// ---- mapping ---------------------------------------------------------------------------

int SetMapMode(HDC hdc, int mode) {
  DC_OR(0);
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->s.mapMode;
  dc->s.mapMode = mode;
  auto& s = dc->s;
  int dx = dc->info.dpiX, dy = dc->info.dpiY;
  // Makes the given number of units equal one inch, with y growing upwards because of the negative
  // extent. MM_TWIPS at 96 dpi maps 1440 units to 96 pixels, so 720 twips are 48 pixels.
  auto fixed = [&](int units) {
    s.windowExt = SIZE{units, units};
    s.viewportExt = SIZE{dx, -dy};
  };
  switch (mode) {
    case MM_TEXT:
      s.windowExt = SIZE{1, 1};
      s.viewportExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    default: break;  // isotropic and anisotropic keep the current extents
  }
  return old;
}
int GetMapMode(HDC hdc) {
  DC_OR(0);
  return dc->s.mapMode;
}

// Generates set, get and offset functions for one origin. The previous value is written out before
// the change, so old receives the state from before the call.
#define ORG_FUNCS(Set, Get, Offset, field)                      \
  BOOL Set(HDC hdc, int x, int y, LPPOINT old) {                \
    DC_OR(FALSE);                                               \
    if (old) *old = dc->s.field;                                \
    dc->s.field = POINT{x, y};                                  \
    return TRUE;                                                \
  }                                                             \
  BOOL Get(HDC hdc, LPPOINT org) {                              \
    DC_OR(FALSE);                                               \
    if (org) *org = dc->s.field;                                \
    return TRUE;                                                \
  }                                                             \
  BOOL Offset(HDC hdc, int x, int y, LPPOINT old) {             \
    DC_OR(FALSE);                                               \
    if (old) *old = dc->s.field;                                \
    dc->s.field.x += x;                                         \
    dc->s.field.y += y;                                         \
    return TRUE;                                                \
  }
ORG_FUNCS(SetWindowOrgEx, GetWindowOrgEx, OffsetWindowOrgEx, windowOrg)
ORG_FUNCS(SetViewportOrgEx, GetViewportOrgEx, OffsetViewportOrgEx, viewportOrg)

// Isotropic mode keeps one unit the same size along both axes: the viewport extent is
// shrunk along the axis that would otherwise stretch more.
static void Isotropic(DcState& s) {
  // Needed after either extent changes. The reduced viewport extent is stored in place of the
  // requested one, so a later change starts from the reduced value.
  if (s.mapMode != MM_ISOTROPIC || !s.windowExt.cx || !s.windowExt.cy) return;
  double sx = std::fabs(double(s.viewportExt.cx) / s.windowExt.cx);
  double sy = std::fabs(double(s.viewportExt.cy) / s.windowExt.cy);
  // A window of 100 by 100 on a viewport of 300 by 200 has scales 3 and 2, so the viewport width
  // drops to 200. copysign keeps the axis pointing the way the caller chose.
  if (sx > sy)
    s.viewportExt.cx = (LONG)std::lround(std::copysign(sy * std::abs(s.windowExt.cx), (double)s.viewportExt.cx));
  else if (sy > sx)
    s.viewportExt.cy = (LONG)std::lround(std::copysign(sx * std::abs(s.windowExt.cy), (double)s.viewportExt.cy));
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  DC_OR(FALSE);
  if (old) *old = dc->s.windowExt;
  // The fixed modes own their extents: the call succeeds and reports the old value but changes
  // nothing.
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->s.windowExt = SIZE{x, y};
  Isotropic(dc->s);
  return TRUE;
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE ext) {
  DC_OR(FALSE);
  if (ext) *ext = dc->s.windowExt;
  return TRUE;
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  DC_OR(FALSE);
  if (old) *old = dc->s.viewportExt;
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  // A zero extent would make the scale zero, and FromDevice divides by it.
  if (x == 0 || y == 0) return FALSE;
  dc->s.viewportExt = SIZE{x, y};
  Isotropic(dc->s);
  return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE ext) {
  DC_OR(FALSE);
  if (ext) *ext = dc->s.viewportExt;
  return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
  DC_OR(FALSE);
  if (!pts && count) return FALSE;
  // The results are device coordinates without a Raster DC's origin; LogicalToRaster is the
  // variant that includes it.
  for (int i = 0; i < count; ++i) pts[i] = ToDevice(*dc, pts[i]);
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
  DC_OR(FALSE);
  if (!pts && count) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = FromDevice(*dc, pts[i]);
  return TRUE;
}

int SetGraphicsMode(HDC hdc, int mode) {
  DC_OR(0);
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  int old = dc->s.graphicsMode;
  // The world transform stays stored when the mode goes back to GM_COMPATIBLE, but ToDevice and
  // FromDevice then ignore it.
  dc->s.graphicsMode = mode;
  return old;
}
int GetGraphicsMode(HDC hdc) {
  DC_OR(0);
  return dc->s.graphicsMode;
}
BOOL SetWorldTransform(HDC hdc, const XFORM* xf) {
  DC_OR(FALSE);
  if (!xf || dc->s.graphicsMode != GM_ADVANCED) return FALSE;
  dc->s.world = *xf;
  return TRUE;
}
BOOL GetWorldTransform(HDC hdc, LPXFORM xf) {
  DC_OR(FALSE);
  if (!xf) return FALSE;
  *xf = dc->s.world;
  return TRUE;
}
// Points are row vectors, so the left factor acts first. Scaling by 2 and then shifting by 10
// takes x = 5 to 20; with the factors swapped it would be 30.
static XFORM Multiply(const XFORM& a, const XFORM& b) {  // a then b
  return XFORM{a.eM11 * b.eM11 + a.eM12 * b.eM21, a.eM11 * b.eM12 + a.eM12 * b.eM22,
               a.eM21 * b.eM11 + a.eM22 * b.eM21, a.eM21 * b.eM12 + a.eM22 * b.eM22,
               a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx, a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
}
BOOL ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode) {
  DC_OR(FALSE);
  if (dc->s.graphicsMode != GM_ADVANCED) return FALSE;
  switch (mode) {
    case MWT_IDENTITY: dc->s.world = XFORM{1, 0, 0, 1, 0, 0}; return TRUE;
    // A left multiply applies xf before the current transform, a right multiply after it.
    case MWT_LEFTMULTIPLY:
      if (!xf) return FALSE;
      dc->s.world = Multiply(*xf, dc->s.world);
      return TRUE;
    case MWT_RIGHTMULTIPLY:
      if (!xf) return FALSE;
      dc->s.world = Multiply(dc->s.world, *xf);
      return TRUE;
    default: return FALSE;
  }
}

// ---- clipping ---------------------------------------------------------------------------

static int ClipComplexity(DeviceContext& dc) {
  // Judges the clip as it meets the raster, so a region lying wholly outside the pixels counts as
  // NULLREGION.
  const auto& c = dc.Clip();
  return c.empty() ? NULLREGION : c.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

static Region Everything() { return Region(RECT{-kHuge, -kHuge, kHuge, kHuge}); }

int ExtSelectClipRgn(HDC hdc, HRGN h, int mode) {
  DC_OR(ERROR);
  auto r = GetRegion(h);
  // A null region with RGN_COPY is the way to remove the clip; the combining modes need a real
  // region.
  if (!r) {
    if (mode != RGN_COPY) return ERROR;
    dc->s.clip.reset();
  } else if (mode == RGN_COPY) {
    // The region is taken as it stands, in device units, whereas the rectangle functions below map
    // logical coordinates first.
    dc->s.clip = r->rgn;
  } else if (mode >= RGN_AND && mode <= RGN_DIFF) {
    dc->s.clip = Region::Combine(dc->s.clip ? *dc->s.clip : Everything(), r->rgn, mode);
  } else {
    return ERROR;
  }
  dc->InvalidateClip();
  return ClipComplexity(*dc);
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  DC_OR(ERROR);
  Region rect(ToDeviceRect(*dc, RECT{l, t, r, b}));
  // Without a clip the rectangle becomes the clip itself, since meeting an unlimited area would
  // change nothing.
  dc->s.clip = dc->s.clip ? Region::Combine(*dc->s.clip, rect, RGN_AND) : rect;
  dc->InvalidateClip();
  return ClipComplexity(*dc);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  DC_OR(ERROR);
  Region rect(ToDeviceRect(*dc, RECT{l, t, r, b}));
  // Subtracting needs something to subtract from, so an unset clip is replaced by the huge square.
  dc->s.clip = Region::Combine(dc->s.clip ? *dc->s.clip : Everything(), rect, RGN_DIFF);
  dc->InvalidateClip();
  return ClipComplexity(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DC_OR(ERROR);
  // An unset clip has no edges to move, and the call just reports the complexity.
  if (dc->s.clip) {
    dc->s.clip->Offset(LogicalToDeviceX(hdc, dx), LogicalToDeviceY(hdc, dy));
    dc->InvalidateClip();
  }
  return ClipComplexity(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
  DC_OR(ERROR);
  if (!rect) return ERROR;
  const auto& c = dc->Clip();
  // The bounds of the clip's rectangles, without building a region of them: the charts ask
  // this for every line they may leave out.
  RECT b{0, 0, 0, 0};
  bool any = false;
  for (const RECT& r : c) {
    // Skipping empty rectangles keeps their coordinates from stretching the bounds.
    if (r.left >= r.right || r.top >= r.bottom) continue;
    b = any ? RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                   std::max(b.bottom, r.bottom)}
            : r;
    any = true;
  }
  if (c.empty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  POINT o = Origin(*dc);
  // The clip is in raster coordinates: the origin comes off first, then the mapping is undone, and
  // the corners are sorted again for upward axes.
  POINT a = FromDevice(*dc, POINT{b.left - o.x, b.top - o.y});
  POINT z = FromDevice(*dc, POINT{b.right - o.x, b.bottom - o.y});
  *rect = RECT{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)};
  return c.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Returns 1 and copies the clip into h, 0 when no clip is set, and -1 on a bad handle. What it
// copies is the clip as set, in device units and not cut to the raster.
int GetClipRgn(HDC hdc, HRGN h) {
  DC_OR(-1);
  auto r = GetRegion(h);
  if (!r) return -1;
  if (!dc->s.clip) return 0;
  r->rgn = *dc->s.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC_OR(FALSE);
  POINT p = ToDevice(*dc, POINT{x, y});
  POINT o = Origin(*dc);
  // Right and bottom edges are exclusive, so a point exactly on them belongs to the neighbouring
  // pixel and is not visible.
  for (const RECT& r : dc->Clip())
    if (p.x + o.x >= r.left && p.x + o.x < r.right && p.y + o.y >= r.top && p.y + o.y < r.bottom) return TRUE;
  return FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  DC_OR(FALSE);
  if (!rect) return FALSE;
  RECT d = ToDeviceRect(*dc, *rect);
  POINT o = Origin(*dc);
  // Adds the origin to bring the rectangle into the raster coordinates that Clip() uses.
  OffsetRect(&d, o.x, o.y);
  return Region::FromRects(dc->Clip()).Intersects(d) ? TRUE : FALSE;
}

#include "afx/gdi.h"

namespace {
std::atomic<kr::gdi::WndHandleResolver> g_wndResolver{nullptr};
}
void kr::gdi::SetWndHandleResolver(WndHandleResolver r) { g_wndResolver = r; }
HWND CClientDC::KrHwndOf(CWnd* wnd) {
  // Loaded once into a local, so the pointer tested is the pointer called even if another thread
  // replaces the resolver. Without a resolver or a window the result is nullptr.
  auto r = g_wndResolver.load();
  return r && wnd ? r(wnd) : nullptr;
}
