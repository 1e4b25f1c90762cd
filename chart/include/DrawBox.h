// CDrawBox: the cursor data box a page region shows beside the mouse: a caption row and a
// value row for each figure of the bar or minute under the cursor, the rows chosen by the
// box kind.
#pragma once

#include "DrawRTable.h"

class CDrawBox : public CDrawRTable {
 public:
  explicit CDrawBox(const CRect& rect);
  ~CDrawBox() override;

  using CDrawRTable::Draw;
  // Draws only while visible.
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;

  // Builds the caption and value rows of the kind.
  void CreateRows(CKqView* view, int kind);
  // Value i goes under caption i; the box widens or narrows to the widest value and is
  // drawn into dc at once, or the view is asked to redraw it.
  void SetBoxText(CStringArray& values, CKqView* view, CKqBaseDC* dc);

  int GetFlags() const { return m_nFlags; }
  int IsVisible() const { return m_bVisible; }
  void SetVisible(int visible) { m_bVisible = visible; }
  const CStringArray& GetCaptions() const { return m_ayCaptions; }
  // The value texts last given, in row order.
  const CStringArray& GetTexts() const { return m_ayTexts; }

 private:
  int m_nFlags = 1;
  CStringArray m_ayCaptions;
  CStringArray m_ayTexts;
  int m_bVisible = 0;
};
