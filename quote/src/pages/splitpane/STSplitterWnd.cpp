// The pane-hiding splitter: construction, hiding and showing, maximising, sizes kept in
// the profile and the fixed-size panes.
#include "pages/splitpane/STSplitterWnd.h"

#include <SysbenchMessages.h>

#include <vector>

#include "info/split/KqSplitViewBase.h"
#include "pages/splitpane/SplitPaneLayout.h"

IMPLEMENT_DYNCREATE(ST_SplitterWnd, CKqSplitterWnd)

BEGIN_MESSAGE_MAP(ST_SplitterWnd, CKqSplitterWnd)
  ON_WM_LBUTTONUP()
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &ST_SplitterWnd::OnNotifyMessage)
END_MESSAGE_MAP()

ST_SplitterWnd::ST_SplitterWnd() : ST_SplitterWnd(0, FALSE) {}

ST_SplitterWnd::ST_SplitterWnd(int nId, BOOL bSideBySide)
    : m_bSideBySide(bSideBySide), m_strSection(kProfileSection), m_nId(nId) {
  m_rcSaved.SetRectEmpty();
}

ST_SplitterWnd::~ST_SplitterWnd() = default;

void ST_SplitterWnd::PostNcDestroy() {
  CKqSplitterWnd::PostNcDestroy();
  if (m_bDeleteWithWindow) delete this;
}

void ST_SplitterWnd::PanePosition(int nIndex, int& nRow, int& nCol) const {
  nRow = m_bSideBySide ? 0 : nIndex;
  nCol = m_bSideBySide ? nIndex : 0;
}

// ---- hiding and maximising ----------------------------------------------------------------

BOOL ST_SplitterWnd::IsPaneHidden(int nIndex) const {
  return m_bSideBySide ? m_nHiddenCol == nIndex : m_nHiddenRow == nIndex;
}

void ST_SplitterWnd::HideColumn(int nCol) {
  if (nCol < 0 || m_nHiddenCol != -1 || nCol >= m_nCols || m_nCols < 2) return;
  CaptureSizes();
  m_nHiddenCol = nCol;
  for (int r = 0; r < m_nRows; ++r) {
    CWnd* hidden = GetPane(r, nCol);
    // The panes right of it move one place left first, so no two share an id.
    if (hidden) {
      hidden->ShowWindow(SW_HIDE);
      hidden->SetDlgCtrlID(IdFromRowCol(r, m_nCols));
    }
    for (int c = nCol + 1; c < m_nCols; ++c)
      if (CWnd* pane = GetPane(r, c)) pane->SetDlgCtrlID(IdFromRowCol(r, c - 1));
  }
  m_hiddenColInfo = m_cols[(size_t)nCol];
  m_cols.erase(m_cols.begin() + nCol);
  --m_nCols;
  RecalcLayout();
}

void ST_SplitterWnd::HideRow(int nRow) {
  if (nRow < 0 || m_nHiddenRow != -1 || nRow >= m_nRows || m_nRows < 2) return;
  CaptureSizes();
  m_nHiddenRow = nRow;
  for (int c = 0; c < m_nCols; ++c) {
    CWnd* hidden = GetPane(nRow, c);
    if (hidden) {
      hidden->ShowWindow(SW_HIDE);
      hidden->SetDlgCtrlID(IdFromRowCol(m_nRows, c));
    }
    for (int r = nRow + 1; r < m_nRows; ++r)
      if (CWnd* pane = GetPane(r, c)) pane->SetDlgCtrlID(IdFromRowCol(r - 1, c));
  }
  m_hiddenRowInfo = m_rows[(size_t)nRow];
  m_rows.erase(m_rows.begin() + nRow);
  --m_nRows;
  RecalcLayout();
}

void ST_SplitterWnd::ShowColumn() {
  if (m_nHiddenCol < 0) return;
  const int hidden = m_nHiddenCol;
  m_cols.insert(m_cols.begin() + hidden, m_hiddenColInfo);
  ++m_nCols;
  m_nHiddenCol = -1;
  for (int r = 0; r < m_nRows; ++r) {
    CWnd* parked = GetPane(r, m_nCols);
    if (parked) parked->ShowWindow(SW_SHOWNA);
    for (int c = m_nCols - 2; c >= hidden; --c)
      if (CWnd* pane = GetPane(r, c)) pane->SetDlgCtrlID(IdFromRowCol(r, c + 1));
    if (parked) parked->SetDlgCtrlID(IdFromRowCol(r, hidden));
  }
  // The remembered sizes are those along the split axis; across it the record kept aside
  // brings its own size back.
  if (m_bSideBySide)
    for (int i = 0; i < 2 && i < m_nCols; ++i)
      if (m_nPaneSize[i] >= 0) m_cols[(size_t)i].nCurSize = m_cols[(size_t)i].nIdealSize = m_nPaneSize[i];
  m_rcSaved.SetRectEmpty();
  LayoutPanes(FALSE);
}

