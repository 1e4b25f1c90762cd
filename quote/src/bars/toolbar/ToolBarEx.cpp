// The client's dockable tool bar: options, records, layout, painting and menus.
#include "bars/toolbar/ToolBarEx.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZetMenu.h"
#include "bars/dock/DockBarEx.h"
#include "bars/dock/KqDockContext.h"

IMPLEMENT_DYNAMIC(CToolBarEx, CToolBar)
IMPLEMENT_DYNAMIC(CKqCJToolBar, CToolBarEx)

namespace {

// Each constructor reads the text option from this profile entry and each destructor writes it
// back.
constexpr char kSection[] = "工具条";
constexpr char kTextKey[] = "工具条-DispText";
constexpr UINT kChevronBitmap = 16129;
constexpr int kGripperWidth = 7;
// The overflow areas of a docked bar: the right end across, the bottom upright.
constexpr int kOverflowAcross = 24, kOverflowUpright = 50;

// Widgetry's own module: its bitmaps are found there when no module of the resource chain
// holds them (the library does not join the chain itself).
HINSTANCE WidgetryModule() {
  // Runs once per process and keeps its result, a null one included. The module is found from the
  // address of a function inside it, and the handle is not released because bitmaps may be loaded
  // from it later.
  static const HINSTANCE module = [] {
    Dl_info info{};
    BOOL (*probe)(HMENU) = &CZetMenu::IsMenu;
    if (!dladdr(reinterpret_cast<void*>(probe), &info) || !info.dli_fname) return (HINSTANCE) nullptr;
    return (HINSTANCE)::LoadLibraryA(info.dli_fname);
  }();
  return module;
}

// The chevron strip: 22 images of 9 x 9 on magenta.
CImageList* LoadChevrons() {
  LPCSTR name = MAKEINTRESOURCE(kChevronBitmap);
  HINSTANCE inst = AfxFindResourceHandle(name, RT_BITMAP);
  // AfxFindResourceHandle answers a default module even when nothing in the chain holds the
  // bitmap, so the find is repeated to tell the two cases apart.
  if (!::FindResourceA(inst, name, RT_BITMAP)) inst = WidgetryModule();
  HBITMAP bm = inst ? ::LoadBitmapA(inst, name) : nullptr;
  if (!bm) return nullptr;
  BITMAP info{};
  ::GetObjectA(bm, sizeof info, &info);
  auto* images = new CImageList;
  // The list cuts the strip by image width: 22 images of 9 need a bitmap 198 wide. It copies the
  // pixels, so the bitmap can be deleted below whether or not this worked.
  if (!images->Create(9, info.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 4) ||
      ::ImageList_AddMasked(images->m_hImageList, bm, RGB(255, 0, 255)) < 0) {
    delete images;
    images = nullptr;
  }
  ::DeleteObject(bm);
  return images;
}

// Only the alignment bits count here: a bar at the left or right, or with no alignment at all, is
// taken as upright. Whether the bar is docked is a separate test.
bool DockedAcross(DWORD style) { return (style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

// The text of a command's string resource after its last line feed (all of it without one);
// empty when there is none.
CString ButtonTextOf(UINT nID) {
  CString s;
  if (!nID || !s.LoadString(nID)) return CString();
  // With the string "Buy a stock\nBuy" the label is "Buy", while PromptOf below takes "Buy a
  // stock" from the same string.
  int nl = s.ReverseFind('\n');
  return nl >= 0 ? s.Mid(nl + 1) : s;
}

// The part before the first line feed; FALSE when the command has no string.
BOOL PromptOf(UINT nID, CString& out) {
  CString s;
  if (!nID || !s.LoadString(nID)) return FALSE;
  int nl = s.Find('\n');
  out = nl >= 0 ? s.Left(nl) : s;
  return TRUE;
}

// A copy of the bitmap with its first 16 table colours turned into the system's: black
// text, grey shadow, light grey face, white highlight; stretched to size.
HBITMAP LoadSysColorBitmap(HINSTANCE inst, HRSRC res, CSize size) {
  if (!inst || !res) return nullptr;
  HGLOBAL g = ::LoadResource(inst, res);
  const auto* info = g ? (const BITMAPINFOHEADER*)::LockResource(g) : nullptr;
  DWORD bytes = ::SizeofResource(inst, res);
  if (!info || bytes < sizeof(BITMAPINFOHEADER) || info->biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  // A zero biClrUsed means the full table for the depth: 16 colours at 4 bits, 256 at 8, none
  // above 8 bits.
  int colours = info->biClrUsed ? (int)info->biClrUsed : (info->biBitCount <= 8 ? 1 << info->biBitCount : 0);
  DWORD header = info->biSize + (DWORD)colours * sizeof(RGBQUAD);
  if (header > bytes) return nullptr;
  // Resource memory must not be written to, so the colours are changed in a copy.
  std::vector<BYTE> copy((const BYTE*)info, (const BYTE*)info + bytes);
  auto* table = (RGBQUAD*)(copy.data() + info->biSize);
  struct {
    COLORREF from;
    int sys;
  } const map[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                   {RGB(128, 128, 128), COLOR_BTNSHADOW},
                   {RGB(192, 192, 192), COLOR_BTNFACE},
                   {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (int i = 0; i < std::min(colours, 16); ++i) {
    // The table stores blue first and a COLORREF red first, so the channels are regrouped before
    // comparing. The value is taken before the inner loop, which keeps an entry just replaced from
    // matching a second rule.
    COLORREF c = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    for (const auto& m : map)
      if (c == m.from) {
        COLORREF to = ::GetSysColor(m.sys);
        table[i] = RGBQUAD{GetBValue(to), GetGValue(to), GetRValue(to), 0};
      }
  }
  const auto* bi = (const BITMAPINFO*)copy.data();
  const BYTE* bits = copy.data() + header;
  HDC screen = ::GetDC(nullptr);
  HBITMAP out = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, out);
  ::StretchDIBits(dc, 0, 0, size.cx, size.cy, 0, 0, info->biWidth, std::abs(info->biHeight), bits, bi,
                  DIB_RGB_COLORS, SRCCOPY);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // The caller owns the bitmap.
  return out;
}

}  // namespace

// The two options are shared by all bars, but a change is applied only to the buttons of the bar
// it is made on.
int CToolBarEx::m_eTextOptions = CToolBarEx::kNoTextLabels;
int CToolBarEx::m_eIconOptions = CToolBarEx::kSmallIcons;
CImageList* CToolBarEx::m_pChevronImages = nullptr;
int CToolBarEx::m_nInstances = 0;
// The main bar's row as last laid out. OnSizeParent writes top and bottom while placing the main
// bar and reads them for the bars sharing its row; the width holds its starting value until
// CalcDynamicLayout measures the main bar.
int CToolBarEx::s_nMainBarTop = 0;
int CToolBarEx::s_nMainBarBottom = 0;
int CToolBarEx::s_nMainBarWidth = 248;

BEGIN_MESSAGE_MAP(CToolBarEx, CToolBar)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_CONTEXTMENU()
  ON_MESSAGE(WM_SYSCOLORCHANGE, &CToolBarEx::OnSysColorChange)
  ON_MESSAGE(WM_SIZEPARENT, &CToolBarEx::OnSizeParent)
  ON_NOTIFY_REFLECT(TBN_DROPDOWN, &CToolBarEx::OnDropDown)
END_MESSAGE_MAP()

CToolBarEx::CToolBarEx() {
  // All three take the face colour, so the border lines that DrawFlatBorders draws blend into the
  // background.
  m_clrBtnHilite = m_clrBtnShadow = m_clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
  int stored = AfxGetApp() ? (int)AfxGetApp()->GetProfileInt(kSection, kTextKey, kNoTextLabels) : kNoTextLabels;
  m_eTextOptions = stored == -1 ? kNoTextLabels : stored;
  m_eIconOptions = kSmallIcons;
  if (!m_pChevronImages) m_pChevronImages = LoadChevrons();
  ++m_nInstances;
  m_nStateId = -1;
  CRect r(0, 0, 0, 0);
  // Called for its side effect of setting m_cxRightBorder; the rectangle itself is thrown away.
  CalcInsideRect(r, TRUE);
}

CToolBarEx::~CToolBarEx() {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kTextKey, m_eTextOptions);
  // The next pointer is read before the entry is deleted.
  while (m_pDropDowns) {
    DropDownEntry* next = m_pDropDowns->pNext;
    delete m_pDropDowns;
    m_pDropDowns = next;
  }
  if (m_pControls) {
    // The bar owns the controls in this list; the list holds plain pointers, so each must be cast
    // and deleted before the list is.
    for (POSITION pos = m_pControls->GetHeadPosition(); pos;) delete (CWnd*)m_pControls->GetNext(pos);
    delete m_pControls;
  }
  // The last bar to go frees the shared chevrons, and a bar made later loads them again.
  if (--m_nInstances == 0 && m_pChevronImages) {
    delete m_pChevronImages;
    m_pChevronImages = nullptr;
  }
}

int CToolBarEx::OnCreate(LPCREATESTRUCT lpcs) { return CToolBar::OnCreate(lpcs) == -1 ? -1 : 0; }

void CToolBarEx::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  // Set here in place of the base class's context, so that drags are run by CKqDockContext. An
  // existing context is kept, and the frame is told of the bar only if it has no dock site yet, so
  // it is not registered twice.
  if (!m_pDockContext) m_pDockContext = new CKqDockContext(this);
  if (!m_pDockSite) {
    m_pDockSite = GetParentFrame();
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
  }
}

CToolBarEx::CToolBarButtonInfo& CToolBarEx::GetButtonInfoAt(int nIndex) {
  // A bad index throws. The reference returned is good only until m_aButtons is rebuilt.
  if (nIndex < 0 || nIndex >= (int)m_aButtons.size()) AfxThrowInvalidArgException();
  return m_aButtons[(size_t)nIndex];
}

// ---- options ----

int CToolBarEx::TextIndex(const CString& text) {
  if (!m_pStringMap) m_pStringMap = new CMapStringToPtr;
  void* at = nullptr;
  // The control keeps each string it is given, so a text is added once and its index reused, for
  // example when the option is switched back and forth.
  if (m_pStringMap->Lookup(text, at)) return (int)(INT_PTR)at;
  std::string twice((LPCSTR)text);
  // The message takes a list of strings closed by an empty one, hence the double null after the
  // text.
  twice.push_back('\0');
  twice.push_back('\0');
  int index = (int)SendMessage(TB_ADDSTRINGA, 0, (LPARAM)twice.data());
  // A failed add is not remembered, so the next call tries again.
  if (index >= 0) m_pStringMap->SetAt(text, (void*)(INT_PTR)index);
  return index;
}

void CToolBarEx::ApplyListStyle(int nOption) {
  if (!m_hWnd) return;
  DWORD ex = (DWORD)SendMessage(TB_GETEXTENDEDSTYLE);
  if (nOption == kTextOnRight) {
    ModifyStyle(0, TBSTYLE_LIST);
    // In list style the mixed-buttons bit limits text to the buttons marked BTNS_SHOWTEXT. The
    // extended style is read first so that other bits, such as the drop-down arrows, survive.
    SendMessage(TB_SETEXTENDEDSTYLE, 0, ex | TBSTYLE_EX_MIXEDBUTTONS);
  } else {
    ModifyStyle(TBSTYLE_LIST, 0);
    SendMessage(TB_SETEXTENDEDSTYLE, 0, ex & ~(DWORD)TBSTYLE_EX_MIXEDBUTTONS);
  }
}

void CToolBarEx::UpdateButtonText(int nIndex) {
  if (m_eTextOptions < kTextLabels || m_eTextOptions > kNoTextLabels || !m_hWnd) return;
  CToolBarButtonInfo& info = GetButtonInfoAt(nIndex);
  if (info.tbButton.fsStyle & TBSTYLE_SEP) return;
  // Found by command, since the record's place in m_aButtons need not be the button's place in the
  // control.
  const int at = CommandToIndex((UINT)info.tbButton.idCommand);
  if (at < 0) return;
  TBBUTTON b{};
  GetButtonRecord(at, &b);
  int text = -1;
  if (m_eTextOptions != kNoTextLabels && !info.strText.IsEmpty()) text = TextIndex(info.strText);
  // Cleared first, so that a button leaving text-on-right mode does not keep the mark.
  b.fsStyle &= (BYTE)~(BTNS_SHOWTEXT);
  b.fsStyle |= BTNS_AUTOSIZE;
  // Under icons the text index goes in as it is. Beside icons the button also needs the show-text
  // mark. With labels off the index is -1, which stands for no text.
  if (m_eTextOptions == kTextLabels) {
    b.iString = text;
  } else if (m_eTextOptions == kTextOnRight && text >= 0 && HasButtonText((UINT)b.idCommand)) {
    b.fsStyle |= BTNS_SHOWTEXT;
    b.iString = text;
  } else {
    b.iString = m_eTextOptions == kTextOnRight ? text : -1;
  }
  // The record and the control get the same data, so the two stay alike.
  info.tbButton = b;
  SetButtonRecord(at, &b);
}

void CToolBarEx::SetTextOptions(int nOption, BOOL bUpdate) {
  m_eTextOptions = nOption;
  // The list style goes first because it decides how the texts set next are shown. The row limit
  // follows: 0 rows hides text and 1 keeps it on a single line.
  ApplyListStyle(nOption);
  for (int i = 0; i < (int)m_aButtons.size(); ++i) UpdateButtonText(i);
  if (m_hWnd) SendMessage(TB_SETMAXTEXTROWS, nOption == kNoTextLabels ? 0 : 1);
  if (bUpdate) Refresh();
}

void CToolBarEx::ForceTextMetrics() {
  const int rows = (int)SendMessage(TB_GETTEXTROWS);
  SendMessage(WM_SETREDRAW, FALSE);
  // Raising the row limit and putting it back, say from 1 to 2 to 1, makes the control work out
  // its button sizes anew. Redraw is off meanwhile so the step between is not seen.
  SendMessage(TB_SETMAXTEXTROWS, (WPARAM)(rows + 1));
  SendMessage(TB_SETMAXTEXTROWS, (WPARAM)rows);
  SendMessage(WM_SETREDRAW, TRUE);
}

void CToolBarEx::SetIconOptions(int nOption, BOOL bUpdate) {
  // Without a window nothing happens: not even the option is stored.
  if (!m_hWnd) return;
  m_eIconOptions = nOption;
  // Another value is stored too, but leaves the images as they are.
  if (nOption == kSmallIcons || nOption == kLargeIcons) {
    const CSize image = nOption == kSmallIcons ? CSize(16, 15) : CSize(24, 24);
    m_sizeImage = image;
    ReloadBitmap(nOption == kLargeIcons);
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
  }
  ForceTextMetrics();
  if (bUpdate) Refresh();
}

BOOL CToolBarEx::ReloadBitmap(BOOL bLarge) {
  if (!m_hInstImageWell || !m_hRsrcImageWell) return FALSE;
  int images = 0;
  // Only buttons from the resource have an image in its strip, and separators have none. Ten
  // entries with two separators make 8 images, so the strip is stretched to 128 x 15 when small
  // and 192 x 24 when large.
  for (int i = 0; i < m_nResButtons && i < (int)m_aButtons.size(); ++i) images += m_aButtons[(size_t)i].tbButton.idCommand != 0;
  const CSize image = bLarge ? CSize(24, 24) : CSize(16, 15);
  HBITMAP bm = LoadSysColorBitmap(m_hInstImageWell, m_hRsrcImageWell, CSize(image.cx * std::max(1, images), image.cy));
  if (!bm) return FALSE;
  // SetBitmap clears both handles. They are put back after it, as otherwise the next reload would
  // stop at the first test above.
  HINSTANCE inst = m_hInstImageWell;
  HRSRC res = m_hRsrcImageWell;
  m_sizeImage = image;
  if (!SetBitmap(bm)) {
    ::DeleteObject(bm);
    return FALSE;
  }
  m_bOwnImageWell = TRUE;
  m_hInstImageWell = inst;
  m_hRsrcImageWell = res;
  return TRUE;
}

void CToolBarEx::Refresh() {
  if (!m_hWnd) return;
  SendMessage(TB_AUTOSIZE);
  // Set before the frame's layout, which measures the bar again; CalcLayout clears it.
  m_bDelayedButtonLayout = TRUE;
  if (CFrameWnd* f = GetParentFrame()) f->RecalcLayout();
  OnIdleUpdateCmdUI(TRUE, 0);
}

void CToolBarEx::InitButtonInfo() {
  m_aButtons.clear();
  const int count = GetCount();
  m_aButtons.resize((size_t)count);
  // The style must be right before UpdateButtonText runs on the buttons below.
  ApplyListStyle(m_eTextOptions);
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    GetButtonRecord(i, &b);
    // Stored first, because UpdateButtonText reads the style and command from this record.
    m_aButtons[(size_t)i].tbButton = b;
    m_aButtons[(size_t)i].strText = (b.fsStyle & TBSTYLE_SEP) ? CString() : ButtonTextOf((UINT)b.idCommand);
    UpdateButtonText(i);
  }
  // Fixes how many buttons count towards the image strip in ReloadBitmap; buttons added later do
  // not widen it.
  m_nResButtons = (int)m_aButtons.size();
  if (m_hWnd) SendMessage(TB_SETMAXTEXTROWS, m_eTextOptions == kNoTextLabels ? 0 : 1);
}

BOOL CToolBarEx::HasButtonText(UINT) { return TRUE; }

// ---- drop-downs ----

BOOL CToolBarEx::SetDropDownButton(UINT nID, DWORD dwArrow) {
  // The two words of dwArrow are separate switches: a nonzero high word makes the whole button
  // open the menu, a nonzero low word draws arrows on the bar. So 0x10000 gives a whole drop-down
  // without asking for arrows, and 1 a split button with one.
  const int at = CommandToIndex(nID);
  if (at < 0) return FALSE;
  TBBUTTON b{};
  GetButtonRecord(at, &b);
  b.fsStyle |= BTNS_DROPDOWN;
  if (dwArrow > 0xFFFF) b.fsStyle |= BTNS_WHOLEDROPDOWN;
  SetButtonRecord(at, &b);
  for (CToolBarButtonInfo& info : m_aButtons)
    if (info.tbButton.idCommand == (int)nID && !(info.tbButton.fsStyle & TBSTYLE_SEP)) info.tbButton.fsStyle = b.fsStyle;
  if (LOWORD(dwArrow)) SendMessage(TB_SETEXTENDEDSTYLE, 0, SendMessage(TB_GETEXTENDEDSTYLE) | TBSTYLE_EX_DRAWDDARROWS);
  return TRUE;
}

BOOL CToolBarEx::AddDropDownButton(UINT nID, UINT nMenuID, DWORD dwArrow) {
  // A button has one entry, and a second call only changes its menu. The entry is made even if the
  // button is not on the bar, in which case the answer is FALSE.
  DropDownEntry* e = m_pDropDowns;
  while (e && e->nIDButton != nID) e = e->pNext;
  if (!e) {
    e = new DropDownEntry{m_pDropDowns, nID, 0};
    m_pDropDowns = e;
  }
  e->nIDMenu = nMenuID;
  return SetDropDownButton(nID, dwArrow);
}

BOOL CToolBarEx::ShowDropDownMenu(NMTOOLBAR*, UINT nID, const CRect& rc) {
  DropDownEntry* e = m_pDropDowns;
  while (e && e->nIDButton != nID) e = e->pNext;
  if (!e || !e->nIDMenu) return FALSE;
  CZetMenu menu;
  if (!menu.LoadMenu(LOWORD(e->nIDMenu))) return FALSE;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup) {
    // The button's rectangle is excluded, so the menu opens beside it and does not cover it. The
    // chosen command goes to the main window.
    TPMPARAMS tpm{sizeof tpm, rc};
    ::TrackPopupMenuEx(popup->m_hMenu, TPM_VERTICAL, rc.left, rc.bottom, AfxGetMainWnd()->GetSafeHwnd(), &tpm);
  }
  menu.DestroyMenu();
  return TRUE;
}

