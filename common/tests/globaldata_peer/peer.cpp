// What another module of the suite sees of globalData.
#include <GlobalData.h>

#include "peer.h"

const void* PeerGlobalData() { return &globalData; }

COLORREF PeerDialogBk() { return globalData.m_clrDialogBk; }

void PeerSetEditColor(COLORREF clrBk) {
  globalData.m_ctrlColors[1].clrBk = clrBk;
  globalData.CreateBrush(&globalData.m_ctrlColors[1].brBk, clrBk);
}
