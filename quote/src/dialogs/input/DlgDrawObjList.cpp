/*
 * Lists a figure's drawn lines and passes the user's actions on them to the figure. Rows hold no
 * pointer to their line: a row's index is the line's position in the figure's list, and LineAt
 * turns one into the other. Rows and lines must therefore be removed together. The dialog can also
 * be dragged by its own surface.
 */
#include "dialogs/input/DlgDrawObjList.h"

#include "DrawLine.h"
#include "KqMinuteFigure.h"
#include "KqView.h"
#include "dialogs/input/input_res.h"

BEGIN_MESSAGE_MAP(CDlgDrawObjList, CZetBaseDialog)
  ON_BN_CLICKED(IDC_DRAW_OBJ_PROPERTY, &CDlgDrawObjList::OnProperty)
  ON_BN_CLICKED(IDC_DRAW_OBJ_DELETE, &CDlgDrawObjList::OnDelete)
  ON_BN_CLICKED(IDC_DRAW_OBJ_DELETE_ALL, &CDlgDrawObjList::OnDeleteAll)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgDrawObjList::CRows, CKqListBox)
  ON_CONTROL_REFLECT(LBN_SELCHANGE, &CDlgDrawObjList::CRows::OnSelChange)
  ON_CONTROL_REFLECT(LBN_DBLCLK, &CDlgDrawObjList::CRows::OnDblClk)
END_MESSAGE_MAP()

void CDlgDrawObjList::CRows::OnDblClk() {
  // The handler runs in the list itself, so the dialog is reached as its parent; a parent of
  // another class is ignored.
  if (auto* owner = dynamic_cast<CDlgDrawObjList*>(GetParent())) owner->OnProperty();
}

CDlgDrawObjList::CDlgDrawObjList(CKqMinuteFigure* pFigure, CKqView* pView, CWnd* pParent)
    : CZetBaseDialog(IDD_DRAW_OBJ_LIST, pParent), m_pFigure(pFigure), m_pView(pView) {}

BOOL CDlgDrawObjList::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_DRAW_OBJ_ROWS, this);
  if (m_pFigure) {
    CObList* lines = m_pFigure->GetDrawObjList();
    // Rows are added in the order of the figure's list, which LineAt depends on.
    for (POSITION pos = lines->GetHeadPosition(); pos;) {
      auto* line = static_cast<CDrawLine*>(lines->GetNext(pos));
      CKqListBox::ListData row;
      row.nKind = CKqListBox::kColour;
      row.nIndex = -1;  // the line's own pen, no colour of the chart settings
      row.dwValue = line->GetLogPen().lopnColor;
      row.strText = line->GetNameText();
      m_wndList.AddItem(row);
    }
  }
  m_wndList.SetCurSel(0);
  CenterWindow();
  return TRUE;
}

// Null for no selection (-1), for an index past the end and when there is no figure.
CDrawLine* CDlgDrawObjList::LineAt(int nIndex) const {
  if (!m_pFigure || nIndex < 0) return nullptr;
  CObList* lines = m_pFigure->GetDrawObjList();
  POSITION pos = lines->FindIndex(nIndex);
  return pos ? static_cast<CDrawLine*>(lines->GetAt(pos)) : nullptr;
}

void CDlgDrawObjList::OnProperty() {
  if (!m_pFigure || !m_pView) return;
  if (CDrawLine* line = LineAt(m_wndList.GetCurSel())) m_pFigure->DrawObjOperate(line, m_pView, DrawProperty, 0);
}

void CDlgDrawObjList::OnDelete() {
  if (!m_pFigure || !m_pView) return;
  const int sel = m_wndList.GetCurSel();
  CDrawLine* line = LineAt(sel);
  if (!line) return;
  // The line was looked up before its row goes, since afterwards the same index means the next
  // line.
  m_wndList.RemoveItem(sel);
  m_pFigure->DrawObjOperate(line, m_pView, DrawDelete, 0);
  // The row that moved up is selected, or the new last one. Deleting row 2 of 5 selects 2,
  // deleting row 4 selects 3, and deleting the only row gives -1, no selection.
  m_wndList.SetCurSel(sel < m_wndList.GetCount() ? sel : sel - 1);
}

void CDlgDrawObjList::OnDeleteAll() {
  if (!m_pFigure || !m_pView) return;
  m_wndList.ResetContent();
  m_wndList.RemoveAllItems();
  m_pFigure->DrawObjOperate(m_pView, DrawDeleteAll, 1);
}

void CDlgDrawObjList::OnLButtonDown(UINT nFlags, CPoint point) {
  // The list reports its own presses here too; only a press on the dialog itself moves it.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect list;
  m_wndList.GetWindowRect(&list);
  if (m_wndList.GetSafeHwnd() && list.PtInRect(cursor)) return;
  CZetBaseDialog::OnLButtonDown(nFlags, point);
  // Windows takes this as a press on the title bar and starts moving the window. The message wants
  // screen coordinates, hence the cursor position and not point.
  SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
}
