// The anti-aliased drawing subset callers use, drawn with Cairo on the same rasters as
// GDI: a Graphics on a DC or a Bitmap, pens, solid brushes, lines, rectangles, ellipses,
// polygons and images loaded from PNG files.
#pragma once

#include "win/gdiplus_types.h"
