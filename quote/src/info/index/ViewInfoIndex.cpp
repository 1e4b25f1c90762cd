// The information index list: its fill, the text request of the chosen title, the
// favourites commands.
#include "info/index/ViewInfoIndex.h"

#include <algorithm>
#include <cstring>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "KqTools.h"
#include "PublicData.h"
#include "ZetMenu.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"
#include "info/InfoModule.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "pages/views/ViewInfo.h"

// Shows dated titles in a one-column list, fetches the text of a chosen one through the browser
// view, and adds rows to the favourites or deletes them. ShowInfoList fills the rows from one of
// three sources, and InsertEntry gives each row its own byte copy, held in m_entries and reached
// through the row's item data. The row's image tells whether that copy is a FavoritesSearchIndex
// or an InfoIndex, and the casts depend on it. A WM_USER + 10 message carrying an entry makes it
// the pending one, and RequestData builds the request from it and the paths kept by the last fill.
IMPLEMENT_DYNCREATE(CViewInfoIndex, CViewCutPage)

namespace {
constexpr short kInfoBack = 83, kInfoText = 84, kInfoFont = 2009, kHeaderFont = 2014;
constexpr char kListType = 21;

void ReportError(int line, const CString& description) {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "ViewInfoIndex", line, (LPCSTR)description);
  CKqTools::WriteError(text);
}

// The code is read 4 bytes past the start of the holder, so a holder must keep a CodeInfo at that
// offset. Null stays null.
const CodeInfo* HeldCode(const void* holder) {
  return holder ? reinterpret_cast<const CodeInfo*>(static_cast<const char*>(holder) + 4) : nullptr;
}

// The length is bounded by the field, so a title that fills it without a terminating zero is still
// read correctly.
CString TitleOf(const InfoIndex& index) {
  return CString(index.m_szTitle, (int)strnlen(index.m_szTitle, sizeof index.m_szTitle));
}
}  // namespace

CViewInfoIndex::~CViewInfoIndex() { ReleaseEntries(); }

// Date and time are decimal digits packed into integers: 20240315 and 93005 give
// "2024年03月15日09:30:05", then three spaces and the title. A zero part is left out, and with both
// zero the title stands alone.
CString CViewInfoIndex::ItemText(int32_t date, int32_t time, const CString& title) {
  CString text, part;
  if (date != 0) text.Format("%04d年%02d月%02d日", date / 10000, date / 100 % 100, date % 100);
  if (time != 0) {
    part.Format("%02d:%02d:%02d", time / 10000, time / 100 % 100, time % 100);
    text += part;
  }
  return text.IsEmpty() ? title : text + "   " + title;
}

int CViewInfoIndex::OnCreate(LPCREATESTRUCT lpcs) {
  if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
  if (!::IsWindow(m_list.GetSafeHwnd())) {
    m_list.SetType(kListType);
    m_list.Create("SysListView32", nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                  CRect(0, 0, 10, 10), this, kListId);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    ApplyColors();
  }
  return 0;
}

// Missing colour entries fall back to a black background and yellow text; a missing font leaves
// the control's present one.
void CViewInfoIndex::ApplyColors() {
  if (!::IsWindow(m_list.GetSafeHwnd())) return;
  CPublicData* s = GetZetPublicData();
  ColorProperty* back = s ? s->GetColorEntry(kInfoBack) : nullptr;
  ColorProperty* text = s ? s->GetColorEntry(kInfoText) : nullptr;
  const COLORREF bk = back ? (COLORREF)back->m_lColor : RGB(0, 0, 0);
  m_list.SetBkColor(bk);
  m_list.SetTextBkColor(bk);
  m_list.SetTextColor(text ? (COLORREF)text->m_lColor : RGB(255, 255, 0));
  if (FontProperty* font = s ? s->GetFontEntry(kInfoFont) : nullptr)
    if (CFont* f = font->GetFont()) m_list.SetFont(f);
  if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
    if (FontProperty* font = s ? s->GetFontEntry(kHeaderFont) : nullptr)
      if (CFont* f = font->GetFont()) header->SetFont(f);
}

void CViewInfoIndex::Layout() {
  // Size messages can arrive while the page is being created, before the list has a window.
  if (!::IsWindow(m_list.GetSafeHwnd()) || !m_hWnd) return;
  CRect rc;
  GetPageClientRect(rc);
  m_list.MoveWindow(rc);
  if (m_list.GetHeaderCtrl() && m_list.GetHeaderCtrl()->GetItemCount() > 0) m_list.SetColumnWidth(0, rc.Width() - 20);
  m_list.ShowWindow(SW_SHOW);
}