void CToolBarEx::OnDropDown(NMHDR* pNotify, LRESULT* pResult) {
  auto* nm = (NMTOOLBAR*)pNotify;
  CRect rc;
  // TB_GETRECT takes the command id, which is what iItem carries, not an index.
  SendMessage(TB_GETRECT, (WPARAM)nm->iItem, (LPARAM)&rc);
  ClientToScreen(&rc);
  ShowDropDownMenu(nm, (UINT)nm->iItem, rc);
  if (pResult) *pResult = 0;  // TBDDRET_DEFAULT
}

// ---- sizes ----

CSize CToolBarEx::GetButtonSize(const TBBUTTON* pData, int nIndex, DWORD dwMode) {
  // The cached sizes serve only inside one CalcLayout pass, where the wrapping is tried many
  // times. A separator is measured afresh each time, as its size depends on its wrap bit.
  if (m_measured && nIndex < (int)m_sizes.size()) {
    // Within a layout pass only the wrap states change; they matter for separators alone.
    const TBBUTTON& b = pData[nIndex];
    if (!(b.fsStyle & TBSTYLE_SEP)) return m_sizes[(size_t)nIndex];
  }
  const TBBUTTON& b = pData[nIndex];
  CSize size;
  if (b.fsStyle & TBSTYLE_SEP) {
    const int high = HIWORD(SendMessage(TB_GETBUTTONSIZE));
    // As the control lays it out: across the row, or as the gap under the row it ends.
    const int w = b.iBitmap > 0 ? b.iBitmap : 8;
    // A separator 8 wide first counts as 8 x 11 when it ends a row. If no control stands in its
    // place, the code below turns that into 0 x 8, the gap between the rows.
    size = (b.fsState & TBSTATE_WRAP) ? CSize(w, w + 3) : CSize(w, high);
    size.cy = std::min<int>(size.cy, high);
    // A separator with a command holds the place of an embedded control. It takes no room on an
    // upright bar that hides its controls; otherwise, if hidden, it takes the control's real size.
    if (m_bHideCtrlsVert && b.idCommand) {
      const bool vertical = !(dwMode & (LM_STRETCH | LM_HORZ));
      if (vertical) return CSize(0, 0);
      if (SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)b.idCommand))
        if (CWnd* ctrl = GetDlgItem(b.idCommand)) {
          CRect r;
          ctrl->GetWindowRect(&r);
          size = r.Size();
        }
    }
    if ((b.fsState & TBSTATE_WRAP) && !(b.idCommand && GetDlgItem(b.idCommand))) {
      size.cx = 0;
      size.cy = w;  // the item less the 3 pixels it reaches into its row
    }
    return size;
  }
  CRect r;
  GetItemRect(nIndex, &r);
  return r.Size();
}

