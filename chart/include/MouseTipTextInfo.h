// The mouse tip a chart element hands its view (message 30003): the title and notes of the
// tip box and the texts of the time and value boxes on the axes.
#pragma once

#include <afx.h>

#include <cstdint>

struct MouseTipTextInfo {
  int32_t m_nFlags = 0;
  CString m_strTitle;
  CString m_strText;
  CString m_strTime;
  CString m_strValue;
  int32_t m_nReserved = 0;

  // The axis texts stay: the view clears them on its own.
  void Empty() {
    m_strTitle.Empty();
    m_strText.Empty();
  }
};
