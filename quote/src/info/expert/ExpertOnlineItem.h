// One question of the ask-an-expert bar with its answer: the record the bar sends, the store
// keeps and the expert page shows. Its text forms and parser come with the expert page.
#pragma once

#include <afxwin.h>

struct ExpertOnlineItem {
  ExpertOnlineItem();
  // Id 0, the texts empty, the date the current trading date of the Shanghai market
  // description (0 without one). The owner window is left as it is.
  void Clear();

  HWND m_hOwner = nullptr;  // the bar while the record is its pending question
  int m_nId;                // item number; -1 while the pending question is sent
  CString m_strAsker;
  CString m_strCode;
  CString m_strQuestion;
  CString m_strExpert;
  CString m_strAnswer;
  int m_nDate;              // yyyymmdd
};