CSize CToolBarEx::CalcSize(TBBUTTON* pData, int nCount, DWORD dwMode) {
  const int high = HIWORD(SendMessage(TB_GETBUTTONSIZE));
  CSize result(0, 0);
  int x = 0, top = 0, rowHigh = 0, inRow = 0;
  for (int i = 0; i < nCount; ++i) {
    const TBBUTTON& b = pData[i];
    // The place of an embedded control counts even while its separator is hidden.
    const bool placeholder = (b.fsStyle & TBSTYLE_SEP) && b.idCommand;
    if ((b.fsState & TBSTATE_HIDDEN) && !placeholder) continue;
    const CSize size = GetButtonSize(pData, i, dwMode);
    ++inRow;
    const bool wrapSep = (b.fsStyle & TBSTYLE_SEP) && (b.fsState & TBSTATE_WRAP);
    // Two buttons of 23 x 22, a wrapping separator of 8 and a third button: the first row is 46
    // wide, the next starts at 22 + 8 = 30, and the result is 46 x 52.
    if (!wrapSep) {
      x += size.cx;
      rowHigh = std::max<int>(rowHigh, size.cy);
      result.cx = std::max<int>(result.cx, x);
      result.cy = std::max<int>(result.cy, top + size.cy);
    }
    if (b.fsState & TBSTATE_WRAP) {
      // A row holding nothing but its separator still gets the height of a button.
      const int row = (wrapSep && inRow == 1) ? high : rowHigh;
      top += row + (wrapSep ? size.cy : 0);
      x = 0;
      rowHigh = 0;
      inRow = 0;
    }
  }
  return result;
}