void ST_SplitterWnd::ShowRow() {
  if (m_nHiddenRow < 0) return;
  const int hidden = m_nHiddenRow;
  m_rows.insert(m_rows.begin() + hidden, m_hiddenRowInfo);
  ++m_nRows;
  m_nHiddenRow = -1;
  for (int c = 0; c < m_nCols; ++c) {
    CWnd* parked = GetPane(m_nRows, c);
    if (parked) parked->ShowWindow(SW_SHOWNA);
    for (int r = m_nRows - 2; r >= hidden; --r)
      if (CWnd* pane = GetPane(r, c)) pane->SetDlgCtrlID(IdFromRowCol(r + 1, c));
    if (parked) parked->SetDlgCtrlID(IdFromRowCol(hidden, c));
  }
  if (!m_bSideBySide)
    for (int i = 0; i < 2 && i < m_nRows; ++i)
      if (m_nPaneSize[i] >= 0) m_rows[(size_t)i].nCurSize = m_rows[(size_t)i].nIdealSize = m_nPaneSize[i];
  m_rcSaved.SetRectEmpty();
  LayoutPanes(FALSE);
}

void ST_SplitterWnd::TogglePane(int nIndex) {
  if (m_bSideBySide) {
    if (m_nHiddenCol == -1)
      HideColumn(nIndex);
    else if (m_nHiddenCol == nIndex)
      ShowColumn();
  } else {
    if (m_nHiddenRow == -1)
      HideRow(nIndex);
    else if (m_nHiddenRow == nIndex)
      ShowRow();
  }
}

void ST_SplitterWnd::ToggleMaximize(CWnd* pWnd) {
  if (m_nHiddenRow == -1 && m_nHiddenCol == -1) {
    // The panes are listed first and each one's place is read when its turn comes: hiding
    // a row renumbers the panes below it, and a pane hidden with its row is no longer one.
    std::vector<CWnd*> others;
    for (int r = 0; r < m_nRows; ++r)
      for (int c = 0; c < m_nCols; ++c)
        if (CWnd* pane = GetPane(r, c); pane && pane != pWnd) others.push_back(pane);
    for (CWnd* pane : others) {
      int r = 0, c = 0;
      if (!IsChildPane(pane, &r, &c)) continue;
      if (m_nRows > 1)
        HideRow(r);
      else if (m_nCols > 1)
        HideColumn(c);
    }
    return;
  }
  // What is hidden comes back whatever the splitter's own axis: maximising hides by rows
  // or columns as the grid has them.
  if (m_nHiddenCol != -1) ShowColumn();
  if (m_nHiddenRow != -1) ShowRow();
}

void ST_SplitterWnd::CaptureSizes() {
  for (int i = 0; i < 2; ++i)
    if (ST_SplitterWnd* child = GetChildSplitter(i)) child->CaptureSizes();
  if (m_hWnd) GetClientRect(&m_rcSaved);
  if (m_bSideBySide) {
    if (m_nHiddenCol != -1) return;
    for (int i = 0; i < 2 && i < m_nCols; ++i) GetColumnInfo(i, m_nPaneSize[i], m_nPaneMinSize[i]);
  } else {
    if (m_nHiddenRow != -1) return;
    for (int i = 0; i < 2 && i < m_nRows; ++i) GetRowInfo(i, m_nPaneSize[i], m_nPaneMinSize[i]);
  }
}

// ---- sizes and the profile ---------------------------------------------------------------

void ST_SplitterWnd::SetPaneSize(int nIndex, int nTotal, int nSize, BOOL bIsRow) {
  if (nIndex < 0 || nIndex > 1 || nTotal < 1) return;
  m_nPaneSize[nIndex] = nSize;
  if (bIsRow)
    SetRowInfo(nIndex, nSize, 0);
  else
    SetColumnInfo(nIndex, nSize, 0);
}

void ST_SplitterWnd::GetPaneSize(int nIndex, int& nSize) const {
  if (nIndex == 0 || nIndex == 1) nSize = m_nPaneSize[nIndex];
}

namespace {
CString PanesKey(int id) {
  CString key;
  key.Format("Panes_%d", id);
  return key;
}
}  // namespace

void ST_SplitterWnd::SavePanes() {
  CaptureSizes();
  for (int& size : m_nPaneSize)
    if (size == -1) size = 100;
  CString value;
  value.Format("%d %d %d %d", m_nHiddenCol, m_nPaneSize[0], m_nHiddenRow, m_nPaneSize[1]);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(m_strSection, PanesKey(m_nId), value);
  for (int i = 0; i < 2; ++i)
    if (ST_SplitterWnd* child = GetChildSplitter(i)) child->SavePanes();
}

