// CZetEdit: colours by address, with the shared edit colours as the fallback.
#include "ZetEdit.h"

#include "GlobalData.h"

// The framework's edit has no class record of its own: the chain goes on at CWnd.
IMPLEMENT_DYNAMIC(CZetEdit, CWnd)

BEGIN_MESSAGE_MAP(CZetEdit, CEdit)
  ON_WM_CREATE()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
constexpr int kEditColours = 1;  // the edits' row of the shared control colours
}

CZetEdit::CZetEdit() = default;
CZetEdit::~CZetEdit() = default;

COLORREF CZetEdit::GetBkColor() const {
  return m_pBkColor ? *m_pBkColor : globalData.m_ctrlColors[kEditColours].clrBk;
}

COLORREF CZetEdit::GetFgColor() const {
  return m_pFgColor ? *m_pFgColor : globalData.m_ctrlColors[kEditColours].clrText;
}

int CZetEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CEdit::OnCreate(lpCreateStruct) == -1 ? -1 : 0; }

// No brush: the parent's colouring applies.
HBRUSH CZetEdit::CtlColor(CDC*, UINT) { return nullptr; }

HBRUSH CZetEdit::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) { return CEdit::OnCtlColor(pDC, pWnd, nCtlColor); }