int CToolBarEx::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth, DWORD dwMode) {
  int rows = 1, x = 0;
  // Old breaks are cleared first, so a bar tried at several widths does not gather them.
  for (int i = 0; i < nCount; ++i) pData[i].fsState &= (BYTE)~TBSTATE_WRAP;
  auto visible = [&](int j) {
    const TBBUTTON& b = pData[j];
    return !(b.fsState & TBSTATE_HIDDEN) || ((b.fsStyle & TBSTYLE_SEP) && b.idCommand);
  };
  for (int i = 0; i < nCount; ++i) {
    if (!visible(i)) continue;
    const int w = GetButtonSize(pData, i, dwMode).cx;
    if (x + w <= nWidth) {
      x += w;
      continue;
    }
    int at = -1;
    // A plain separator in the current row is the best place to break. With width 50, button 23,
    // separator 8 and button 23 reach 54, so the row ends at the separator. Going back stops at
    // the previous break, which keeps earlier rows as they are.
    for (int j = i; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j)
      if ((pData[j].fsStyle & TBSTYLE_SEP) && !pData[j].idCommand && !(pData[j].fsState & TBSTATE_HIDDEN)) {
        at = j;
        break;
      }
    if (at < 0)
      for (int j = i - 1; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j) {
        if ((pData[j].fsState & TBSTATE_HIDDEN) || ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand)) continue;
        at = j;
        break;
      }
    // An item wider than the row with nothing before it to break at stays where it is and
    // overhangs.
    if (at < 0) {
      x += w;
      continue;
    }
    pData[at].fsState |= TBSTATE_WRAP;
    ++rows;
    x = 0;
    // The loop goes on with the item after the break, so items between it and the one that did not
    // fit are measured again on the new row.
    i = at;
  }
  return rows;
}

