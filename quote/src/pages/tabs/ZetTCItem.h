// ZetTCItem: one item of the button tab strip (a tab or a fixed item). The strip makes and
// frees its items; the rows that hold them own them.
#pragma once

#include <afxwin.h>

struct ZetTCItem {
  // Item flags.
  enum : DWORD {
    kRenotify = 0x2000,     // a click on the item while it is current notifies again
    kExpFace = 0x4000,      // drawn with the "exp_tab_act.bmp" face
    kExtendedShSz = 0x100000,  // the "沪深" item opens the extended Shanghai/Shenzhen menu
  };

  ZetTCItem() = default;
  ZetTCItem(DWORD dwFlags, const CString& strCaption, int nId, DWORD_PTR param, WORD wExtra)
      : flags(dwFlags), caption(strCaption), id(nId), param(param), extra(wExtra) {}

  bool HasImage() const { return image >= 0; }

  DWORD flags = 0;
  CRect rect;           // where the item was last drawn (client); empty while it does not fit
  CString caption;
  int id = -1;          // the item's command value; a fixed item's standard bit
  DWORD_PTR param = 0;  // the caller's data word (a page tab: its view or frame)
  int image = -1;       // glyph of the chart settings' image list; -1: a text item
  WORD extra = 0;       // the caller's, not read here
};
