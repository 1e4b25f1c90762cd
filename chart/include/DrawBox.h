// CDrawBox: the cursor data box a page region shows beside the mouse: one caption and one
// value a row, the rows chosen by the box flags.
#pragma once

#include "KqDrawObj.h"

class CDrawBox : public CKqDrawObj {
 public:
  explicit CDrawBox(const CRect& rect);
  ~CDrawBox() override;

  // Builds the rows of the box flags for the view.
  void CreateRows(CKqView* view, int flags);
  // Shows the texts in the rows, in row order.
  void SetBoxText(CStringArray& texts, CKqView* view, int n);

  int GetFlags() const { return m_nFlags; }
  int IsVisible() const { return m_bVisible; }
  const CStringArray& GetTexts() const { return m_ayTexts; }

 private:
  int m_nFlags = 1;
  CStringArray m_ayCaptions;
  CStringArray m_ayTexts;
  int m_bVisible = 0;
};