void CToolBarEx::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert, DWORD dwMode) {
  if (!bVert) {
    // Looks for the narrowest width that needs no more rows than the given length. Three buttons
    // of 23 at length 60 take 2 rows; 46 still does, 45 would need 3, so the result is 46.
    const int target = WrapToolBar(pData, nCount, nLength, dwMode);
    int lo = 0, hi = std::max(0, nLength);
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (WrapToolBar(pData, nCount, mid, dwMode) > target) lo = mid + 1;
      else hi = mid;
    }
    // The last width tried may not be the one chosen, so the breaks are set once more.
    WrapToolBar(pData, nCount, hi, dwMode);
    return;
  }
  int lo = 0, hi = 32767;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    WrapToolBar(pData, nCount, mid, dwMode);
    // Here the height is given: the search finds the narrowest width whose rows fit into nLength.
    // If even a single row is too high, hi stays at 32767 and the bar is one row.
    if (CalcSize(pData, nCount, dwMode).cy <= nLength) hi = mid;
    else lo = mid + 1;
  }
  WrapToolBar(pData, nCount, hi, dwMode);
}

CSize CToolBarEx::CalcLayout(DWORD dwMode, int nLength) {
  const int count = GetCount();
  std::vector<TBBUTTON> data((size_t)count);
  for (int i = 0; i < count; ++i) GetButtonRecord(i, &data[(size_t)i]);
  TBBUTTON* p = data.data();
  // The sizes of the buttons hold for the whole pass; only separators follow their wraps.
  m_measured = false;
  m_sizes.assign((size_t)count, CSize(0, 0));
  // Measured with the cache off, so these sizes come from the control itself.
  for (int i = 0; i < count; ++i) m_sizes[(size_t)i] = GetButtonSize(p, i, dwMode);
  m_measured = true;
  // A bar of fixed size keeps the breaks the control already has.
  if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
    const bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    int length;
    BOOL vert = FALSE;
    if (!dynamic) {
      // 32767 is wide enough for one row, and 0 breaks wherever a break is possible, which gives a
      // column.
      length = (dwMode & LM_HORZ) ? 32767 : 0;
    } else if (dwMode & LM_MRUWIDTH) {
      length = m_nMRUWidth;
    } else if (dwMode & LM_HORZDOCK) {
      length = 32767;
    } else if (dwMode & LM_VERTDOCK) {
      length = 0;
    } else if (nLength != -1) {
      CRect in(0, 0, 0, 0);
      CalcInsideRect(in, (dwMode & LM_HORZ) != 0);
      vert = (dwMode & LM_LENGTHY) != 0;
      // The inside rectangle of an empty one has negative extents, so adding takes the borders
      // off: borders of 10 turn a length of 200 into 190. The subtraction near the end puts them
      // back on.
      length = nLength + (vert ? in.Height() : in.Width());
    } else if (m_dwStyle & CBRS_FLOATING) {
      length = m_nMRUWidth;
    } else {
      length = (dwMode & LM_HORZ) ? 32767 : 0;
    }
    SizeToolBar(p, count, length, vert, dwMode);
  }
  CSize size = CalcSize(p, count, dwMode);
  m_measured = false;
  const bool upright = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_FLOATING);
  if (dwMode & LM_COMMIT) {
    // The places of embedded controls take the controls' widths, hidden on an upright bar.
    for (int i = 0; i < count; ++i) {
      TBBUTTON& b = p[i];
      if (!(b.fsStyle & TBSTYLE_SEP) || !b.idCommand) continue;
      if (CWnd* ctrl = GetDlgItem(b.idCommand)) {
        CRect r;
        ctrl->GetWindowRect(&r);
        // A separator's iBitmap is its width, so this reserves the control's room in the row.
        b.iBitmap = r.Width();
        if (upright && m_bHideCtrlsVert) b.fsState |= TBSTATE_HIDDEN;
        else b.fsState &= (BYTE)~TBSTATE_HIDDEN;
      }
    }
    // The width a floating bar was given is remembered for the LM_MRUWIDTH passes.
    if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC)) m_nMRUWidth = size.cx;
  }
  // The wrap states go to the control on every pass: the dock bars measure without
  // committing, and a bar they measure must look as measured.
  StoreButtons(p, count);
  m_bDelayedButtonLayout = FALSE;
  if (dwMode & LM_COMMIT) {
    // Runs after the button records are stored, since the item rectangles below must reflect the
    // new breaks.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      const int id = ::GetDlgCtrlID(c);
      const int at = CommandToIndex((UINT)id);
      int index = at;
      if (index < 0)
        for (int i = 0; i < count; ++i)
          if (p[i].idCommand == id && (p[i].fsStyle & TBSTYLE_SEP)) index = i;
      // A child window that no item stands for has no place on the bar.
      if (index < 0) {
        ::ShowWindow(c, SW_HIDE);
        continue;
      }
      CRect item, r;
      GetItemRect(index, &item);
      ::GetWindowRect(c, &r);
      // Centred in the item, but not above its top: a control 18 high in an item of 22 moves down
      // by 2, and one of 30 starts at the top.
      const int y = std::max<int>(item.top, item.top + (item.Height() - r.Height()) / 2);
      ::SetWindowPos(c, nullptr, item.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ::ShowWindow(c, (upright && m_bHideCtrlsVert) ? SW_HIDE : SW_SHOWNOACTIVATE);
    }
  }
  CRect in(0, 0, 0, 0);
  CalcInsideRect(in, (dwMode & LM_HORZ) != 0);
  size.cx -= in.Width();
  size.cy -= in.Height();
  CSize least = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
  // The base class's minimum still holds, so a bar without buttons does not vanish.
  size.cx = std::max(size.cx, least.cx);
  size.cy = std::max(size.cy, least.cy);
  return size;
}

