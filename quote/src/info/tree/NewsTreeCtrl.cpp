// The information tree control: search by label, the records its items own, the colours.
#include "info/tree/NewsTreeCtrl.h"

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqFilePath.h"
#include "Log.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "WriteReadStandardConfig.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "evalcore/records.h"
#include "bars/favorites/DlgFavorite.h"
#include "frame/KqChildFrame.h"

// The platform tree control keeps no run-time class of its own.
IMPLEMENT_DYNAMIC(CNewsTreeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CNewsTreeCtrl, CTreeCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
constexpr short kInfoBack = 83;    // "资讯背景颜色"
constexpr short kInfoText = 84;    // "资讯前景颜色"
constexpr short kInfoFont = 2009;  // "资讯浏览"
}  // namespace

CNewsTreeCtrl::CNewsTreeCtrl() = default;

CNewsTreeCtrl::~CNewsTreeCtrl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DeleteItemData(nullptr);
}

int CNewsTreeCtrl::OnCreate(LPCREATESTRUCT lpcs) {
  if (CTreeCtrl::OnCreate(lpcs) == -1) return -1;
  ApplyInfoColors();
  return 0;
}

void CNewsTreeCtrl::OnDestroy() {
  DeleteItemData(nullptr);
  CTreeCtrl::OnDestroy();
}

int CNewsTreeCtrl::ApplyInfoColors() {
  if (!m_hWnd) return 1;
  CPublicData* s = GetZetPublicData();
  ColorProperty* back = s ? s->GetColorEntry(kInfoBack) : nullptr;
  ColorProperty* text = s ? s->GetColorEntry(kInfoText) : nullptr;
  SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)(back ? (COLORREF)back->m_lColor : RGB(0, 0, 0)));
  SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)(text ? (COLORREF)text->m_lColor : RGB(255, 255, 0)));
  if (FontProperty* font = s ? s->GetFontEntry(kInfoFont) : nullptr)
    if (CFont* f = font->GetFont()) SendMessage(WM_SETFONT, (WPARAM)f->GetSafeHandle(), TRUE);
  SendMessage(TVM_SETITEMHEIGHT, 20, 0);
  return 1;
}

namespace {
HTREEITEM FindFrom(CTreeCtrl& tree, const CString& text, HTREEITEM item) {
  for (; item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemText(item).CompareNoCase(text) == 0) return item;
    if (HTREEITEM child = tree.GetChildItem(item))
      if (HTREEITEM found = FindFrom(tree, text, child)) return found;
  }
  return nullptr;
}
}  // namespace

HTREEITEM CNewsTreeCtrl::FindItemByText(const CString& text, HTREEITEM hStart) {
  if (text.IsEmpty() || !m_hWnd) return nullptr;
  return FindFrom(*this, text, hStart ? hStart : GetRootItem());
}

HTREEITEM CNewsTreeCtrl::AddInfoItem(const CString& parent, const CString& label, uint8_t kind,
                                     const CString& location, BOOL bExpand) {
  if (!m_hWnd) return nullptr;
  HTREEITEM under = FindItemByText(parent, nullptr);
  if (under && FindItemByText(label, under)) return nullptr;
  HTREEITEM item = InsertItem(label, 42, 65, under ? under : TVI_ROOT, TVI_LAST);
  if (!item) return nullptr;
  SetItemData(item, (DWORD_PTR) new InfoTreeItem(kind, label, location));
  if (bExpand) {
    ExpandBranch(item, TVE_EXPAND);
    SelectItem(item);
  }
  return item;
}

InfoTreeItem* CNewsTreeCtrl::GetRecord(HTREEITEM hItem) const {
  if (!hItem || m_cMode == kModeFavorites) return nullptr;
  return reinterpret_cast<InfoTreeItem*>(GetItemData(hItem));
}

void CNewsTreeCtrl::DeleteItemData(HTREEITEM hFirst) {
  if (m_cMode == kModeFavorites || !m_hWnd) return;
  for (HTREEITEM item = hFirst ? hFirst : GetRootItem(); item; item = GetNextSiblingItem(item)) {
    delete reinterpret_cast<InfoTreeItem*>(GetItemData(item));
    SetItemData(item, 0);
    if (HTREEITEM child = GetChildItem(item)) DeleteItemData(child);
  }
}

void CNewsTreeCtrl::ExpandBranch(HTREEITEM hItem, UINT nCode) {
  if (!m_hWnd) return;
  auto one = [&](HTREEITEM item, auto& self) -> void {
    Expand(item, nCode);
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) self(c, self);
  };
  if (hItem) {
    one(hItem, one);
    return;
  }
  for (HTREEITEM r = GetRootItem(); r; r = GetNextSiblingItem(r)) one(r, one);
}

void CNewsTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonDown(nFlags, point);
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (item && (flags & TVHT_ONITEMLABEL)) OpenItem(item);
}

void CNewsTreeCtrl::OpenItem(HTREEITEM hItem) {
  auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(GetParent());
  InfoTreeItem* record = bar ? GetRecord(hItem) : nullptr;
  CKqChildFrame* frame = record ? GetActiveChildFrame(nullptr) : nullptr;
  const CString label = frame ? GetItemText(hItem) : CString();
  if (label.IsEmpty()) return;
  const bool secondService =
      m_strTreeFileName.CompareNoCase("secrettree.ini") == 0 || m_strTreeFileName.CompareNoCase("baseinfotree.ini") == 0;
  if (secondService && (record->m_cKind == InfoTreeItem::kStockInfo || record->m_cKind == InfoTreeItem::kInfo)) {
    const CString file = CKqFilePath::GetPath(4) + m_strTreeFileName;
    CString stored;
    if (!CWriteReadStandardConfig::ReadConfigString(record->m_strLocation, label, stored, file) ||
        stored.CompareNoCase(record->m_strValue) != 0)
      CWriteReadStandardConfig::WriteConfigString(record->m_strLocation, label, record->m_strValue, file);
  }
  switch (record->m_cKind) {
    case InfoTreeItem::kCommand: {
      KqCurKeyInfo key;
      CString text = record->m_strText;
      if (text.Find('%') >= 0) {
        const StockUserInfo* stock = frame->GetCurStock();
        CString formatted;
        formatted.Format(text, stock ? CString(stock->m_stockCode.m_code, 6).GetString() : "");
        text = formatted;
      }
      key.Copy(text);
      frame->SendMessage(JW_USER_DRAGDATA, 0x1009, (LPARAM)&key);
      return;
    }
    case InfoTreeItem::kFile: {
      int count = 0;
      FavoritesSearchIndex* list = GetDataByFavorites(count, record->m_strLocation);
      if (list && count >= 1) {
        delete[] list;
        // The information data browser comes with the information subsystem.
        Log::info("information data browser: not in the client yet, %d entries of %s not shown", count,
                  (LPCSTR)label);
        return;
      }
      delete[] list;
      ::MessageBoxA(frame->GetSafeHwnd(), "没有数据,名称将被自动删除!", "提示", MB_ICONEXCLAMATION);
      // The item and its record go here: nothing of them is used after.
      bar->FindMyInfoItem(CDlgToolBarInfoTree::kMyInfo, label);
      return;
    }
    case InfoTreeItem::kStockInfo:
    case InfoTreeItem::kInfo: {
      const CodeInfo* code = nullptr;
      if (record->m_cKind == InfoTreeItem::kStockInfo) {
        const StockUserInfo* stock = frame->GetCurStock();
        if (!stock) return;
        code = &stock->m_stockCode;
      }
      short length = 0;
      const int type = m_strTreeFileName.CompareNoCase("secrettree.ini") == 0 ? 0x0501 : 0x0502;
      char* request = GetInfoRequestData(code, GetPacketIndex(1), length, type, "%s特色资讯路径", (long)(uintptr_t)this,
                                         nullptr, record->m_strLocation, label, m_strTreeFileName);
      if (request && length > 0) frame->SendData(request, length, 1, 0);
      delete[] request;
      return;
    }
    default: return;
  }
}

// Mode-1 leaves send their command to the active page frame on a double click; tree 32801
// keeps data 1 (its folders) to itself.
void CNewsTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonDblClk(nFlags, point);
  if (m_cMode == kModeViews || m_cMode == kModeLeftBar) return;
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (!item || !(flags & TVHT_ONITEMLABEL)) return;
  const DWORD_PTR data = GetItemData(item);
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame || data == 0) return;
  const int id = GetDlgCtrlID();
  if (id == 32801 && data == 1) return;
  if (id == 32801 || id == 32802) frame->SendMessage(WM_COMMAND, (WPARAM)data, 0);
  // The user's blocks are read again at each opening, so new and renamed blocks show.
  if (id == 32802 && (data == 241 || data == 242)) CDlgFavorite::LoadBlockChildren(this, (WORD)data, item);
}

void CNewsTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  HTREEITEM item = GetSelectedItem();
  if (nChar == VK_RETURN && item && ItemHasChildren(item)) {
    Expand(item, (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND);
    EnsureVisible(item);
    return;
  }
  CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}
