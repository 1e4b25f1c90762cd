// The price alarm's list window: requests, checks of forwarded answers, rows and sound.
#include "alarm/DlgHQAlarmList.h"

#include <KqFilePath.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>

#include "frame/KqChildFrame.h"
#include "frame/host/HostState.h"
#include "frame/services/ShellServices.h"
#include "net/CommDispatch.h"
#include "settings/IniReaders.h"

namespace {

// Only these two leading type words get past OnQuoteNotify; a record with another type is dropped
// before the model sees it.
constexpr uint16_t kQuoteAnswer = 0x0201, kPushAnswer = 0x0A03;

CKqChildFrame* ActiveFrame() { return GetActiveChildFrame(nullptr); }

// With no status window the message is dropped silently, so callers need no check of their own.
void TellStatus(int code, LPARAM lParam) {
  if (HWND status = kr::quote::host::StatusWindow()) ::SendMessage(status, JW_USER_COMPILEDATA, code, lParam);
}

CString NameOf(const CodeInfo& code) {
  // strnlen bounds the copy because a name that fills the whole array carries no terminator. A
  // stock the manager doesn't know is shown as "___".
  const StockUserInfo* s = CStockManager::GetStockUserInfo(&code, 0);
  return s ? CString(s->m_stockName, (int)strnlen(s->m_stockName, sizeof s->m_stockName)) : CString("___");
}

}  // namespace

void PlayAlarmSound() {
  ::PlaySound(CKqFilePath::GetPath(4) + "AlarmSound.wav", nullptr, SND_FILENAME | SND_ASYNC);
}

BEGIN_MESSAGE_MAP(CDlgHQAlarmList, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgHQAlarmList::OnCompileData)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDlgHQAlarmList::OnNotifyMessage)
  ON_BN_CLICKED(kClear, &CDlgHQAlarmList::OnClear)
  ON_BN_CLICKED(kSetting, &CDlgHQAlarmList::OnSetting)
  ON_NOTIFY(LVN_GETDISPINFO, kList, &CDlgHQAlarmList::OnGetDispInfo)
  ON_NOTIFY(NM_DBLCLK, kList, &CDlgHQAlarmList::OnDblClk)
  ON_WM_SHOWWINDOW()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgHQAlarmList::CDlgHQAlarmList(CWnd* parent, CWnd** backPointer, std::unique_ptr<HqAlarmManager> model)
    : CZetBaseDialog(kTemplate, parent),
      m_pModel(model ? std::move(model) : std::make_unique<HqAlarmManager>()),
      m_ppBack(backPointer) {
  // Create runs OnInitDialog before it returns, and that handler already reads the model through
  // Refresh, so m_pModel must be set in the initializer list. CreateList tests the window handle
  // afterwards to see whether this succeeded.
  Create(kTemplate, parent);
}

CDlgHQAlarmList::~CDlgHQAlarmList() {
  // The slot is cleared only while it still points here, so a newer list stored in it survives
  // this one's end.
  if (m_ppBack && *m_ppBack == this) *m_ppBack = nullptr;
}

BOOL CDlgHQAlarmList::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_list.SubclassDlgItem(kList, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  m_images.Create(kImages, 16, 3, RGB(255, 255, 255));
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  SetDlgItemText(kNote, "注意:双击股票看走势或K线!");
  static const struct {
    const char* title;
    int width;
  } kColumns[] = {{"代  码", 60}, {"名  称", 60}, {"时  间", 50}, {"价  格", 50}, {"手  数", 50}, {"预警原因", 100}};
  // Column order must match the iSubItem cases in OnGetDispInfo.
  for (int i = 0; i < 6; ++i) m_list.InsertColumn(i, kColumns[i].title, LVCFMT_LEFT, kColumns[i].width);
  Refresh(false);
  Layout();
  return TRUE;
}

void CDlgHQAlarmList::OnDestroy() {
  if (m_ppBack && *m_ppBack == this) *m_ppBack = nullptr;
  SetPriceAlarmListWindow(nullptr);
  CZetBaseDialog::OnDestroy();
}

