// What the right-hand panels' tests share: the page's request collection asking a panel for
// its grid's request, as the chart library's bottom area asks it.
#pragma once

#include <afxwin.h>

#include <vector>

#include "CutRBottom.h"
#include "SysbenchMessages.h"

namespace righttest {

// The request the panel of that tab answers for the stock (empty for none); *length gets
// the length the panel wrote.
inline std::vector<char> AskPanel(CWnd& panel, UINT tab, StockUserInfo* stock, int index, short* length) {
  RightTabMsgData record;
  record.m_nTab = tab;
  record.m_pRectOrIndex = &index;
  *length = -1;
  record.m_pLength = length;
  record.m_pStock = stock;
  char* r = reinterpret_cast<char*>(panel.SendMessage(g_zet_parent_msg, 0, (LPARAM)&record));
  std::vector<char> out;
  if (r) out.assign(r, r + *length);
  delete[] r;
  return out;
}

}  // namespace righttest
