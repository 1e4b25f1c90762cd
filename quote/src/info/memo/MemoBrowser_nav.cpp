// The memo browser's ways about: the instrument chosen in the code list or dropped on the
// window, the record list shown or folded away, the keys, the hidden previous and next
// buttons, a press on the list.
#include <cstring>
#include <ctime>

#include "KqFilePath.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "info/memo/MemoFiles.h"
#include "info/memo/MemoInfoDataBrowseDlg.h"
#include "info/memo/memo_res.h"

namespace {

// Local date as one number: 15 March 2024 gives 20240315. tm_year counts from 1900 and tm_mon from
// 0, hence the two corrections.
uint32_t TodayDate() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return (uint32_t)((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
}

// Reverses TodayDate's packing: 20240315 splits into 2024, 3 and 15.
void ShowDate(CDateTimeCtrl& ctl, uint32_t d) {
  SYSTEMTIME st{};
  st.wYear = (WORD)(d / 10000);
  st.wMonth = (WORD)(d / 100 % 100);
  st.wDay = (WORD)(d % 100);
  ctl.SetTime(&st);
}

// Where a dropped instrument lies in the drag record.
constexpr size_t kDragCodeAt = 260;

}  // namespace

CString CMemoInfoDataBrowseDlg::EntryText(const CodeInfo& code) {
  CString text = code.GetCode();
  if (const StockUserInfo* s = CStockManager::GetStockUserInfo(&code, 0)) {
    const CString name = s->GetName();
    if (!name.IsEmpty()) text += " " + name;
  }
  return text;
}

// Entries are compared by their first six characters, so "600000" finds an entry that also shows a
// name, and its index is returned instead of a second entry. An empty code or a missing window
// gives CB_ERR.
int CMemoInfoDataBrowseDlg::AddCodeToList(const CString& code) {
  const CString six = code.Left(6);
  if (six.IsEmpty() || !m_codes.m_hWnd) return CB_ERR;
  for (int i = 0; i < m_codes.GetCount(); ++i) {
    CString entry;
    m_codes.GetLBText(i, entry);
    if (entry.Left(6) == six) return i;
  }
  CString entry = six;
  if (const StockUserInfo* s = CStockManager::GetStockUserInfoOnly(six)) {
    const CString name = s->GetName();
    if (!name.IsEmpty()) entry += " " + name;
  }
  return m_codes.AddString(entry);
}

BOOL CMemoInfoDataBrowseDlg::SwitchToEntry(const CString& entry) {
  const CString six = entry.Left(6);
  const StockUserInfo* s = six.IsEmpty() ? nullptr : CStockManager::GetStockUserInfoOnly(six);
  // Only a known instrument, and only another one: the same code keeps what is typed.
  if (!s || s->m_stockCode.GetCode() == m_code.GetCode()) return FALSE;
  SwitchStock(s->m_stockCode);
  return TRUE;
}

// The order matters: memo and index are saved while the dialog still holds the old instrument, and
// only then does SetStock replace it.
void CMemoInfoDataBrowseDlg::SwitchStock(const CodeInfo& code) {
  ZetInfoIndex* record = RecordOf(m_list.GetSelectionMark());
  if (record && (record->m_cState == memo::kStateChanged || record->m_cState == memo::kStateNew)) SaveCurrentMemo(FALSE);
  SaveIndexFile();
  SetStock(code);
}

void CMemoInfoDataBrowseDlg::OnCodeChosen() {
  const int sel = m_codes.GetCurSel();
  if (sel == CB_ERR) return;
  CString entry;
  m_codes.GetLBText(sel, entry);
  SwitchToEntry(entry);
}

// The sender's record must reach at least to the end of a CodeInfo at byte 260. Unlike
// SwitchToEntry, a drop does not compare codes, so dropping the instrument already shown saves and
// sets it again.
LRESULT CMemoInfoDataBrowseDlg::OnDragData(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  CodeInfo code{};
  std::memcpy(&code, reinterpret_cast<const char*>(lParam) + kDragCodeAt, sizeof code);
  SwitchStock(code);
  m_codes.SetFocus();
  return 1;
}

// Steps past either end do nothing. Without a mark, -1, a step forward selects row 0 and a step
// back is ignored.
void CMemoInfoDataBrowseDlg::StepRow(int delta) {
  const int row = m_list.GetSelectionMark() + delta;
  if (row < 0 || row >= m_list.GetItemCount()) return;
  SelectRow(row);
}

// The work for a press is done in PreTranslateMessage, before the list changes its selection.
void CMemoInfoDataBrowseDlg::OnListClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CMemoInfoDataBrowseDlg::ToggleRecordList() {
  m_bCollapsed = !m_bCollapsed;
  RecalcLayout();
}

void CMemoInfoDataBrowseDlg::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CMemoInfoDataBrowseDlg::RecalcLayout() {
  // SetWindowPos below leads back here through OnSize; the flag ends that nested call.
  static bool inside = false;
  if (inside || !m_list.m_hWnd || IsIconic()) return;
  inside = true;
  CRect win, list;
  GetWindowRect(win);
  m_list.GetWindowRect(list);
  // Folded, the window ends just above the list; open, a little below it.
  const int bottom = m_bCollapsed ? list.top - 2 : list.bottom + 32;
  // For a list between screen rows 400 and 600 the window ends at 398 folded and 632 open. The
  // list itself is not moved, so unfolding finds the same place.
  if (bottom > win.top && bottom != win.bottom)
    SetWindowPos(nullptr, 0, 0, win.Width(), bottom - win.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!m_bCollapsed) {
    CClientDC dc(&m_list);
    CFont* old = dc.SelectObject(GetFont());
    const int w = dc.GetTextExtent("A").cx;
    dc.SelectObject(old);
    CRect rc;
    m_list.GetClientRect(rc);
    if (m_list.GetHeaderCtrl() && m_list.GetHeaderCtrl()->GetItemCount() == 2) {
      // With 500 pixels and letters 8 wide, the first column gets 272 and the second 120. Where
      // nothing would remain, as at 220 pixels, the first takes half.
      m_list.SetColumnWidth(0, rc.Width() - 20 - 26 * w > 0 ? rc.Width() - 20 - 26 * w : rc.Width() / 2);
      m_list.SetColumnWidth(1, 15 * w);
    }
  }
  inside = false;
}

BOOL CMemoInfoDataBrowseDlg::PreTranslateMessage(MSG* pMsg) {
  const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd == m_list.m_hWnd) {
    // A press on the list: the memo being written is kept before another is shown.
    ZetInfoIndex* record = RecordOf(m_list.GetSelectionMark());
    // The press has not reached the list yet, so the mark still names the memo being left.
    if (record && record->m_cState == memo::kStateChanged) SaveCurrentMemo(TRUE);
    // Set while the program, not the user, fills the fields.
    m_bLoading = true;
    if (m_list.GetSelectedCount() == 0) {
      ShowSubject("");
      SetDlgItemText(IDC_MEMO_TEXT, "");
      m_strLoaded.Empty();
    }
    ShowDate(m_date, TodayDate());
    m_bLoading = false;
  }
  if (pMsg->message == WM_KEYDOWN) {
    HWND focus = pMsg->hwnd;
    // Tested before plain Enter, which would match this key as well.
    if (pMsg->wParam == VK_RETURN && ctrl) {
      OnCancel();
      return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
      // The focus may be in a child of the date control, so both are checked. Returning TRUE keeps
      // Enter from the dialog's default button.
      if (focus == m_date.m_hWnd || ::IsChild(m_date.m_hWnd, focus)) {
        GetDlgItem(IDC_MEMO_TEXT)->SetFocus();
        return TRUE;
      }
      if (focus == m_list.m_hWnd) {
        GetDlgItem(IDC_MEMO_SUBJECT)->SetFocus();
        return TRUE;
      }
      if (CWnd* subject = GetDlgItem(IDC_MEMO_SUBJECT); subject && focus == subject->m_hWnd) {
        NextDlgCtrl();
        return TRUE;
      }
    }
    // Delete removes a memo only with the focus in the list; in the text fields it still edits.
    if (pMsg->wParam == VK_DELETE && focus == m_list.m_hWnd) {
      DeleteMemo();
      return TRUE;
    }
  }
  // Keys with Ctrl are left out, so shortcuts such as Ctrl+C still reach the code box.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && !ctrl &&
      (pMsg->hwnd == m_codes.m_hWnd || ::IsChild(m_codes.m_hWnd, pMsg->hwnd))) {
    // The keyboard wizard finds the instrument as the user types its code or name.
    if (OpenKeyboardWizardOnKey(this, pMsg)) return TRUE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}