// The frame's slot may have been emptied already (the shell's close does so first): the
// object goes with its window whatever the slot holds.
void CDlgHQAlarmList::PostNcDestroy() {
  if (m_ppBack && *m_ppBack == this) *m_ppBack = nullptr;
  // The object must come from new, and no member may be touched after this line.
  delete this;
}

// Cancelling only hides the window, so the hits stay and the alarm's run state doesn't change.
void CDlgHQAlarmList::OnCancel() { ShowWindow(SW_HIDE); }

// ---- rows -------------------------------------------------------------------------------------

void CDlgHQAlarmList::SelectRow(int row) {
  // An empty list arrives here as row -1, which SetItemState would take to mean every row.
  if (row < 0) return;
  m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(row, FALSE);
}

// Rows below m_nOldRows get the old image and the rest the new one. With sound, 3 rows on display
// and 5 hits give m_nOldRows 3 and select row 3, the first new one; with 5 and 5, the selection
// falls back to row 4. Without sound every row counts as old and the last is selected.
void CDlgHQAlarmList::Refresh(bool withSound) {
  if (!m_list.m_hWnd) return;
  const int count = (int)m_pModel->Hits().size();
  if (withSound) {
    // Read this before SetItemCountEx, which overwrites the only record of how many rows were last
    // displayed.
    int shown = m_list.GetItemCount();
    m_nOldRows = std::min(shown, count);
    m_list.SetItemCountEx(count, 0);
    if (shown >= count - 1) shown = count - 1;
    SelectRow(shown);
    PlayAlarmSound();
  } else {
    m_nOldRows = count;
    m_list.SetItemCountEx(count, 0);
    SelectRow(count - 1);
  }
  m_list.Invalidate();
  if (CWnd* clear = GetDlgItem(kClear)) clear->EnableWindow(count > 0);
}

// The control holds only a row count and asks here for text and image as it draws, so the model
// must not shrink without a Refresh.
void CDlgHQAlarmList::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  auto* di = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  LVITEM& item = di->item;
  const auto& hits = m_pModel->Hits();
  if (item.iItem < 0 || item.iItem >= (int)hits.size()) return;
  const HqAlarmData& hit = hits[(size_t)item.iItem];
  if (item.mask & LVIF_IMAGE) item.iImage = item.iItem < m_nOldRows ? kOldRowImage : kNewRowImage;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  CString text;
  switch (item.iSubItem) {
    case 0: text = hit.m_ciStockCode.GetCode(); break;
    case 1: text = NameOf(hit.m_ciStockCode); break;
    // The lowest four digits are read as hour and minute: 935 gives 935 / 100 % 100 = 9 and 935 %
    // 100 = 35, shown as "09:35".
    case 2: text.Format("%02d:%02d", hit.m_lTime / 100 % 100, hit.m_lTime % 100); break;
    case 3: text.Format("%.3f", hit.m_dPrice); break;
    case 4: text.Format("%d", hit.m_lVolume); break;
    case 5: text = hit.m_strReason; break;
  }
  lstrcpyn(item.pszText, text, item.cchTextMax);
}

void CDlgHQAlarmList::OnDblClk(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int row = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  const auto& hits = m_pModel->Hits();
  CKqChildFrame* frame = ActiveFrame();
  if (row < 0 || row >= (int)hits.size() || !frame) return;
  KqCurKeyInfo key;
  key.Copy(&hits[(size_t)row].m_ciStockCode);
  // The key lives on this stack frame; SendMessage returns only after the frame has handled it, so
  // a posted message would not do here.
  frame->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
}

