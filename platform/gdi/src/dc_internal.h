// What the text and printing code sees of a device context: its raster, clip, colours,
// alignment, current position, font and mapping, and a way to record calls on a
// RecordingDC. Raster coordinates are device coordinates plus the DC's origin.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kr/gdi_raster.h"
#include "win/wingdi.h"

namespace kr::gdi {

struct DcView {
  Raster raster;           // bits == nullptr: nothing to draw on (information DC, no bitmap)
  POINT origin{0, 0};      // raster position of device (0, 0)
  std::vector<RECT> clip;  // raster rectangles drawing may touch; empty: nothing visible
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = 0;
  int charExtra = 0;
  int rop2 = R2_COPYPEN;
  int mapMode = MM_TEXT;
  POINT currentPos{0, 0};  // logical
  HFONT font = nullptr;
  LOGFONTA logFont{};
  int dpiX = 96;
  int dpiY = 96;
  int technology = DT_RASDISPLAY;
  bool recording = false;  // a RecordingDC: text calls should also RecordCall
};

// False when hdc is not a DC. toDraw: the caller may write anywhere in the raster, so the
// DC counts all it reaches as drawn; a caller that only measures, or says what it drew
// through NoteDrawn, passes false.
bool GetDcView(HDC hdc, DcView* out, bool toDraw = true);
// Raster pixels a caller of GetDcView wrote, or may have written, inside rasterRect.
void NoteDrawn(HDC hdc, const RECT& rasterRect);
bool SetDcCurrentPosition(HDC hdc, POINT logical);

// Logical points to raster pixels and back (LPtoDP/DPtoLP plus the origin).
bool LogicalToRaster(HDC hdc, POINT* pts, int count);
bool RasterToLogical(HDC hdc, POINT* pts, int count);
// A logical length along x or y as device pixels (font heights, lpDx under mapping modes).
int LogicalToDeviceX(HDC hdc, int length);
int LogicalToDeviceY(HDC hdc, int length);
int DeviceToLogicalX(HDC hdc, int length);
int DeviceToLogicalY(HDC hdc, int length);

// Fills a raster rectangle with a colour inside the DC's clip (opaque text boxes).
void FillRasterRect(HDC hdc, const RECT& rasterRect, COLORREF color);

// On a RecordingDC, appends a call with its arguments and the DC's current objects and
// colours; elsewhere does nothing.
void RecordCall(HDC hdc, std::string_view name, std::vector<long long> ints = {},
                std::string_view text = {});

}  // namespace kr::gdi
