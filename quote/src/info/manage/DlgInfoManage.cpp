/*
 * Lists the records of one information file above a pane with the text of the chosen record.
 * FillInfoList reads the file, SplitFileBytes tells the record kind from the length, and every row
 * gets a heap copy as item data and its kind as image number. A list notice sends a text request
 * marked with the window key and a packet index; OnCommData writes the matching answer into the
 * pane. Deleting and emptying change the file first and the rows after it. The file name must be
 * set before the window is made.
 */
#include "info/manage/DlgInfoManage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqTools.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "info/browser/BrowseRows.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/manage/manage_res.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "net/CommDispatch.h"
#include "pages/views/ViewInfo.h"

using namespace kr::quote::info::browse;

namespace {
constexpr UINT kToolBarId = 59392;
constexpr int kToolBarWidth = 128;
constexpr int kIndexHead = 16;

void ReportError(const char* text) { CKqTools::WriteError(CString("Quoteboard DlgInfoManage: ") + text); }

// Date 20240315 and time 93005 give "2024年03月15日09:30:05". A zero part is left out, so an entry
// timed exactly midnight shows no time.
CString IndexRowText(const InfoIndex& r) {
  CString when;
  if (r.m_lDate != 0) when.Format("%04d年%02d月%02d日", r.m_lDate / 10000, r.m_lDate / 100 % 100, r.m_lDate % 100);
  if (r.m_lTime != 0) when.AppendFormat("%02d:%02d:%02d", r.m_lTime / 10000, r.m_lTime / 100 % 100, r.m_lTime % 100);
  return when.IsEmpty() ? TitleOf(r) : when + "   " + TitleOf(r);
}
}  // namespace

// The command range relies on the three ids being consecutive, 33178 to 33180; an id outside it
// needs an entry of its own.
IMPLEMENT_DYNAMIC(CDlgInfoManage, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgInfoManage, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &CDlgInfoManage::OnListNotify)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDlgInfoManage::OnNotifyMessage)
  ON_MESSAGE(CKqSplitterBase::kMovedMessage, &CDlgInfoManage::OnSplitterMove)
  ON_COMMAND_RANGE(ID_INFO_MANAGE_DELETE, ID_INFO_MANAGE_SAVEAS, &CDlgInfoManage::OnCommandRange)
END_MESSAGE_MAP()

CDlgInfoManage::CDlgInfoManage(CWnd* pParent) : CZetBaseDialog(IDD_INFO_MANAGE, pParent) {
  m_pKey = new InfoWindowKey(this);
  RegisterNotifyWindow(this);
}

CDlgInfoManage::~CDlgInfoManage() {
  UnregisterNotifyWindow(this);
  FreeRecords();
  delete m_pKey;
}

uint32_t CDlgInfoManage::GetKey() const { return m_pKey ? m_pKey->Get() : 0; }

// The copies were allocated as char arrays and must be freed as such. List rows point at them, so
// rows have to be gone, or never read again, before this runs.
void CDlgInfoManage::FreeRecords() {
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i) delete[] static_cast<char*>(m_records[i]);
  m_records.RemoveAll();
}

void CDlgInfoManage::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_INFO_MANAGE_LIST, m_list);
}

CFont* CDlgInfoManage::PublicFont(int id) {
  CPublicData* data = GetZetPublicData();
  FontProperty* f = data ? data->GetFontEntry((short)id) : nullptr;
  CFont* font = f ? f->GetFont() : nullptr;
  return font ? font : GetFont();
}

BOOL CDlgInfoManage::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  ModifyStyle(0, WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  if (::IsWindow(m_list.GetSafeHwnd())) {
    m_list.SetType(CDlgKqInfoDataBrowse::kTextPaneList);
    m_list.SetFont(PublicFont(2009));
    // Keeps the chosen row marked while another window has the focus.
    m_list.ModifyStyle(0, LVS_SHOWSELALWAYS);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl()) {
      header->SetFont(PublicFont(2014));
      header->ShowWindow(SW_HIDE);
    }
  }
  m_pTextPane = new CViewInfo;
  if (!m_pTextPane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 256, nullptr)) {
    // From here on a null pane is a normal state: layout and splitter handling return early, and
    // text writes are skipped.
    m_pTextPane = nullptr;
    return FALSE;
  }
  m_pTextPane->SetShowAddressBar(0);
  // Called by hand because no frame window sends the initial update to a view created inside a
  // dialog.
  m_pTextPane->OnInitialUpdate();
  if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                          CRect(0, 0, 0, 0), kToolBarId) ||
      !m_toolBar.LoadToolBar(IDR_INFO_MANAGE_TOOLBAR))
    return FALSE;
  m_toolBar.SetOwner(this);
  Init(this, &m_list, m_pTextPane, kHorizontal);
  RecalcLayout();
  FillInfoList(m_strFile);
  return TRUE;
}