CSize CToolBarEx::CalcDynamicLayout(int nLength, DWORD dwMode) {
  // A docked bar that is only being measured takes the base class's size and leaves its neighbours
  // alone; the committing pass goes through CalcLayout.
  if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK))) {
    CSize size = CToolBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    if (m_nStateId == kMainBarId && GetCount() > 0) {
      CRect first;
      GetItemRect(0, &first);
      // Ten buttons of 23 give 262. OnSizeParent uses the same figure to start the bars that share
      // the main bar's row.
      size.cx = GetCount() * first.Width() + 32;
      s_nMainBarWidth = size.cx;
    }
    return size;
  }
  return CalcLayout(dwMode, nLength);
}

CSize CToolBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
  size.cy += 1;
  CRect me;
  GetWindowRect(&me);
  // The window still has its old height, so the bottom edge is moved to the new size before it is
  // compared with the neighbours.
  if (!bHorz) me.bottom = me.top + size.cy;
  if (!m_pDockBar || IsFloating()) return size;
  bool neighbour = false;
  for (INT_PTR i = 0; i < m_pDockBar->m_arrBars.GetSize(); ++i) {
    auto* bar = (CControlBar*)m_pDockBar->m_arrBars[i];
    if (!bar || bar == this || !bar->m_hWnd || !bar->IsWindowVisible()) continue;
    CRect r;
    bar->GetWindowRect(&r);
    // Two bars share a row only if their tops are equal, or their left edges for upright bars.
    if (bHorz ? r.top != me.top : r.left != me.left) continue;
    const int lead = bHorz ? me.left : me.top, trail = bHorz ? me.right : me.bottom;
    const int otherLead = bHorz ? r.left : r.top, otherTrail = bHorz ? r.right : r.bottom;
    neighbour = true;
    // A neighbour that starts within this bar cuts it short there.
    if (otherLead > lead && otherLead < trail) {
      (bHorz ? me.right : me.bottom) = otherLead;
    } else if (otherTrail <= lead) {
      // Before this bar: a neighbour only.
    } else {
      CRect moved = r;
      // A neighbour that overlaps this bar's start is docked again so that it ends there: with
      // this bar at 100 and the other from 60 to 130, the other moves back by 30.
      if (bHorz) moved.OffsetRect(lead - otherTrail, 0);
      else moved.OffsetRect(0, lead - otherTrail);
      m_pDockBar->DockControlBar(bar, &moved);
    }
  }
  if (neighbour) {
    CWnd* site = m_pDockSite ? (CWnd*)m_pDockSite : (CWnd*)GetParentFrame();
    CRect frame;
    if (site) site->GetWindowRect(&frame);
    if (bHorz) {
      // With a neighbour on the row the width is the room this bar has, not the measured one. A
      // bar from 300 to 700 in a frame ending at 600 becomes 300 wide, and none goes below 48.
      int w = me.Width();
      if (site && me.right > frame.right) w -= me.right - frame.right;
      size.cx = std::max(48, w);
    } else {
      int h = me.Height();
      if (site && me.bottom > frame.bottom) h -= (me.bottom - frame.bottom) - 20;
      size.cy = std::max(48, h);
    }
  }
  return size;
}

void CToolBarEx::CalcInsideRect(CRect& rect, BOOL bHorz) const {
  auto* self = const_cast<CToolBarEx*>(this);
  // Set before the base call, which takes the border into account. It is also the switch for the
  // overflow area: at 0, PressAt and the chevrons in OnNcPaint do nothing.
  self->m_cxRightBorder = DockedAcross(m_dwStyle) ? 0 : kOverflowReserve;
  CToolBar::CalcInsideRect(rect, bHorz);
}

// ---- painting ----

void CToolBarEx::OnPaint() {
  // The control paints first and the separator lines are covered afterwards; in the other order
  // they would show again.
  Default();
  // The places of embedded controls lose their separator line.
  CClientDC dc(this);
  for (int i = 0; i < GetCount(); ++i) {
    TBBUTTON b{};
    GetButtonRecord(i, &b);
    if (!(b.fsStyle & TBSTYLE_SEP) || !b.idCommand || (b.fsState & TBSTATE_HIDDEN)) continue;
    CRect r;
    GetItemRect(i, &r);
    // An item from 10 to 50 has its middle at 30, so columns 29 and 30 are painted over.
    const int mid = (r.left + r.right) / 2;
    dc.FillSolidRect(mid - 1, r.top, 2, r.Height(), m_clrBtnFace);
  }
}