void CViewInfoIndex::SetSize(CRect rect, int nFlag) {
  CViewCutPage::SetSize(rect, nFlag);
  Layout();
}

void CViewInfoIndex::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  Layout();
}

LRESULT CViewInfoIndex::RefreshPage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CViewCutPage::RefreshPage(wParam, lParam);
  ApplyColors();
  return result;
}

// Rows still in the list would keep item data pointing at freed memory, so the rows have to be
// removed first, as ShowInfoList does.
void CViewInfoIndex::ReleaseEntries() {
  for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) delete[] m_entries[i];
  m_entries.RemoveAll();
}

// Returns the new row, or -1 with nothing kept. The record is copied as raw bytes, so size must
// match the type that image stands for: later code reads the copy back by that image.
int CViewInfoIndex::InsertEntry(const void* source, int image, const CString& text, size_t size) {
  char* copy = new (std::nothrow) char[size];
  if (!copy) {
    ReportError(__LINE__, "malloc memory fail");
    return -1;
  }
  std::memcpy(copy, source, size);
  const int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_list.GetItemCount(), text, 0, 0, image,
                                    (LPARAM)copy);
  if (row < 0) {
    delete[] copy;
    ReportError(__LINE__, "插入失败");
    return -1;
  }
  // Only a copy whose row exists is recorded; from here m_entries owns it and the row merely
  // points to it.
  m_entries.Add(copy);
  return row;
}

// Uses the first source that has content: favourites, then the flat list, then the dated groups.
// The select pointer is matched by address against the caller's own entries, not against the
// copies, so an equal record elsewhere selects nothing and the first row is taken.
void CViewInfoIndex::ShowInfoList(const CString& pathKey, const void* select, const void* codeHolder,
                                  InfoDataRet* groups, CArray<InfoIndex*, InfoIndex*>* list, CString title,
                                  const CString& sourceFile, const CString& sourceParam, const CString& treeFile,
                                  const FavoritesSearchIndex* favorites, int count, char localMode) {
  // Any other character, such as the '-' WindowProc passes, keeps the mode set before.
  if (localMode == 'Y' || localMode == 'y' || localMode == 'N' || localMode == 'n') m_cLocalMode = localMode;
  if (!::IsWindow(m_list.GetSafeHwnd())) return;
  m_list.DeleteAllItems();
  m_list.SetFocus();
  m_strPathKey = pathKey;
  m_pPendingEntry = select;
  m_strSourceFile = sourceFile;
  m_strSourceParam = sourceParam;
  m_strTreeFile = treeFile;
  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  if (!header || header->GetItemCount() == 0) {
    CRect rc;
    GetPageClientRect(rc);
    m_list.InsertColumn(0, "标题列表", LVCFMT_LEFT, rc.Width() - 30);
  }
  // With no source the list stays empty, but the paths and the pending entry have already been
  // replaced.
  if ((!favorites || count <= 0) && (!list || list->GetSize() == 0) && (!groups || groups->GetSize() == 0)) return;
  // Without a code holder this stays null, and RequestData later falls back to the page's current
  // stock.
  m_pStock = nullptr;
  if (codeHolder && GetActiveChildFrame(nullptr)) {
    // Only a stock the client knows: an unknown code lists nothing.
    m_pStock = CStockManager::GetStockUserInfo(HeldCode(codeHolder), 0);
    if (!m_pStock) return;
  }
  if (title.IsEmpty() && m_pStock) title.Format("%s-信息地雷", m_pStock->GetName().GetString());
  SetWindowText(title);
  ReleaseEntries();
  int pendingRow = -1;
  if (favorites && count > 0) {
    for (int i = 0; i < count; ++i) {
      const FavoritesSearchIndex& entry = favorites[i];
      const int row = InsertEntry(&entry, kFavoriteItem,
                                  ItemText(entry.m_index.m_lDate, entry.m_index.m_lTime, TitleOf(entry.m_index)),
                                  sizeof entry);
      if (row < 0) return;
      if (&entry == m_pPendingEntry) pendingRow = row;
    }
  } else if (list && list->GetSize() > 0) {
    // Null pointers are taken out of the caller's array first because the sort reads through each
    // one. Going backwards keeps the indexes still to be visited valid.
    for (INT_PTR i = list->GetSize() - 1; i >= 0; --i)
      if (!list->GetAt(i)) list->RemoveAt(i);
    InfoIndex** first = list->GetData();
    // Newest first, sorting the caller's array in place. Date and time join into one number,
    // 20240315 and 93005 giving 20240315093005, which needs 64 bits. Entries with the same moment
    // keep their order.
    std::stable_sort(first, first + list->GetSize(), [](const InfoIndex* a, const InfoIndex* b) {
      return (int64_t)a->m_lDate * 1000000 + a->m_lTime > (int64_t)b->m_lDate * 1000000 + b->m_lTime;
    });
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      const InfoIndex* entry = list->GetAt(i);
      const int row =
          InsertEntry(entry, kServerItem, ItemText(entry->m_lDate, entry->m_lTime, TitleOf(*entry)), sizeof *entry);
      if (row < 0) return;
      if (entry == m_pPendingEntry) pendingRow = row;
    }
  } else {
    InfoIndexSub** first = groups->GetData();
    std::stable_sort(first, first + groups->GetSize(),
                     [](const InfoIndexSub* a, const InfoIndexSub* b) { return a->m_lDate > b->m_lDate; });
    for (INT_PTR g = 0; g < groups->GetSize(); ++g) {
      const InfoIndexSub* group = groups->GetAt(g);
      for (INT_PTR i = 0; group && i < group->m_ayData.GetSize(); ++i) {
        const InfoIndex* entry = group->m_ayData[i];
        if (!entry) continue;
        // The date comes from the group and only the time from the entry; inside a group the
        // entries keep the order they arrived in.
        const int row =
            InsertEntry(entry, kServerItem, ItemText(group->m_lDate, entry->m_lTime, TitleOf(*entry)), sizeof *entry);
        if (row < 0) return;
        if (entry == m_pPendingEntry) pendingRow = row;
      }
    }
  }
  // The pending entry's row, else the first, is the one selected.
  const int row = pendingRow >= 0 ? pendingRow : 0;
  if (m_list.GetItemCount() > 0) {
    // Index -1 addresses all rows, clearing any earlier selection before one row is chosen.
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // RequestData looks up the row by the selection mark, not by the selected state, so the mark
    // has to be set too.
    m_list.SetSelectionMark(row);
  }
}