// Stacks list, tool bar and pane. With a client height of 600, a list of 300 and a text height of
// 16, the list becomes 472 high, the bar takes 25 below it and the pane the last 103. A list
// already higher than the client height less 128 keeps its height, which preserves a splitter
// position dragged downwards; the pane then shrinks, at least to 0.
void CDlgInfoManage::RecalcLayout() {
  if (!m_pTextPane || !::IsWindow(m_list.GetSafeHwnd())) return;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(PublicFont(2009));
  const int h = dc.GetTextExtent("A").cy;
  dc.SelectObject(old);
  CRect client, list;
  GetClientRect(client);
  m_list.GetWindowRect(list);
  ScreenToClient(list);
  const int listHeight = std::max((int)client.Height() - 128, (int)list.Height());
  m_list.MoveWindow(list.left, list.top, client.Width(), listHeight);
  m_list.ShowWindow(SW_SHOW);
  if (::IsWindow(m_toolBar.GetSafeHwnd()))
    m_toolBar.MoveWindow(client.Width() - kToolBarWidth, listHeight, kToolBarWidth, h + 9);
  const int paneTop = listHeight + h + 9;
  m_pTextPane->MoveWindow(0, paneTop, client.Width(), std::max(0, (int)client.Height() - paneTop));
  m_list.SetColumnWidth(0, client.Width() - 20);
}

void CDlgInfoManage::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  // A maximised dialog is laid over the active child frame instead of the whole screen. The move
  // may nest another OnSize, but moving to the same rectangle again changes no size, so it ends
  // there.
  if (IsZoomed())
    if (CKqChildFrame* frame = GetActiveChildFrame()) {
      CRect rc;
      frame->GetWindowRect(rc);
      rc.left += 4;
      rc.top += 2;
      MoveWindow(rc);
    }
  RecalcLayout();
}

void CDlgInfoManage::OnMouseMove(UINT nFlags, CPoint point) {
  CKqSplitterBase::OnMouseMove(point, this);
  CZetBaseDialog::OnMouseMove(nFlags, point);
}
void CDlgInfoManage::OnLButtonDown(UINT nFlags, CPoint point) {
  CKqSplitterBase::OnLButtonDown(point);
  CZetBaseDialog::OnLButtonDown(nFlags, point);
}
void CDlgInfoManage::OnLButtonUp(UINT nFlags, CPoint point) {
  CKqSplitterBase::OnLButtonUp(point, this);
  CZetBaseDialog::OnLButtonUp(nFlags, point);
}

// List and pane are given the offset itself, the tool bar its new top: a bar at 472 dragged by 30
// gets 502.
LRESULT CDlgInfoManage::OnSplitterMove(WPARAM wParam, LPARAM lParam) {
  if (!m_pTextPane || !::IsWindow(m_toolBar.GetSafeHwnd())) return 0;
  const BOOL horizontal = wParam == 1;
  OffsetWindowSide(&m_list, (int)lParam, 1, horizontal);
  OffsetWindowSide(m_pTextPane, (int)lParam, 0, horizontal);
  CRect bar;
  m_toolBar.GetWindowRect(bar);
  ScreenToClient(bar);
  OffsetWindowSide(&m_toolBar, bar.top + (int)lParam, 2, horizontal);
  CRect gap;
  if (GetBarRect(gap)) InvalidateRect(gap, TRUE);
  return 0;
}

// The order of the tests decides lengths that fit both kinds: 16640 bytes are 32 favourites in a
// ".fav" file but 65 index records under another name. 272 bytes are a head and one index record.
// 520 bytes fit no index rule, so they are one favourite whatever the name.
int CDlgInfoManage::ClassifyLength(const CString& path, long length, int* headBytes) {
  if (headBytes) *headBytes = 0;
  const bool fav = path.GetLength() >= 4 && path.Right(4).CompareNoCase(".fav") == 0;
  const long fsize = (long)sizeof(FavoritesSearchIndex), isize = (long)sizeof(InfoIndex);
  // Zero has to be refused first, since it would pass every remainder test below.
  if (length <= 0) return -1;
  if (fav && length % fsize == 0) return kFavoriteRecord;
  if (length % isize == 0) return kIndexRecord;
  if (length > kIndexHead && (length - kIndexHead) % isize == 0) {
    if (headBytes) *headBytes = kIndexHead;
    return kIndexRecord;
  }
  if (length % fsize == 0) return kFavoriteRecord;
  return -1;
}

