// The button tab strip's items, current tab, creation and page-file record.
#include "pages/tabs/ZetCoolTab.h"

#include <KqTools.h>
#include <ZetMenu.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "PublicData.h"
#include "pages/tabs/CoolTabFaces.h"
#include "pages/tabs/CoolTabLayout.h"
#include "pages/tabs/ExtButtonTab.h"
#include "pages/table/PageNames.h"
#include "pages/tabs/KqTabManagerView.h"

using namespace kr::quote::tabs;

IMPLEMENT_DYNAMIC(CZetCoolTab, CWnd)

BEGIN_MESSAGE_MAP(CZetCoolTab, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_TIMER()
  ON_COMMAND_RANGE(CZetCoolTab::kExpanderFirst, CZetCoolTab::kExpanderLast, &CZetCoolTab::OnExpanderCommand)
  ON_UPDATE_COMMAND_UI_RANGE(CZetCoolTab::kExpanderFirst, CZetCoolTab::kExpanderLast,
                             &CZetCoolTab::OnUpdateExpanderCommand)
END_MESSAGE_MAP()

namespace {

constexpr short kTabFontId = 2008;  // "Tab标签文本"

// The id doubles as a bit of AddStandardItems' mask. The order of the table is the order in which
// the items stand in their row.
struct StandardItem {
  int id;
  bool right;
  const char* caption;
  int image;
};
const StandardItem kStandardItems[] = {
    {CZetCoolTab::kItemShSz, false, "沪深", -1},       {CZetCoolTab::kItemHongKong, false, "港股", -1},
    {CZetCoolTab::kItemFutures, false, "期货", -1},    {CZetCoolTab::kItemForex, false, "外汇", -1},
    {CZetCoolTab::kItemBlock, false, "板块", -1},      {CZetCoolTab::kItemOwnBlock, false, "自定", -1},
    {CZetCoolTab::kItemRanking, false, "排名", -1},    {CZetCoolTab::kItemTabList, false, "^", -1},
    {CZetCoolTab::kItemOperate, true, "操", 43},       {CZetCoolTab::kItemOriginal, true, "原", 45},
    {CZetCoolTab::kItemLarge, true, "大", 102},        {CZetCoolTab::kItemClose, true, "关", 49},
};

void FreeItems(CZetCoolTab::ItemArray& items) {
  // The arrays own their items. Emptying the array as well leaves no dangling pointers, so
  // DeleteAllItems can go on using it.
  for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  items.RemoveAll();
}

// At most cch bytes of text, never ending in the first byte of a GBK pair; cch <= 0: all.
CString CutText(LPCSTR text, int cch) {
  if (!text) return CString();
  const size_t len = std::strlen(text);
  if (cch <= 0 || len <= (size_t)cch) return CString(text);
  size_t n = 0;
  // The loop steps by whole characters and stops before one that would pass the limit. "A文B" is
  // four bytes: a limit of 2 gives "A", since the pair would end at byte 3, and a limit of 3 gives
  // "A文".
  while (n < (size_t)cch) {
    const bool lead = (unsigned char)text[n] >= 0x81;
    if (lead && n + 2 > (size_t)cch) break;
    n += lead ? 2 : 1;
  }
  return CString(text, (int)n);
}

}  // namespace

CZetCoolTab::CZetCoolTab(DWORD dwMode) : m_dwMode(dwMode) {
  // The size of an MFC map's table has to be set while the map is still empty.
  m_mapCommandMarket.InitHashTable(17);
  ReadMarginIfUnset();
  if (CPublicData* data = GetZetPublicData()) m_pFont = data->GetFontEntry(kTabFontId);
}

CZetCoolTab::~CZetCoolTab() {
  FreeItems(m_arLeft);
  FreeItems(m_arTabs);
  FreeItems(m_arRight);
  // m_pButtons owns the buttons. m_arButtons repeats the pointers of those in the layout, so it is
  // only emptied and nothing is deleted through it.
  for (CExtButtonTab*& button : m_pButtons) {
    if (button && ::IsWindow(button->m_hWnd)) button->DestroyWindow();
    delete button;
    button = nullptr;
  }
  m_arButtons.RemoveAll();
  delete m_pGlyphs;
  if (m_pListBox && ::IsWindow(m_pListBox->m_hWnd)) m_pListBox->DestroyWindow();
  delete m_pListBox;
  POSITION pos = m_mapBitmaps.GetStartPosition();
  while (pos) {
    WORD key;
    CBitmap* bitmap;
    m_mapBitmaps.GetNextAssoc(pos, key, bitmap);
    delete bitmap;
  }
  m_mapBitmaps.RemoveAll();
}

CZetCoolTab* CZetCoolTab::CreateCoolTabWnd(CWnd* pParent, DWORD dwMode) {
  auto* strip = new CZetCoolTab(dwMode);
  // The strip starts with an empty rectangle; its owner's layout gives it a place. On failure the
  // object is deleted and null returned, otherwise the caller owns the strip and must destroy its
  // window and delete it.
  if (!strip->Create(pParent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, (UINT)-1) ||
      !::IsWindow(strip->m_hWnd)) {
    delete strip;
    return nullptr;
  }
  return strip;
}

BOOL CZetCoolTab::Create(CWnd* pParent, DWORD dwStyle, UINT nID) {
  // Without CS_DBLCLKS Windows sends no double-click messages to the window, and a double click on
  // a tab could not be told from two clicks.
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return CWnd::Create(cls, "", dwStyle, CRect(0, 0, 0, 0), pParent, nID);
}

int CZetCoolTab::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // List mode waits for the index list box; the strip shows its tabs meanwhile.
  m_pGlyphs = new CImageList;
  // The glyphs are 9 pixels wide, with magenta as the transparent colour. When they cannot be
  // loaded the pointer goes back to null, and CreateButtons makes the buttons without icons.
  if (!m_pGlyphs->Create(kIdbButtonGlyphs, 9, 0, RGB(255, 0, 255))) {
    delete m_pGlyphs;
    m_pGlyphs = nullptr;
  }
  // Comes after the image list, from which the buttons take their icons.
  CreateButtons();
  m_menu.CreateMenu();
  return 0;
}

