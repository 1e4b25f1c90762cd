// Draws a bitmap with one colour left out: where the bitmap has that colour the target
// keeps its own pixels.
#pragma once

#include <afxwin.h>

void DrawTransparent(CDC* pDC, CBitmap* pBitmap, int x, int y, COLORREF crTransparent);