void CToolBarEx::DrawFlatBorders(CDC* pDC, CRect& rect) {
  const DWORD style = m_dwStyle;
  const COLORREF line = (style & CBRS_BORDER_3D) ? m_clrBtnHilite : m_clrBtnShadow;
  if (style & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), line);
  if (style & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, line);
  if (style & CBRS_BORDER_RIGHT) pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), m_clrBtnShadow);
  if (style & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, m_clrBtnShadow);
  if (!m_pDockContext) {
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, m_clrBtnShadow);
    pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, m_clrBtnHilite);
  }
  // The rectangle shrinks only after all lines are drawn, so the dots that follow stay inside the
  // border.
  if (style & CBRS_BORDER_LEFT) ++rect.left;
  if (style & CBRS_BORDER_TOP) ++rect.top;
  if (style & CBRS_BORDER_RIGHT) --rect.right;
  if (style & CBRS_BORDER_BOTTOM) --rect.bottom;
}

void CToolBarEx::DrawDots(CDC* pDC, const CRect& rect) {
  const COLORREF dot = ::GetSysColor(COLOR_BTNSHADOW);
  if (DockedAcross(m_dwStyle)) {
    // Three dots side by side on every second line, with a margin of 4 at both ends: a bar 28 high
    // gets 10 such lines. An upright bar has the same pattern turned.
    for (int off = 0; off < rect.Height() - 8; off += 2)
      for (int x = rect.left + 3; x < rect.left + 6; ++x) pDC->SetPixel(x, rect.top + 4 + off, dot);
  } else {
    for (int off = 0; off < rect.Width() - 8; off += 2)
      for (int y = rect.top + 3; y < rect.top + 6; ++y) pDC->SetPixel(rect.left + 4 + off, y, dot);
  }
}

void CToolBarEx::OnNcPaint() {
  if (!(GetStyle() & TBSTYLE_FLAT)) {
    CToolBar::OnNcPaint();
    return;
  }
  CWindowDC dc(this);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  // The client area must be shifted first, since both shifts use the window's screen position and
  // the next line sets that to 0.
  client.OffsetRect(-window.left, -window.top);
  window.OffsetRect(-window.left, -window.top);
  // Keeps the fill below from wiping out the buttons.
  dc.ExcludeClipRect(&client);
  CRect rect = window;
  dc.FillSolidRect(&rect, m_clrBtnFace);
  DrawFlatBorders(&dc, rect);
  const bool docked = m_pDockBar && !IsFloating();
  if ((m_dwStyle & CBRS_GRIPPER) && docked) DrawDots(&dc, rect);
  if (docked && m_nStateId != kMainBarId && m_cxRightBorder != 0 && m_pChevronImages) {
    if (DockedAcross(m_dwStyle)) {
      m_pChevronImages->Draw(&dc, 0, CPoint(window.right - 13, window.top), ILD_TRANSPARENT);
      m_pChevronImages->Draw(&dc, 21, CPoint(window.right - 13, window.bottom - 13), ILD_TRANSPARENT);
    } else {
      // The chevrons stand at the top of the overflow area, the same 50 pixels above the bottom
      // that PressAt and BuildOverflowMenu use.
      m_pChevronImages->Draw(&dc, 19, CPoint(window.left, window.bottom - kOverflowUpright), ILD_TRANSPARENT);
      m_pChevronImages->Draw(&dc, 18, CPoint(window.right - 13, window.bottom - kOverflowUpright), ILD_TRANSPARENT);
    }
  }
}

// ---- overflow menu and dragging ----

int CToolBarEx::BuildOverflowMenu(CMenu* pMenu) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return 0;
  CRect window;
  GetWindowRect(&window);
  const bool across = DockedAcross(m_dwStyle);
  int added = 0;
  // Goes from the last button back and puts each entry at the top, so the menu ends up in the
  // bar's order.
  for (int i = GetCount() - 1; i >= 0; --i) {
    TBBUTTON b{};
    GetButtonRecord(i, &b);
    if (b.fsState & TBSTATE_HIDDEN) continue;
    CRect item;
    GetItemRect(i, &item);
    ClientToScreen(&item);
    // The first button that is wholly in view ends the search. On an upright bar ending at 500 the
    // limit is 450: a button ending at 449 stops it, one ending at 450 goes into the menu.
    if (across ? item.right < window.right : item.bottom < window.bottom - kOverflowUpright) break;
    if (b.fsStyle & TBSTYLE_SEP) {
      pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
      ++added;
    } else if (b.fsStyle & BTNS_DROPDOWN) {
      DropDownEntry* e = m_pDropDowns;
      while (e && e->nIDButton != (UINT)b.idCommand) e = e->pNext;
      if (!e || !e->nIDMenu) continue;
      CZetMenu source;
      if (!source.LoadMenu(LOWORD(e->nIDMenu))) continue;
      CMenu* first = source.GetSubMenu(0);
      // The entries are copied because the source menu is destroyed below; once inserted, the copy
      // is destroyed together with pMenu.
      HMENU copy = ::CreatePopupMenu();
      for (int k = 0; first && k < (int)first->GetMenuItemCount(); ++k) {
        CString text;
        first->GetMenuString((UINT)k, text, MF_BYPOSITION);
        ::AppendMenuA(copy, MF_STRING, first->GetMenuItemID(k), text);
      }
      CString prompt;
      PromptOf((UINT)b.idCommand, prompt);
      pMenu->InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)copy, prompt);
      source.DestroyMenu();
      ++added;
    } else {
      CString prompt;
      // A command without a string has nothing to show and is left out.
      if (!PromptOf((UINT)b.idCommand, prompt)) continue;
      pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, (UINT_PTR)b.idCommand, prompt);
      ++added;
    }
  }
  return added;
}

BOOL CToolBarEx::PressAt(CPoint ptScreen) {
  const bool docked = m_pDockBar && !IsFloating();
  // TRUE tells the mouse handlers that the press has been used up. FALSE lets them go on to a drag
  // or a button press.
  if (!docked || !m_cxRightBorder || !GetParent() || !m_pDockSite) return FALSE;
  CRect window;
  GetWindowRect(&window);
  const bool inArea = DockedAcross(m_dwStyle) ? ptScreen.x >= window.right - kOverflowAcross
                                              : ptScreen.y >= window.bottom - kOverflowUpright;
  if (!inArea || !window.PtInRect(ptScreen)) return FALSE;
  CZetMenu menu;
  menu.CreatePopupMenu();
  BuildOverflowMenu(&menu);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, AfxGetMainWnd());
  return TRUE;
}

