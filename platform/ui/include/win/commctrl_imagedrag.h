// The drag image of the image lists: one image carried under the pointer while a drag
// runs, drawn over the windows (the lock window alone, or every window for the desktop)
// and taken off again without a repaint of what lay below.
#pragma once

#include "win/imagelist.h"
#include "win/wintypes.h"

extern "C" {
// Copies image i of the list as the drag image, its hot spot (dx, dy) from its top-left
// corner; a drag image already there is ended first. False for a missing image.
BOOL WINAPI ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot);
// Shows the image with its hot spot at (x, y) from the lock window's top-left corner (its
// window rectangle; the screen for a null window) and keeps it inside that window. False
// without a drag image.
BOOL WINAPI ImageList_DragEnter(HWND hwndLock, int x, int y);
// Moves the image's hot spot to (x, y), in the coordinates of the last DragEnter.
BOOL WINAPI ImageList_DragMove(int x, int y);
// Hides or shows the image, the lock window kept.
BOOL WINAPI ImageList_DragShowNolock(BOOL fShow);
// Takes the image off and lets the lock window go.
BOOL WINAPI ImageList_DragLeave(HWND hwndLock);
// Takes the image off and frees it.
void WINAPI ImageList_EndDrag(void);
// The drag image (null without one), with where its hot spot is and the hot spot itself.
HIMAGELIST WINAPI ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot);
}