// Asks the active frame for the browser module's window by message. The operation lives on the
// stack, which works because SendMessage returns only after it was handled. Callers must expect
// null.
CWnd* CViewInfoIndex::GetInfoBrowerView(uint32_t flags) {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) {
    ReportError(__LINE__, "CViewInfoIndex::GetInfoBrowerView() Error1");
    return nullptr;
  }
  InfoModuleOperation op;
  op.m_nPosition = 8;
  op.m_nModule = kBrowserModule;
  op.m_nFlags = flags;
  return reinterpret_cast<CWnd*>(frame->SendMessage(g_InfoModuleOperateMessage, 0, (LPARAM)&op));
}

void CViewInfoIndex::RequestData() {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame || !::IsWindow(m_list.GetSafeHwnd()) || !m_pPendingEntry) return;
  auto* browser = dynamic_cast<CViewInfo*>(GetInfoBrowerView(InfoModuleOperation::kNoCreate));
  if (!browser || !::IsWindow(browser->GetSafeHwnd())) return;
  // The old text is blanked before the request is built, so it does not remain on show under a new
  // title if no request goes out.
  browser->WriteInfoHtml("", -1);
  const int mark = m_list.GetSelectionMark();
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = mark;
  if (mark < 0 || !m_list.GetItem(&item)) return;
  CString pathKey = m_strPathKey, provider = m_strSourceFile, key = m_strSourceParam, treeFile = m_strTreeFile;
  const CodeInfo* code = nullptr;
  CodeInfo held{};
  // The marked row's image decides how the pending entry is cast, so the mark and the pending
  // entry must be of the same kind. A favourite brings its own paths and code; other entries use
  // those of the list.
  if (item.iImage == kFavoriteItem) {
    const auto* entry = static_cast<const FavoritesSearchIndex*>(m_pPendingEntry);
    AnalyzeUnionString(CString(entry->m_szUnion, (int)strnlen(entry->m_szUnion, sizeof entry->m_szUnion)), pathKey,
                       provider, key, treeFile);
    held = entry->m_code;
    // A favourite saved without a stock has an empty code, and the request then gets a null code.
    if (held.m_code[0]) code = &held;
  } else {
    if (!m_pStock) m_pStock = GetCurStock(nullptr);
    if (m_pStock) code = &m_pStock->m_stockCode;
  }
  short length = 0;
  // The buffer is either handed to the browser's SendRequest or, when its length is not positive,
  // freed here.
  char* request = GetInfoRequestData(code, GetPacketIndex(0), length, kInfoTextRequest, pathKey,
                                     (long)browser->GetInfoKey(), static_cast<const InfoIndex*>(m_pPendingEntry),
                                     provider, key, treeFile);
  // The two named trees, compared without regard to case, give 5 and others 1. Local mode adds bit
  // 8, making 13 or 9.
  int flags = treeFile.CompareNoCase("secrettree.ini") == 0 || treeFile.CompareNoCase("baseinfotree.ini") == 0 ? 5 : 1;
  if (m_cLocalMode == 'Y' || m_cLocalMode == 'y') flags |= 8;
  // Through the browser, which takes only the text of the packet index it sent.
  if (request && length > 0) browser->SendRequest(request, length, flags);
  else delete[] request;
}

