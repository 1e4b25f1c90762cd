// The list of open information texts that the information view's tab strip shows instead
// of tabs in list mode: one line per text, its index entry's title.
#pragma once

#include <afxwin.h>

#include <vector>

#include "InfoRequests.h"

class CViewInfo;

class CKqListBoxIndex : public CListBox {
 public:
  CKqListBoxIndex() = default;
  ~CKqListBoxIndex() override;

  // Copies of the entry are kept by the list; item data points at them.
  int AddEntry(const InfoIndex* entry);
  int InsertEntry(int position, const InfoIndex* entry);
  void Clear();
  // The nearest ancestor that is an information view.
  CViewInfo* FindInfoView();

  int GetEntryCount() const { return (int)m_ayEntries.size(); }

  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  int CompareItem(LPCOMPAREITEMSTRUCT) override { return 0; }
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnReflectNothing() {}
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<InfoIndex*> m_ayEntries;
};
