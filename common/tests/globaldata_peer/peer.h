// The exports of the second module the globalData tests link.
#pragma once

#include <windows.h>

const void* PeerGlobalData();
COLORREF PeerDialogBk();
// Sets entry 1 (edit boxes) the way the quote client writes its colour settings.
void PeerSetEditColor(COLORREF clrBk);