// ---- commands ---------------------------------------------------------------------------------

BOOL CViewInfoIndex::IsCommandEnabled(UINT nID) {
  const bool any = m_list.GetSelectedCount() > 0;
  if (nID == kAddToFavorites) return any;
  if (nID == kDeleteSelected) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    // The first row can speak for the whole list because one fill uses a single source, so rows
    // are all favourites or all server entries.
    item.iItem = 0;
    return any && m_list.GetItem(&item) && item.iImage == kFavoriteItem;
  }
  return TRUE;
}

int CViewInfoIndex::AddToFavorites() {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return 1;
  int added = 0;
  for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos;) {
    const int row = m_list.GetNextSelectedItem(pos);
    const char* data = reinterpret_cast<const char*>(m_list.GetItemData(row));
    if (!data) continue;
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    m_list.GetItem(&item);
    // Starts zeroed, so the strncpy below, which stops one byte short, leaves the union string
    // terminated, and a row without a stock keeps an empty code.
    FavoritesSearchIndex entry{};
    if (item.iImage == kFavoriteItem) {
      std::memcpy(&entry, data, sizeof entry);
    } else {
      // A server row holds only the index part. The stock and the joined paths of the present list
      // are added so that RequestData can later split them again and fetch the text without this
      // list.
      std::memcpy(&entry.m_index, data, sizeof entry.m_index);
      if (m_pStock) entry.m_code = m_pStock->m_stockCode;
      const CString joined = GetUnionString(m_strPathKey, m_strSourceFile, m_strSourceParam, m_strTreeFile);
      std::strncpy(entry.m_szUnion, joined, sizeof entry.m_szUnion - 1);
    }
    for (int module : kInfoTreeModules)
      SendInfoModuleOperation(frame, this, 1, module, InfoModuleOperation::kNoCreate, 1, &entry);
    ++added;
  }
  if (added > 0) ::MessageBoxA(GetSafeHwnd(), "成功加入资讯收藏夹!", "提示", MB_ICONEXCLAMATION);
  return 1;
}

