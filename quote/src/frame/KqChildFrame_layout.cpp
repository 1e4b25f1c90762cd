// The workspace frame's splitter: the widths of its rows and columns and the 200-pixel right
// column that pages show and hide.
#include "frame/KqChildFrame.h"

#include <algorithm>

#include "bars/base/DlgToolBarBase.h"
#include "pages/splitter/KqSplitterWnd.h"

namespace kr::quote {
// Rows share the height evenly and the division's remainder is left over. A client area of 1000 by
// 605 with 3 rows gives rows of 201, a first column of 800 and other columns of 200; at a width of
// 150 the first column stops at 0 instead of going negative.
SplitLayout ComputeSplitLayout(int clientWidth, int clientHeight, int rows) {
  SplitLayout l{};
  l.rowHeight = rows > 0 ? clientHeight / rows : 0;
  l.firstColumn = std::max(0, clientWidth - CKqChildFrame::kRightColumnWidth);
  l.otherColumns = CKqChildFrame::kRightColumnWidth;
  return l;
}

// Request 2 means keep the current state, so it is never stored. With state 0, a request of 1 sets
// the state to 1 and returns Show; a request of 2 returns Hide if the column still has width and
// None if not. With a nonzero state, 2 returns Show even when the column is visible, so its width
// is laid out again.
RightColumnAction DecideRightColumn(int& state, int request, bool columnHasWidth) {
  auto applied = [&] { return state != 0 ? RightColumnAction::Show : RightColumnAction::Hide; };
  if (request != 2 && request != state) {
    state = request;
    return applied();
  }
  if (request == 2 && state != 0) return applied();
  // Asked for what the state already says: only a splitter that shows otherwise is mended.
  if (state == 0 && !columnHasWidth) return RightColumnAction::None;
  if (state != 0 && columnHasWidth) return RightColumnAction::None;
  return applied();
}
}  // namespace kr::quote

void CKqChildFrame::SetSplitter(CKqSplitterWnd* pSplitter) {
  // The frame owns its splitter, and without this test setting the same one again would delete the
  // one being kept.
  if (m_pSplitter == pSplitter) return;
  if (m_pSplitter) {
    if (::IsWindow(m_pSplitter->GetSafeHwnd())) m_pSplitter->DestroyWindow();
    delete m_pSplitter;
  }
  m_pSplitter = pSplitter;
}

void CKqChildFrame::RecalcSplitLayout() {
  if (!m_pSplitter || !::IsWindow(m_pSplitter->GetSafeHwnd())) return;
  CRect rc;
  GetClientRect(&rc);
  const int rows = m_pSplitter->GetRowCount();
  const kr::quote::SplitLayout l = kr::quote::ComputeSplitLayout(rc.Width(), rc.Height(), rows);
  for (int r = 0; r < rows; ++r) m_pSplitter->SetRowInfo(r, l.rowHeight, 100);
  for (int c = 0; c < m_pSplitter->GetColumnCount(); ++c)
    m_pSplitter->SetColumnInfo(c, c == 0 ? l.firstColumn : l.otherColumns, c == 0 ? 300 : 100);
  m_pSplitter->RecalcLayout();
}

// The caller must have checked m_pSplitter.
void CKqChildFrame::ApplyRightColumn(bool shown) {
  CRect rc;
  GetClientRect(&rc);
  const int right = shown ? kRightColumnWidth : 0;
  m_pSplitter->SetColumnInfo(0, std::max(0, rc.Width() - right), 100);
  if (m_pSplitter->GetColumnCount() > 1) m_pSplitter->SetColumnInfo(1, right, 100);
  m_pSplitter->RecalcLayout();
}

void CKqChildFrame::ShowRightColumn(int nRequest, int nArg) {
  // A right bar takes the whole request, and m_nRightColumn then stays unchanged.
  if (CWnd* bar = GetRightBar()) {
    (void)nArg;
    if (auto* right = dynamic_cast<CDlgToolBarBase*>(bar))
      right->ShowBar(nRequest);
    else
      bar->ShowWindow(nRequest == 0 ? SW_HIDE : SW_SHOW);
    return;
  }
  if (!m_pSplitter || !::IsWindow(m_pSplitter->GetSafeHwnd())) return;
  int width = 0, least = 0;
  if (m_pSplitter->GetColumnCount() > 1) m_pSplitter->GetColumnInfo(1, width, least);
  switch (kr::quote::DecideRightColumn(m_nRightColumn, nRequest, width > 0)) {
    case kr::quote::RightColumnAction::Show:
      ApplyRightColumn(true);
      break;
    case kr::quote::RightColumnAction::Hide:
      ApplyRightColumn(false);
      break;
    case kr::quote::RightColumnAction::None:
      break;
  }
}