CFont* CZetCoolTab::StripFont() const {
  // The configured font when it has one, otherwise the common default. The callers here test the
  // result for null before selecting it into a device context.
  if (m_pFont && m_pFont->GetFont()) return m_pFont->GetFont();
  return FontProperty::m_pDefaultFont;
}

void CZetCoolTab::CreateButtons() {
  CClientDC dc(this);
  CFont* font = StripFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  // Button widths are counted in units of one Chinese character of the strip's font. If that
  // measures 16 by 16, the workspace button with 6 units becomes 96 wide and 16 high.
  const CSize unit = dc.GetTextExtent("文");
  if (old) dc.SelectObject(old);

  struct ButtonDef {
    int slot;
    UINT id;
    DWORD bit;      // 0: always made (hidden unless a bit shows it)
    DWORD showBit;  // the bit that shows it and puts it into the layout
    int glyph;
    const char* caption;
    int units;
    int profileKey;
  };
  const ButtonDef buttons[] = {
      {0, kCmdScrollRight, 0, kModeScrollRight, 2, "", 1, 0},
      {1, kCmdScrollLeft, 0, kModeScrollLeft, 4, "", 1, 0},
      {2, kCmd1203, kModeButton1203, kModeButton1203, 10, "", 1, 0},
      {3, kCmdWorkspace, kModeWorkspace, kModeWorkspace, -1, "工作空间", 6, 0},
      {5, kCmdMobile, kModeMobile, kModeMobile, -1, "手机炒股", 5, 1206},
      {6, kCmdSettings, kModeSettings, kModeSettings, -1, "设置", 3, 1208},
  };
  for (const ButtonDef& s : buttons) {
    // A button with a mode bit is not made at all when the mode lacks it. The scroll buttons have
    // no such bit: they are made every time and only start hidden when their show bit is off.
    if (s.bit && !(m_dwMode & s.bit)) continue;
    const bool shown = (m_dwMode & s.showBit) != 0;
    auto* button = new CExtButtonTab(s.profileKey);
    DWORD style = WS_CHILD | BS_PUSHBUTTON | (shown ? WS_VISIBLE : 0);
    // A button that cannot be created is dropped and its slot left as it was; the others are still
    // made.
    if (!button->Create(s.caption, style, CRect(0, 0, 0, 0), this, s.id)) {
      delete button;
      continue;
    }
    if (font) button->SetFont(font, FALSE);
    if (s.glyph >= 0 && m_pGlyphs) button->SetIcon(m_pGlyphs->ExtractIcon(s.glyph));
    if (s.id == kCmdWorkspace) button->SetSeparatedDropDown(true);
    // Only the size matters here. The window itself was created empty and gets its place from
    // LayoutButtons.
    button->m_rcSize = CRect(0, 0, unit.cx * s.units, unit.cy);
    m_pButtons[s.slot] = button;
    // Only shown buttons enter the layout, in the order of the table above; a hidden one is still
    // found by GetButton.
    if (shown) m_arButtons.Add(button);
  }
}