int CViewInfoIndex::DeleteSelected() {
  if (m_list.GetSelectedCount() == 0) return 1;
  if (::MessageBoxA(GetSafeHwnd(), "是否删除这些数据?", "提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return 1;
  // What stays is written whole and renamed over the file: a failed write keeps it.
  const std::vector<int> gone = RewriteWithoutSelected(
      m_list, m_strSourceFile,
      [](const void* owner, int row, size_t& size) {
        // Tells the rewriting code which bytes belong to a row: the whole favourite record or just
        // the index, by the row's image.
        const auto& list = *static_cast<const CListCtrl*>(owner);
        size = ListRowImage(list, row) == kFavoriteItem ? sizeof(FavoritesSearchIndex) : sizeof(InfoIndex);
        return reinterpret_cast<const char*>(list.GetItemData(row));
      },
      &m_list);
  if (gone.empty()) return 1;
  // DeleteItem moves the later rows up, so this loop relies on the indexes running from high to
  // low: with 2 removed before 5, index 5 would name the row that used to be 6.
  for (int row : gone) {
    // Read before the row goes, since afterwards the index belongs to another row or to none.
    char* data = reinterpret_cast<char*>(m_list.GetItemData(row));
    m_list.DeleteItem(row);
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
      if (m_entries[i] == data) {
        // The pending entry may be this very copy, so it is dropped before the memory is freed;
        // RequestData then does nothing until another entry is set.
        if (data == m_pPendingEntry) m_pPendingEntry = nullptr;
        delete[] data;
        m_entries.RemoveAt(i);
        break;
      }
  }
  if (auto* browser = dynamic_cast<CViewInfo*>(GetInfoBrowerView(InfoModuleOperation::kNoCreate | 2)))
    browser->WriteInfoHtml("", -1);
  // The row that now has the focus is selected, so a further command has something to act on.
  const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0) m_list.SetItemState(focused, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (m_list.GetItemCount() == 0) {
    InfoTreeItemOp op;
    // An emptied list also loses its tree item. The folder in the path picks the parent, and the
    // file name without its extension is the item: "Favorites\abc.ini" gives "abc" under "我的收藏".
    op.m_strParent = m_strSourceFile.Find("Favorites\\") >= 0 ? "我的收藏" : "我的检索";
    CString leaf = m_strSourceFile.Mid(m_strSourceFile.ReverseFind('\\') + 1);
    // Only a dot after the first character counts, so a name that begins with its only dot is kept
    // whole.
    const int dot = leaf.ReverseFind('.');
    op.m_strItem = dot > 0 ? leaf.Left(dot) : leaf;
    op.m_bRemove = 1;
    TellInfoTreeModules(GetActiveChildFrame(nullptr), this, op);
    EmptyFavorites(m_strSourceFile, 1);
  }
  return 1;
}

int CViewInfoIndex::SelectAll() {
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.Invalidate();
  return 1;
}

BOOL CViewInfoIndex::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID == kAddToFavorites || nID == kDeleteSelected || nID == kSelectAll) {
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
      if (auto* ui = static_cast<CCmdUI*>(pExtra)) ui->Enable(IsCommandEnabled(nID));
      return TRUE;
    }
    if (nCode == CN_COMMAND) {
      // A non-null pHandlerInfo means MFC is only asking whether a handler exists, so the command
      // is claimed but not run.
      if (!pHandlerInfo) nID == kAddToFavorites ? AddToFavorites() : nID == kDeleteSelected ? DeleteSelected() : SelectAll();
      return TRUE;
    }
  }
  return CViewCutPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CViewInfoIndex::OnContextMenu(CWnd*, CPoint point) {
  CZetMenu menu;
  if (!menu.LoadMenu(kMenuId)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  menu.LoadToolbar(kMenuImages);
  // Both items are set by hand here through IsCommandEnabled, the same test that OnCmdMsg uses for
  // its update requests.
  for (UINT id : {kAddToFavorites, kDeleteSelected})
    popup->EnableMenuItem(id, MF_BYCOMMAND | (IsCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  // The frame takes the search; the list's own commands come back here.
  const UINT chosen = TrackExtPopupMenu(frame ? static_cast<CWnd*>(frame) : this, popup, point.x, point.y, 0xE81, 1);
  // The menu call returns the chosen id. The list's own three commands run through OnCmdMsg, any
  // other goes to the frame, and 0 for a dismissed menu does nothing.
  if (chosen == kAddToFavorites || chosen == kDeleteSelected || chosen == kSelectAll)
    OnCmdMsg(chosen, CN_COMMAND, nullptr, nullptr);
  else if (chosen && frame)
    frame->SendMessage(WM_COMMAND, chosen, 0);
}

LRESULT CViewInfoIndex::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 10) {
    // An entry in lParam becomes the pending one and its text is requested at once. Without an
    // entry, a wParam of 0 on a visible list returns the browser's window instead.
    if (lParam != 0) {
      m_pPendingEntry = reinterpret_cast<const void*>(lParam);
      RequestData();
      m_list.SetFocus();
      return 0;
    }
    if (wParam == 0 && m_list.IsWindowVisible()) return (LRESULT)GetInfoBrowerView(4);
    return -1;
  }
  if (message == g_InfoModuleOperateMessage && message != 0) {
    // Operation 6 empties the list by a fill without sources; the others are answered with -1.
    if (wParam != 6) return -1;
    ShowInfoList("", nullptr, nullptr, nullptr, nullptr, "", "", "", "", nullptr, 0, '-');
    return 0;
  }
  return CViewCutPage::WindowProc(message, wParam, lParam);
}
