// The manager's layout: the tab control at the top left, a column of buttons to its right
// ending at its bottom, a row of buttons below it ending at its right edge.
#include "manager/DlgFormulaMan.h"
#include "manager/formulary_res.h"
#include "tree/TreeCtrlFormula.h"

namespace {
constexpr int kMargin = 10;
constexpr int kGap = 5;
// Top to bottom, the lowest ending at the tab's bottom.
const UINT kColumn[] = {IDC_FORMULA_FIND, IDC_FORMULA_NEW, IDC_FORMULA_MODIFY,
                        IDC_FORMULA_DELETE, IDC_FORMULA_NOTES, IDC_FORMULA_PARAMS};
// Left to right, the rightmost ending at the tab's right edge.
const UINT kRow[] = {IDC_FORMULA_EXPORT, IDC_FORMULA_IMPORT, IDC_FORMULA_TEMP_IMPORT, IDCANCEL};

CSize SizeOf(CWnd* dialog, UINT id) {
  CWnd* item = dialog->GetDlgItem(static_cast<int>(id));
  if (!item) return CSize(0, 0);
  CRect rc;
  item->GetWindowRect(&rc);
  return rc.Size();
}
}  // namespace

void CDlgFormulaMan::LayoutControls() {
  if (!GetSafeHwnd() || !m_wndTab.GetSafeHwnd()) return;
  const CSize e = SizeOf(this, IDC_FORMULA_EXPORT);
  const CSize f = SizeOf(this, IDC_FORMULA_FIND);
  CRect client;
  GetClientRect(&client);
  const CRect tab(kMargin, kMargin, client.Width() - f.cx - 20, client.Height() - e.cy - 20);
  m_wndTab.MoveWindow(&tab);

  const int count = static_cast<int>(sizeof kColumn / sizeof kColumn[0]);
  for (int i = 0; i < count; ++i) {
    const int bottom = tab.bottom - (count - 1 - i) * (f.cy + kGap);
    if (CWnd* item = GetDlgItem(static_cast<int>(kColumn[i])))
      item->MoveWindow(tab.right + kMargin, bottom - f.cy, f.cx, f.cy);
  }
  const int cells = static_cast<int>(sizeof kRow / sizeof kRow[0]);
  for (int i = 0; i < cells; ++i) {
    const int right = tab.right - (cells - 1 - i) * (e.cx + kGap);
    if (CWnd* item = GetDlgItem(static_cast<int>(kRow[i]))) item->MoveWindow(right - e.cx, tab.bottom + kMargin, e.cx, e.cy);
  }

  CTreeCtrlFormula* current = GetCurrentPage();
  if (current) {
    CRect area;
    m_wndTab.GetClientRect(&area);
    CRect first;
    if (m_wndTab.GetItemCount() > 0 && m_wndTab.GetItemRect(0, &first)) area.top = first.bottom + 1;
    current->MoveWindow(&area);
    current->ShowWindow(SW_SHOW);
  }
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i)
    if (m_ayPages[i] != current) m_ayPages[i]->ShowWindow(SW_HIDE);
  Invalidate();
}