CExtButtonTab* CZetCoolTab::GetButton(UINT nId) const {
  for (CExtButtonTab* button : m_pButtons)
    if (button && button->m_hWnd && (UINT)button->GetDlgCtrlID() == nId) return button;
  return nullptr;
}

void CZetCoolTab::SetCommandMarket(UINT nCommand, LPCSTR pszMarketId) {
  // The map's key is 16 bits wide, so only the low word of the command counts. A null market is
  // stored as an empty text.
  m_mapCommandMarket.SetAt((WORD)nCommand, pszMarketId ? pszMarketId : "");
}

// ---- items ---------------------------------------------------------------------------------

void CZetCoolTab::AddStandardItems(DWORD dwMask, CBitmap* pBitmap) {
  bool bitmapKept = pBitmap == nullptr;
  for (const StandardItem& s : kStandardItems) {
    // An item already in one of the fixed rows is skipped, so calling again with an overlapping
    // mask adds no second copy.
    if (!(dwMask & (DWORD)s.id) || HasFixedItem(s.id)) continue;
    auto* item = new ZetTCItem(0, s.caption, s.id, 0, 0);
    item->image = s.image;
    (s.right ? m_arRight : m_arLeft).Add(item);
    if (pBitmap && (s.id == kItemOriginal || s.id == kItemLarge)) {
      CBitmap* held = nullptr;
      const WORD key = LOWORD(s.id);
      if (!m_mapBitmaps.Lookup(key, held)) m_mapBitmaps.SetAt(key, pBitmap);
      if (!held || held == pBitmap) bitmapKept = true;
    }
  }
  // The bitmap was handed over: one the strip does not keep is not left to leak.
  if (!bitmapKept) delete pBitmap;
  MarkForLayout();
  if (m_hWnd) Invalidate(FALSE);
}

int CZetCoolTab::AddTab(DWORD dwFlags, int nIndex, LPCSTR pszCaption, int nId, DWORD_PTR param, WORD wExtra) {
  CString caption;
  caption.Format("%s", pszCaption ? pszCaption : "");
  if (dwFlags & kAddToLeftRow) {
    // The left row ignores the index and appends, and its item is made with flags 0.
    m_arLeft.Add(new ZetTCItem(0, caption, nId, param, wExtra));
  } else {
    // The index is brought into range: with three tabs, 9 inserts at 3 and -1 at 0. The return
    // value is still the index asked for. AddTabItem passes the item count, so its tabs go to the
    // end.
    const int at = std::clamp(nIndex, 0, (int)m_arTabs.GetSize());
    m_arTabs.InsertAt(at, new ZetTCItem(dwFlags, caption, nId, param, wExtra));
  }
  MarkForLayout();
  if (m_hWnd) Invalidate(FALSE);
  return nIndex;
}