void ST_SplitterWnd::LoadPanes() {
  CWinApp* app = AfxGetApp();
  CString value = app ? app->GetProfileString(m_strSection, PanesKey(m_nId), "") : CString();
  if (!value.IsEmpty()) {
    // A value cut short keeps the sizes it lacks, and its missing hidden indices hide nothing.
    kr::quote::splitpane::PanesValue read;
    read.size0 = m_nPaneSize[0];
    read.size1 = m_nPaneSize[1];
    kr::quote::splitpane::ParsePanesValue(value.GetString(), read);
    m_nPaneSize[0] = read.size0;
    m_nPaneSize[1] = read.size1;
    const int hidden = m_bSideBySide ? read.hiddenCol : read.hiddenRow;
    // The current sizes are set with the ideal ones: hiding captures the current sizes,
    // and a pane hidden here must come back at the size read, not the size of before.
    std::vector<Info>& along = m_bSideBySide ? m_cols : m_rows;
    for (int i = 0; i < 2 && i < (int)along.size(); ++i) {
      if (m_nPaneSize[i] < 0) continue;
      if (m_bSideBySide)
        SetColumnInfo(i, m_nPaneSize[i], m_nPaneMinSize[i]);
      else
        SetRowInfo(i, m_nPaneSize[i], m_nPaneMinSize[i]);
      along[(size_t)i].nCurSize = m_nPaneSize[i];
    }
    // Only the two panes there are can be hidden; a stored index past them (a damaged or
    // foreign profile) would park a window that is not there.
    if (hidden == 0 || hidden == 1)
      TogglePane(hidden);
    else
      RecalcLayout();
  }
  for (int i = 0; i < 2; ++i)
    if (ST_SplitterWnd* child = GetChildSplitter(i)) child->LoadPanes();
}

// ---- fixed-size panes --------------------------------------------------------------------

// Only an analysis unit can be fixed: its width and height locks.
BOOL ST_SplitterWnd::IsSplitViewPane(int nRow, int nCol) {
  return dynamic_cast<CKqSplitViewBase*>(GetPaneChecked(nRow, nCol)) != nullptr;
}

BOOL ST_SplitterWnd::IsPaneFixedWidth(int nRow, int nCol) {
  auto* unit = dynamic_cast<CKqSplitViewBase*>(GetPaneChecked(nRow, nCol));
  return unit && unit->IsFixedWidth();
}

BOOL ST_SplitterWnd::IsPaneFixedHeight(int nRow, int nCol) {
  auto* unit = dynamic_cast<CKqSplitViewBase*>(GetPaneChecked(nRow, nCol));
  return unit && unit->IsFixedHeight();
}

int ST_SplitterWnd::SetPaneFixedSize(CWnd* pWnd, int& nSize, DWORD dwStyle, BOOL bIsColumn) {
  int row = -1, col = -1;
  for (int r = 0; r < m_nRows && row < 0; ++r)
    for (int c = 0; c < m_nCols; ++c)
      if (pWnd && GetPane(r, c) == pWnd) {
        row = r;
        col = c;
        break;
      }
  if (row < 0) return 0;
  auto apply = [&](std::vector<Info>& infos, int at, DWORD bit, bool axisMatches) {
    if (!(dwStyle & bit)) {
      infos[(size_t)at].nMinSize = 0;
      return;
    }
    if (!axisMatches) return;
    if (nSize > 0) {
      infos[(size_t)at].nMinSize = nSize;
      return;
    }
    infos[(size_t)at].nMinSize = infos[(size_t)at].nCurSize;
    for (const Info& in : infos) nSize += in.nMinSize;
  };
  if (bIsColumn)
    apply(m_cols, col, 0x2000, m_bSideBySide);
  else
    apply(m_rows, row, 0x4000, !m_bSideBySide);
  // The unit this splitter splits takes the total on outwards.
  if (auto* unit = dynamic_cast<CKqSplitViewBase*>(GetParent())) unit->PassFixedSize(nSize, dwStyle, bIsColumn);
  return 1;
}

int ST_SplitterWnd::ResetFixedSizes() {
  for (Info& in : m_rows) in.nMinSize = 0;
  for (Info& in : m_cols) in.nMinSize = 0;
  return m_nCols;
}

int ST_SplitterWnd::GetFixedWidth(DWORD dwStyle) {
  if (m_bSideBySide) {
    if (dwStyle & 0x2000) return 0;
    int total = 0;
    for (const Info& in : m_cols) total += in.nMinSize;
    return total;
  }
  if (dwStyle & 0x4000) return 0;
  return m_cols.empty() ? 0 : m_cols[0].nMinSize;
}

int ST_SplitterWnd::GetFixedHeight(DWORD dwStyle) {
  if (m_bSideBySide) {
    if (dwStyle & 0x2000) return 0;
    return m_rows.empty() ? 0 : m_rows[0].nMinSize;
  }
  if (dwStyle & 0x4000) return 0;
  int total = 0;
  for (const Info& in : m_rows) total += in.nMinSize;
  return total;
}