void CDlgHQAlarmList::OnClear() {
  if (MessageBox("确实在清空所有预警信息吗？", "提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  m_pModel->ClearHits();
  // This brings the control's row count down to the emptied model and disables the clear button.
  Refresh(false);
}

void CDlgHQAlarmList::OnSetting() {
  CKqChildFrame* frame = ActiveFrame();
  if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(JW_USER_COMPILEDATA, 42, (LPARAM)this);
}

void CDlgHQAlarmList::OnShowWindow(BOOL bShow, UINT nStatus) {
  CZetBaseDialog::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  // Showing the window is itself a refresh with sound, which OnQuoteNotify relies on when it pops
  // the list up.
  Refresh(true);
  TellStatus(1, 1);
}

void CDlgHQAlarmList::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  Layout();
}

void CDlgHQAlarmList::Layout() {
  // WM_SIZE can arrive before OnInitDialog has attached the list.
  if (!m_list.m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  m_list.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height() - 40);
  if (CWnd* note = GetDlgItem(kNote)) {
    CRect r;
    note->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, so only the width and height are used.
    note->MoveWindow(rc.left + 8, rc.bottom - 32, r.Width(), r.Height());
  }
  CWnd* clear = GetDlgItem(kClear);
  if (!clear) return;
  CRect b;
  clear->GetWindowRect(&b);
  const int w = b.Width();
  const struct {
    int id, x;
  } kButtons[] = {{kClear, rc.right - 3 * w - 24}, {kSetting, rc.right - 2 * w - 16}, {kClose, rc.right - w - 8}};
  for (const auto& k : kButtons)
    if (CWnd* button = GetDlgItem(k.id)) {
      button->MoveWindow(k.x, rc.bottom - 32, w, b.Height());
      button->ShowWindow(SW_SHOW);
    }
}

// ---- requests and answers ---------------------------------------------------------------------

LRESULT CDlgHQAlarmList::OnCompileData(WPARAM wParam, LPARAM lParam) {
  // Exceptions stop here rather than unwinding through the window procedure; the sender gets 0.
  try {
    return Request((int)wParam, lParam);
  } catch (...) {
    CString text;
    text.Format("%d:预警消息响应发生异常!", (int)wParam);
    CKqTools::WriteError(text);
    AfxMessageBox(text, MB_ICONERROR);
    return 0;
  }
}

LRESULT CDlgHQAlarmList::Request(int code, LPARAM lParam) {
  switch (code) {
    case 3:
    case 4: {
      CKqChildFrame* frame = ActiveFrame();
      // Without an active frame the run state stays as it was and the sender gets -1.
      if (!frame) return -1;
      SetAlarmRunState(code == 3 ? 1 : -1);
      frame->SendMessage(JW_USER_COMPILEDATA, 43, (LPARAM)-1);
      return 1;
    }
    case 5:
      // ForwardToList passes answers on only when this is exactly 1; a stopped alarm is set to -1,
      // not 0.
      return GetAlarmRunState();
    case 6:
      // Unlike codes 3 and 4, this sets the state without telling the frame, and any value but 1
      // stops the alarm.
      SetAlarmRunState(lParam == 1 ? 1 : -1);
      return 0;
    case 7:
      return m_pModel->CollectStocks(reinterpret_cast<CArray<CodeInfo*, CodeInfo*>*>(lParam));
    default:
      return 0;
  }
}

LRESULT CDlgHQAlarmList::OnNotifyMessage(WPARAM, LPARAM lParam) { return OnQuoteNotify(reinterpret_cast<const void*>(lParam)); }

LRESULT CDlgHQAlarmList::OnQuoteNotify(const void* record) {
  const auto* rec = static_cast<const CNI_ReceiveData*>(record);
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < 2) return 0;
  uint16_t type = 0;
  // Copying the type avoids an unaligned read, and the length check above guarantees its two
  // bytes.
  std::memcpy(&type, rec->m_pData, 2);
  if (type != kQuoteAnswer && type != kPushAnswer) return 0;
  // ForwardToList has already asked for the run state, but a notify message sent straight to this
  // window has not passed that check.
  if (GetAlarmRunState() != 1) {
    CKqTools::WriteError("没运行预警");
    return 0;
  }
  if (m_pModel->CheckRealTime(rec->m_pData, (long)rec->m_nReceived) == 0) return 1;
  if (GetAlarmPopupFlag()) {
    // A visible list is refreshed directly. A hidden one is only shown, since OnShowWindow does
    // the refresh, and calling both would start the sound twice.
    if (IsWindowVisible())
      Refresh(true);
    else
      ShowWindow(SW_SHOW);
  } else {
    // With the pop-up off the row count stays put, so rows the model has gained appear as new at
    // the next showing.
    TellStatus(0, 0);
  }
  return 1;
}