void CToolBarEx::OnLButtonDown(UINT nFlags, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  if (PressAt(screen)) return;
  const bool docked = m_pDockBar && !IsFloating();
  // A negative hit means a separator or empty space, and there a press drags the docked bar. The
  // hit test needs client coordinates, the drag screen ones.
  if (docked && m_pDockContext && SendMessage(TB_HITTEST, 0, (LPARAM)&point) < 0) {
    m_pDockContext->StartDrag(screen);
    return;
  }
  CToolBar::OnLButtonDown(nFlags, point);
}

void CToolBarEx::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  // The reserve and the gripper lie outside the buttons' client area.
  if (PressAt(point)) return;
  const bool docked = m_pDockBar && !IsFloating();
  if (docked && m_pDockContext) {
    m_pDockContext->StartDrag(point);
    return;
  }
  CToolBar::OnNcLButtonDown(nHitTest, point);
}

// Left empty so that the request ends here; default handling would pass it on to the parent
// window.
void CToolBarEx::OnContextMenu(CWnd*, CPoint) {}

LRESULT CToolBarEx::OnSysColorChange(WPARAM, LPARAM) {
  m_clrBtnHilite = m_clrBtnShadow = m_clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
  // The button bitmap has the system colours painted into it, so it must be built again.
  SetIconOptions(m_eIconOptions, TRUE);
  return 0;
}

// ---- frame layout ----

LRESULT CToolBarEx::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = (AFX_SIZEPARENTPARAMS*)lParam;
  if (!layout) return 0;
  const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  // A hidden or unaligned bar takes nothing from the frame's rectangle.
  if (!align || !(GetStyle() & WS_VISIBLE)) return 0;
  RECT& r = layout->rect;
  DWORD mode = layout->bStretch ? LM_STRETCH : 0;
  if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING)) mode |= LM_HORZ | LM_MRUWIDTH;
  else if (m_dwStyle & CBRS_ORIENT_HORZ) mode |= LM_HORZ | LM_HORZDOCK;
  else mode |= LM_VERTDOCK;
  // Without a position handle the frame is only measuring, so sizes are worked out and no window
  // is moved.
  if (layout->hDWP) mode |= LM_COMMIT;
  CSize size = CalcDynamicLayout(-1, mode);
  size.cx = std::min<int>(size.cx, r.right - r.left);
  size.cy = std::min<int>(size.cy, r.bottom - r.top);
  CRect place;
  switch (align) {
    // Each bar cuts its strip off the shared rectangle and leaves the rest to the next: a top bar
    // 28 high in an area starting at 0 leaves it starting at 28.
    case CBRS_ALIGN_LEFT: place.SetRect(r.left, r.top, r.left + size.cx, r.bottom); r.left += size.cx; break;
    case CBRS_ALIGN_RIGHT: place.SetRect(r.right - size.cx, r.top, r.right, r.bottom); r.right -= size.cx; break;
    case CBRS_ALIGN_BOTTOM: place.SetRect(r.left, r.bottom - size.cy, r.right, r.bottom); r.bottom -= size.cy; break;
    default: place.SetRect(r.left, r.top, r.right, r.top + size.cy); r.top += size.cy; break;
  }
  if (layout->hDWP) {
    if (m_nStateId == kMainBarId) {
      place.left -= 6;
      place.right -= 26;
      // The bars on the same row read these two values, so the main bar has to be placed before
      // them.
      s_nMainBarTop = place.top;
      s_nMainBarBottom = place.bottom;
    } else if (m_nStateId >= kFirstRowBarId && m_nStateId <= kLastRowBarId) {
      // On the main bar's row, after it: the space below that row is the rest's again.
      r.top = s_nMainBarBottom;
      // A main bar measured at 262 puts the start at 222.
      place.left = s_nMainBarWidth - 40;
      place.top = s_nMainBarTop;
      place.bottom = s_nMainBarBottom;
    }
    MoveWindow(&place, TRUE);
  }
  return 0;
}

// ---- frames ----

void FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle) {
  if (!pFrame) return;
  pFrame->EnableDocking(dwDockStyle);
  struct Side {
    UINT id;
    DWORD style;
  } const sides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
                     {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
                     {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
                     {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT}};
  for (const Side& side : sides) {
    // The mask drops the border bits, so only the sides asked for are handled.
    if (!(side.style & dwDockStyle & CBRS_ALIGN_ANY)) continue;
    CControlBar* old = pFrame->GetControlBar(side.id);
    // A side that already has this kind of dock bar is kept, so calling again for the same frame
    // changes nothing there.
    if (old && dynamic_cast<CDockBarEx*>(old)) continue;
    if (old) {
      pFrame->RemoveControlBar(old);
      // Read before the window is destroyed, as a self-deleting bar no longer exists afterwards.
      const BOOL selfDeleting = old->m_bAutoDelete;
      old->DestroyWindow();
      if (!selfDeleting) delete old;
    }
    auto* dock = new CDockBarEx;
    dock->m_bAutoDelete = TRUE;
    if (!dock->Create(pFrame, side.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, side.id)) {
      delete dock;
      AfxThrowResourceException();
    }
  }
}

// ---- the page frames' bar ----

BEGIN_MESSAGE_MAP(CKqCJToolBar, CToolBarEx)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CKqCJToolBar::LoadToolBar(UINT nIDResource) {
  // Set first, because the layout started by Refresh asks whether this is the main bar. The button
  // records come after the load, which creates the buttons they copy.
  m_nStateId = (int)nIDResource;
  BOOL ok = CToolBar::LoadToolBar(MAKEINTRESOURCE(LOWORD(nIDResource)));
  InitButtonInfo();
  Refresh();
  return ok;
}

// Neither docking toggles nor the control's customise dialog opens on a double click.
void CKqCJToolBar::OnLButtonDblClk(UINT, CPoint) {}
// Default hands the message straight to the control and skips the base classes' handlers; the
// three handlers below do the same.
void CKqCJToolBar::OnLButtonUp(UINT, CPoint) { Default(); }
void CKqCJToolBar::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CKqCJToolBar::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CKqCJToolBar::OnSize(UINT, int, int) { Default(); }