BOOL CZetCoolTab::SetItem(int nIndex, const TCITEM* pItem) {
  // Only the parts named in the mask are changed, and in list mode nothing is.
  if ((m_dwMode & kModeList) || !pItem || nIndex < 0 || nIndex >= m_arTabs.GetSize()) return FALSE;
  ZetTCItem* item = m_arTabs[nIndex];
  if (pItem->mask & TCIF_PARAM) item->param = (DWORD_PTR)pItem->lParam;
  if (pItem->mask & TCIF_TEXT) {
    item->caption = CutText(pItem->pszText, pItem->cchTextMax);
    // A tab never ends up without a caption here: null or empty text becomes the placeholder.
    if (item->caption.IsEmpty()) item->caption = "未知";
    MarkForLayout();
    if (m_hWnd) Invalidate(FALSE);
  }
  // The image field carries the item's id, not a picture number; GetItemParam hands it back in the
  // same field.
  if (pItem->mask & TCIF_IMAGE) item->id = pItem->iImage;
  return TRUE;
}

BOOL CZetCoolTab::GetItemParam(int nIndex, TCITEM* pItem) const {
  if (!pItem || nIndex < 0 || nIndex >= m_arTabs.GetSize()) return FALSE;
  const ZetTCItem* item = m_arTabs[nIndex];
  if (pItem->mask & TCIF_PARAM) pItem->lParam = (LPARAM)item->param;
  if ((pItem->mask & TCIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0) {
    // One byte is kept for the terminator: a buffer of 8 takes at most 7 bytes of caption. The
    // caller supplies the buffer; without one, or with a size of 0, the text is skipped.
    const int n = std::min(item->caption.GetLength(), pItem->cchTextMax - 1);
    std::memcpy(pItem->pszText, (LPCSTR)item->caption, (size_t)n);
    pItem->pszText[n] = '\0';
  }
  if (pItem->mask & TCIF_IMAGE) pItem->iImage = item->id;
  return TRUE;
}

int CZetCoolTab::GetItemById(int nId, TCITEM* pItem) const {
  for (int i = 0; i < (int)m_arTabs.GetSize(); ++i)
    if (m_arTabs[i]->id == nId) {
      // GetItemParam ignores a null record, so a caller that only wants the index may pass null.
      // The first tab with the id wins.
      GetItemParam(i, pItem);
      return i;
    }
  return -1;
}

BOOL CZetCoolTab::SetItemText(int nId, LPCSTR pszCaption) {
  // Only the fixed items at the left and right are searched; a tab's text is changed through
  // SetItem or its item.
  for (ItemArray* row : {&m_arLeft, &m_arRight})
    for (INT_PTR i = 0; i < row->GetSize(); ++i)
      if ((*row)[i]->id == nId) {
        (*row)[i]->caption = pszCaption ? pszCaption : "";
        MarkForLayout();
        if (m_hWnd) Invalidate(FALSE);
        return TRUE;
      }
  return FALSE;
}

ZetTCItem* CZetCoolTab::GetItem(int nIndex) const {
  // Null in list mode even for an index GetItemCount covers, so the result needs a test. The item
  // stays the strip's and is gone after DeleteItem or DeleteAllItems.
  if ((m_dwMode & kModeList) || nIndex < 0 || nIndex >= m_arTabs.GetSize()) return nullptr;
  return m_arTabs[nIndex];
}

int CZetCoolTab::GetItemCount() const { return (int)m_arTabs.GetSize(); }

int CZetCoolTab::GetCurSel() const { return m_nCurTab; }

int CZetCoolTab::SetCurSel(int nIndex, BOOL bForce) {
  // -1 is a valid request and clears the selection. The return value is -1 for a refused index,
  // for an unchanged one without bForce and for clearing alike. The owner is not notified, so
  // switching the page remains its own step.
  if (nIndex < -1 || nIndex >= m_arTabs.GetSize()) return -1;
  if (nIndex == m_nCurTab && !bForce) return -1;
  m_nCurTab = (short)nIndex;
  if (nIndex >= 0) EnsureVisible(nIndex);
  if (m_hWnd) Invalidate(FALSE);
  return nIndex;
}

BOOL CZetCoolTab::DeleteItem(int nIndex) {
  if ((m_dwMode & kModeList) || nIndex < 0 || nIndex >= m_arTabs.GetSize()) return FALSE;
  delete m_arTabs[nIndex];
  m_arTabs.RemoveAt(nIndex);
  // The current and hot tabs keep their numbers, but never one past the end.
  if (m_nCurTab >= m_arTabs.GetSize()) m_nCurTab = -1;
  m_nHotTab = -1;
  // With five tabs and the first visible at 4, deleting one leaves four and moves it to 3; for an
  // empty strip it becomes 0.
  if (m_nFirstVisible >= m_arTabs.GetSize()) m_nFirstVisible = (short)std::max<INT_PTR>(0, m_arTabs.GetSize() - 1);
  MarkForLayout();
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

void CZetCoolTab::DeleteAllItems() {
  // Only the tabs go; the fixed items at both sides stay.
  FreeItems(m_arTabs);
  m_dwMode &= ~(kModeLeftMark | kModeRightMark);
  m_nCurTab = -1;
  m_nHotTab = -1;
  m_nFirstVisible = 0;
  MarkForLayout();
  if (m_hWnd) Invalidate(FALSE);
}

int CZetCoolTab::FindItemByText(LPCSTR pszCaption) const {
  for (int i = 0; i < (int)m_arTabs.GetSize(); ++i)
    if (m_arTabs[i]->caption.CompareNoCase(pszCaption ? pszCaption : "") == 0) return i;
  return -1;
}

int CZetCoolTab::FindItemByParam(DWORD_PTR param) const {
  // The first match counts, so the data words have to be unique for a tab to be found by its own;
  // the tab manager uses the view pointers.
  for (int i = 0; i < (int)m_arTabs.GetSize(); ++i)
    if (m_arTabs[i]->param == param) return i;
  return -1;
}

BOOL CZetCoolTab::HasFixedItem(int nId) const {
  for (const ItemArray* row : {&m_arLeft, &m_arRight})
    for (INT_PTR i = 0; i < row->GetSize(); ++i)
      if ((*row)[i]->id == nId) return TRUE;
  return FALSE;
}

// ---- layout the owner asks for ---------------------------------------------------------------

namespace {

ItemText Measure(CDC& dc, const ZetTCItem* item) {
  ItemText t;
  // The strip's font must already be selected into dc, or the widths are those of another font.
  // The length below is in bytes, so a Chinese character counts as two.
  t.width = item->caption.IsEmpty() ? 0 : dc.GetTextExtent(item->caption).cx;
  t.bytes = item->caption.GetLength();
  t.image = item->HasImage();
  return t;
}

}  // namespace

int CZetCoolTab::EnsureVisible(int nIndex) {
  if (nIndex < 0 || nIndex >= m_arTabs.GetSize()) return -1;
  if (m_hWnd) {
    CClientDC dc(this);
    CFont* font = StripFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    // The widths are measured anew on each call, since captions and font may have changed.
    // FirstVisibleFor decides from them; a negative answer keeps the present first tab.
    EnsureInput in;
    GetClientRect(&in.client);
    in.index = nIndex;
    in.firstVisible = m_nFirstVisible;
    in.multiRow = (m_dwMode & kModeMultiRow) != 0;
    in.rows = m_nRows;
    // This is the total from the previous button layout; LayoutButtons below refreshes it for the
    // next call.
    in.buttonTotal = m_nButtonTotal;
    for (INT_PTR i = 0; i < m_arLeft.GetSize(); ++i) in.leftWidths.push_back(Measure(dc, m_arLeft[i]).width);
    for (INT_PTR i = 0; i < m_arRight.GetSize(); ++i) in.right.push_back(Measure(dc, m_arRight[i]));
    for (INT_PTR i = 0; i < m_arTabs.GetSize(); ++i) in.tabWidths.push_back(Measure(dc, m_arTabs[i]).width);
    if (old) dc.SelectObject(old);
    const int first = FirstVisibleFor(in);
    if (first >= 0) m_nFirstVisible = (short)first;
    LayoutButtons();
  } else if (nIndex < m_nFirstVisible) {
    // Without a window nothing can be measured, so the strip only scrolls back: with 4 first,
    // index 2 makes 2 the first and index 6 changes nothing.
    m_nFirstVisible = (short)nIndex;
  }
  return m_nFirstVisible;
}

void CZetCoolTab::LayoutButtons() {
  if (m_arButtons.GetSize() == 0 || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  std::vector<int> widths;
  for (INT_PTR i = 0; i < m_arButtons.GetSize(); ++i) widths.push_back(m_arButtons[i]->m_rcSize.Width());
  // The member function hides the free one of the same name, hence the full qualification. Widths
  // go in and rectangles come back in the order of m_arButtons, and the loop below pairs them by
  // index.
  const ButtonPlacement placed = kr::quote::tabs::LayoutButtons(client, m_dwMode, widths);
  for (size_t i = 0; i < placed.rects.size(); ++i) m_arButtons[(INT_PTR)i]->MoveWindow(&placed.rects[i], TRUE);
  m_nButtonTotal = (short)placed.total;
}

CSize CZetCoolTab::GetIdealSize() {
  if (m_dwMode & kModeList) return CSize(-1, -1);
  CSize letter(8, 12);
  {
    // A memory device context is used, so the size can be asked for before the strip has a window.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* font = StripFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    letter = dc.GetTextExtent("A");
    if (old) dc.SelectObject(old);
  }
  const IdealSize ideal = ComputeIdealSize(letter, (m_dwMode & kModeMultiRow) != 0, GetItemCount(),
                                           CKqTools::IsScreenLess800() != 0);
  // A row count of 0 leaves the stored one alone. EnsureVisible reads m_nRows later, so asking for
  // the size also updates the state it works with.
  if (ideal.rows) m_nRows = (short)ideal.rows;
  return CSize(ideal.size);
}

BOOL CZetCoolTab::GetBarRect(int, CRect& rect) {
  if (m_arLeft.GetSize() + m_arTabs.GetSize() + m_arRight.GetSize() == 0) {
    rect.SetRectEmpty();
    return FALSE;
  }
  const CSize ideal = GetIdealSize();
  // The bar is a fifth higher than the strip, in whole pixels: 20 gives 24 and 18 gives 21.
  rect.SetRect(0, 0, ideal.cx, ideal.cy * 6 / 5);
  return TRUE;
}

int CZetCoolTab::GetTotalWidth() {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* font = StripFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  // A margin of 20 plus, for each item, its caption with one extra "^" and 12 pixels. If two
  // captions measure 40 and 60 with the "^", the result is 20 + 52 + 72 = 144.
  int total = 20;
  for (const ItemArray* row : {&m_arLeft, &m_arTabs, &m_arRight})
    for (INT_PTR i = 0; i < row->GetSize(); ++i) total += dc.GetTextExtent((*row)[i]->caption + "^").cx + 12;
  if (old) dc.SelectObject(old);
  return total;
}

BOOL CZetCoolTab::IsLastTabClipped() const {
  if (m_arTabs.GetSize() == 0 || !m_hWnd) return FALSE;
  CRect client;
  GetClientRect(&client);
  // The rectangle is the one last stored in the item, so the answer is as old as that layout.
  // Touching the edge already counts: a right side of 400 in a client 400 wide gives TRUE.
  return m_arTabs[m_arTabs.GetSize() - 1]->rect.right >= client.right;
}

BOOL CZetCoolTab::ApplyFont() {
  if (!m_hWnd) return TRUE;
  CFont* font = StripFont();
  SendMessage(WM_SETFONT, (WPARAM)(font ? font->GetSafeHandle() : nullptr), TRUE);
  if (IsWindowVisible()) {
    // Another font changes the widths, so scrolling starts again from the first tab and then
    // brings the current one into view. With no current tab, EnsureVisible refuses -1 and the
    // strip stays at the start.
    m_nFirstVisible = 0;
    EnsureVisible(m_nCurTab);
  }
  return TRUE;
}

BOOL CZetCoolTab::SetListMode(BOOL) { return FALSE; }

int CZetCoolTab::TrackTabListMenu(int, int nFirst, int nLast) {
  const int count = GetItemCount();
  // nLast is exclusive, and a negative or too large value means up to the end. With five or more
  // tabs, 2 and 5 list the tabs at index 2, 3 and 4, labelled 3, 4 and 5.
  if (nLast < 0 || nLast > count) nLast = count;
  nFirst = std::max(0, nFirst);
  CZetMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  for (int i = nFirst; i < nLast; ++i) {
    CString text;
    text.Format("%i、%s", i + 1, (LPCSTR)m_arTabs[i]->caption);
    // Commands are the index plus 1, because 0 has to stay free for a menu closed without a
    // choice.
    menu.AppendMenu(MF_STRING | (i == m_nCurTab ? MF_CHECKED : 0), (UINT_PTR)(i + 1), text);
  }
  if (menu.GetMenuItemCount() == 0) return 0;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  const int chosen = (int)menu.TrackPopupMenu(0x182, cursor.x, cursor.y, this, nullptr);
  if (chosen <= 0 || chosen > count) return 0;
  // Only the strip's selection moves. The caller switches the page with the returned number less
  // 1, as OnCoolTabClick does.
  SetCurSel(chosen - 1, TRUE);
  return chosen;
}

// ---- the page-file record ------------------------------------------------------------------

namespace {

// The page of a tab whose record a tab manager can read back: a view the manager holds (the
// word is the caller's), of a page class by name, and not the manager's own class, which
// would read the record into the manager itself.
CViewCutPage* RecordedPage(CKqTabManagerView* manager, DWORD_PTR param) {
  auto* tab = reinterpret_cast<CView*>(param);
  if (!manager || !tab || manager->IndexOfTabView(tab) < 0) return nullptr;
  // The cast reads the object, so it must come after the address was found in the manager's list.
  auto* page = dynamic_cast<CViewCutPage*>(tab);
  CRuntimeClass* cls = page ? page->GetRuntimeClass() : nullptr;
  // The class must be the one its name leads back to, since a record is only of use if the same
  // class can be made from it again.
  if (!cls || cls == manager->GetRuntimeClass() || GetPageViewClass(cls->m_lpszClassName) != cls) return nullptr;
  return page;
}

}  // namespace

void CZetCoolTab::Serialize(CArchive& ar) {
  auto* manager = dynamic_cast<CKqTabManagerView*>(GetParent());
  if (ar.IsStoring()) {
    const int count = GetItemCount();
    // Fewer than two tabs leave nothing to record beside the current one, so a single 0 byte is
    // the whole record.
    if (count < 2) {
      ar << (BYTE)0;
      return;
    }
    ar << (BYTE)1;
    // The current tab is left out of the records, so it is left out of the count as well: with
    // four tabs and 1 current, 3 is written and the records of 0, 2 and 3 follow. The reader loops
    // by this number, so it must agree with the skip below.
    ar << (DWORD)(m_nCurTab >= 0 ? count - 1 : count);
    for (int i = 0; i < count; ++i) {
      if (i == m_nCurTab) continue;
      ar << m_arTabs[i]->caption;
      CViewCutPage* page = RecordedPage(manager, m_arTabs[i]->param);
      // Tells the reader whether a page record follows the caption. A tab without one is written
      // as a bare caption, and reading makes no tab for it.
      ar << (BYTE)(page ? 1 : 0);
      if (page) page->SerializePageViewInfo(ar);
    }
    return;
  }
  BYTE present = 0;
  ar >> present;
  if (!present) return;
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    CString caption;
    BYTE hasPage = 0;
    ar >> caption >> hasPage;
    if (!hasPage) continue;
    // Only the tab manager view reads a tab's page record: without it the rest of the file
    // cannot be found, so the file is refused rather than read out of step.
    if (!manager) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    // New tabs are appended, so the old count is also the index of the tab the record is about to
    // make. The check after the read confirms that exactly one was added before that index is
    // used.
    const int before = GetItemCount();
    manager->SerializePageViewInfo(ar);
    // A record whose class made no tab is not read to its end: what follows is lost.
    if (GetItemCount() != before + 1) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    // The page came back as a new tab: it takes its caption again.
    if (!caption.IsEmpty()) manager->SetTabItemText(caption, (long)m_arTabs[before]->param);
  }
}
