// The bars a workspace frame (a page frame or the main frame) keeps by 16-bit bar id, and
// the plain functions that look them up, add them and take them down. Every function takes
// a null map.
#pragma once

#include <afxwin.h>

using CFrameBarMap = CTypedPtrMap<CMapWordToPtr, WORD, CControlBar*>;

// The bar stored under id, or null.
CControlBar* MapWordLookup(const CFrameBarMap* pMap, WORD wId);
// The bar already stored under id, else pBar once stored; null for a null map.
CControlBar* MapWordSetIfAbsent(CFrameBarMap* pMap, WORD wId, CControlBar* pBar);
// With bDestroy, a stored bar leaves its dock site's list, frees what it hosts and its window
// goes (the window's end deletes the object); the key goes in any case.
void RemoveFrameBar(CFrameBarMap* pMap, WORD wId, BOOL bDestroy);
// The same for every bar of the map; the map is empty after.
void DestroyControlBarMap(CFrameBarMap* pMap, BOOL bDestroy);
// The bar leaves the map of the frame it lies in (its dock site, else its parent) under any
// key: a bar whose window goes outside the map's functions leaves no stale entry.
void ForgetFrameBar(CControlBar* pBar);