// At most one of the two vectors is filled; null data or an unfit length leaves both empty.
int CDlgInfoManage::SplitFileBytes(const CString& path, const char* data, long length,
                                   std::vector<FavoritesSearchIndex>& favs, std::vector<InfoIndex>& index) {
  favs.clear();
  index.clear();
  int head = 0;
  const int kind = data ? ClassifyLength(path, length, &head) : -1;
  if (kind == kFavoriteRecord) {
    favs.resize((size_t)length / sizeof(FavoritesSearchIndex));
    std::memcpy(favs.data(), data, favs.size() * sizeof(FavoritesSearchIndex));
  } else if (kind == kIndexRecord) {
    index.resize(((size_t)length - (size_t)head) / sizeof(InfoIndex));
    std::memcpy(index.data(), data + head, index.size() * sizeof(InfoIndex));
    // Date and time form one number, 20240315 and 93005 giving 20240315093005. That exceeds 32
    // bits but is exact in a double. Records of the same moment keep their file order.
    std::stable_sort(index.begin(), index.end(), [](const InfoIndex& a, const InfoIndex& b) {
      return (double)a.m_lDate * 1e6 + a.m_lTime > (double)b.m_lDate * 1e6 + b.m_lTime;
    });
  }
  return kind;
}

// Rows are removed before FreeRecords because their item data points at the copies. An empty path
// stops after clearing the list, and the old copies then wait for the next fill or the destructor.
void CDlgInfoManage::FillInfoList(const CString& path) {
  m_list.DeleteAllItems();
  m_list.SetFocus();
  if (CHeaderCtrl* header = m_list.GetHeaderCtrl(); header && header->GetItemCount() == 0) {
    CRect client;
    GetClientRect(client);
    m_list.InsertColumn(0, "标题列表", LVCFMT_LEFT, client.Width() - 20);
  }
  if (path.IsEmpty()) return;
  if (m_pTextPane) m_pTextPane->WriteInfoHtml("", -1);
  FreeRecords();
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return;
  // The cap of 64 MB keeps the length within long and UINT.
  const long length = (long)std::min<ULONGLONG>(file.GetLength(), 64u * 1024 * 1024);
  // An empty file is removed from disk; it is closed first, as the open handle would block the
  // deletion.
  if (length == 0) {
    file.Close();
    ::DeleteFileA(path);
    return;
  }
  std::string bytes((size_t)length, '\0');
  if (file.Read(bytes.data(), (UINT)length) != (UINT)length) return;
  file.Close();
  std::vector<FavoritesSearchIndex> favs;
  std::vector<InfoIndex> recs;
  const int kind = SplitFileBytes(path, bytes.data(), length, favs, recs);
  if (kind < 0) return;
  // The image number is how GetRowKind later learns the record type. Each row needs its own copy
  // because the vectors end with this call.
  auto add = [&](const CString& text, int kindOfRow, const void* record, size_t bytes) {
    const int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, m_list.GetItemCount(), text, 0, 0, kindOfRow, 0);
    if (row < 0) {
      ReportError("插入失败");
      return false;
    }
    char* copy = new char[bytes];
    std::memcpy(copy, record, bytes);
    m_records.Add(copy);
    m_list.SetItemData(row, (DWORD_PTR)copy);
    return true;
  };
  // Only one of the two loops has records. A failed insertion ends the filling and keeps the rows
  // added so far.
  for (const FavoritesSearchIndex& rec : favs)
    if (!add(FavoriteRowText(rec), kFavoriteRecord, &rec, sizeof rec)) return;
  for (const InfoIndex& r : recs)
    if (!add(IndexRowText(r), kIndexRecord, &r, sizeof r)) return;
  // The selection mark is set besides the selected state because GetRowKind(-1) and the commands
  // go by the mark.
  if (m_list.GetItemCount() > 0) {
    m_list.EnsureVisible(0, FALSE);
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(0);
  }
}

int CDlgInfoManage::GetRowKind(int nRow) const {
  return ListRowImage(m_list, nRow < 0 ? m_list.GetSelectionMark() : nRow);
}

// The record comes in lParam, its kind from the selection mark. An index entry is requested with
// the dialog's source strings; a favourite brings its own code and has its sources split out of
// m_szUnion, read with a bound in case the field has no terminator.
LRESULT CDlgInfoManage::OnListNotify(WPARAM, LPARAM lParam) {
  if (m_pTextPane) m_pTextPane->WriteInfoHtml("", -1);
  if (!lParam) return 0;
  const int kind = GetRowKind(-1);
  if (kind < 0) return 0;
  CodeInfo code{};
  bool hasCode = false;
  CString sources[4] = {CString(), m_strSourceFile, m_strSourceParam, m_strTreeFile};
  if (kind != kIndexRecord) {
    const auto* fav = reinterpret_cast<const FavoritesSearchIndex*>(lParam);
    code = fav->m_code;
    hasCode = true;
    AnalyzeUnionString(CString(fav->m_szUnion, (int)strnlen(fav->m_szUnion, sizeof fav->m_szUnion)), sources[0],
                       sources[1], sources[2], sources[3]);
  }
  // The answer must carry this request's own index (other windows move the index on).
  m_cTextIndex = GetPacketIndex(1);
  short length = 0;
  char* packet = GetInfoRequestData(hasCode ? &code : nullptr, m_cTextIndex, length, kInfoTextRequest, sources[0],
                                    (long)GetKey(), reinterpret_cast<const InfoIndex*>(lParam), sources[1], sources[2],
                                    sources[3]);
  if (!packet) return 0;
  if (length > 0)
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendData(packet, length, 1, 1);
  // The packet belongs to this method and is freed whether or not a frame was there to send it.
  delete[] packet;
  return 0;
}

