// The cursor data box: its rows and texts. Drawing comes with the side-panel tables; until
// then the box keeps what it is given.
#include "DrawBox.h"

CDrawBox::CDrawBox(const CRect& rect) : CKqDrawObj(rect) {}

CDrawBox::~CDrawBox() = default;

void CDrawBox::CreateRows(CKqView* view, int flags) {
  if (view != nullptr) SetParent(view);
  m_nFlags = flags;
  m_ayCaptions.RemoveAll();
  m_ayTexts.RemoveAll();
}

void CDrawBox::SetBoxText(CStringArray& texts, CKqView* view, int) {
  if (view != nullptr) SetParent(view);
  m_ayTexts.Copy(texts);
  m_bVisible = 1;
}