// If the user moves on before the first text arrives, m_cTextIndex already names the second
// request, so the late answer returns 0 and leaves the pane alone.
LRESULT CDlgInfoManage::OnCommData(WPARAM, LPARAM lParam) {
  uint16_t type = 0;
  uint8_t index = 0;
  const char* data = nullptr;
  int32_t n = 0;
  if (!InfoAnswerData(reinterpret_cast<const void*>(lParam), GetKey(), type, index, data, n) || index != m_cTextIndex)
    return 0;
  if (m_pTextPane && type == kInfoTextRequest) {
    m_pTextPane->WriteInfoHtml(CString(data, n), -1);
    // Focus goes back to the list so that the arrow keys go on moving through the rows.
    m_list.SetFocus();
  }
  return 1;
}

void CDlgInfoManage::OnManageCommand(UINT nID) {
  const int mark = m_list.GetSelectionMark();
  // Every command needs a marked row with a record, so even emptying the file does nothing on an
  // empty list.
  if (GetRowKind(-1) < 0 || mark < 0 || !m_list.GetItemData(mark)) return;
  if (nID == ID_INFO_MANAGE_DELETE) DeleteSelected();
  if (nID == ID_INFO_MANAGE_CLEAR) EmptyFile();
  if (nID == ID_INFO_MANAGE_SAVEAS)
    SaveInfoTextAs(this, m_pTextPane, *reinterpret_cast<const InfoIndex*>(m_list.GetItemData(mark)));
}

// The file is rewritten first, with the callback supplying each row's bytes and size by kind. The
// row loop needs the returned indexes highest first: removing row 2 before row 5 would turn 5 into
// 4. An empty result leaves list and pane unchanged. Copies of deleted rows stay in m_records.
void CDlgInfoManage::DeleteSelected() {
  if (m_list.GetSelectedCount() == 0) return;
  const std::vector<int> gone = RewriteWithoutSelected(
      m_list, m_strFile,
      [](const void* owner, int row, size_t& size) {
        const auto& list = *static_cast<const CListCtrl*>(owner);
        size = ListRowImage(list, row) == kIndexRecord ? sizeof(InfoIndex) : sizeof(FavoritesSearchIndex);
        return reinterpret_cast<const char*>(list.GetItemData(row));
      },
      &m_list);
  if (gone.empty()) return;
  for (int row : gone) m_list.DeleteItem(row);
  if (m_pTextPane) m_pTextPane->WriteInfoHtml("", -1);
  // The row left with the focus is selected, so another delete can follow at once.
  const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0) m_list.SetItemState(focused, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDlgInfoManage::EmptyFile() {
  // The second button is the default, so a plain Enter answers No.
  if (MessageBox("是否清空所有数据?", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  EmptyFavorites(m_strFile, 0);
  m_list.DeleteAllItems();
  if (m_pTextPane) m_pTextPane->WriteInfoHtml("", -1);
}

BOOL CDlgInfoManage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE && ::IsWindow(m_toolBar.GetSafeHwnd())) {
    // The message carries screen coordinates, hence the button rectangles are converted to screen
    // ones before the test.
    CPoint pt = pMsg->pt;
    CRect bar;
    m_toolBar.GetWindowRect(bar);
    if (bar.PtInRect(pt)) {
      for (int i = m_toolBar.GetToolBarCtrl().GetButtonCount() - 1; i >= 0; --i) {
        CRect rc;
        m_toolBar.GetItemRect(i, rc);
        m_toolBar.ClientToScreen(rc);
        CString tip;
        if (!rc.PtInRect(pt) || !tip.LoadString(m_toolBar.GetItemID(i))) continue;
        // Only the part before the line break is shown: "Delete entry\nDelete" gives "Delete
        // entry".
        const int nl = tip.Find('\n');
        if (nl >= 0) tip = tip.Left(nl);
        CPublicData::OpenTip(pt, tip, tip, nullptr, 0);
        break;
      }
    }
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

void ShowInfoManage(CWnd* pParent, const CString& file) {
  CDlgInfoManage dlg(pParent);
  // Must precede DoModal, as OnInitDialog fills the list from this name.
  dlg.m_strFile = file;
  dlg.DoModal();
}
