// Tool bars and dialog bars.
#include <algorithm>
#include <string>

#include "afx/afxwin_ui.h"
#include "ctl/toolbar_draw.h"

// Implements the framework's tool bars, dialog bars, dock bars, floating mini frames and rebars on
// top of Win32 windows and common controls. A tool bar keeps its buttons in the control: methods
// read a record, change a copy and write it back, and layout tries out row breaks on copied
// records before storing them. Dock bars hold their bars in one array cut into rows by null
// entries, and CDockContext tracks the mouse, asks the frame which side will take the bar, then
// has the frame dock or float it. A floating bar sits in a mini frame that has a dock bar of its
// own. Button and control states come from command updates sent to the target frame.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace kr::afx {
// Visits direct children only, with one CCmdUI reused for them all. Controls nested deeper in a
// child window are not reached.
void UpdateDialogControls(CWnd* pWnd, CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pWnd || !pWnd->m_hWnd || !pTarget) return;
  CCmdUI state;
  for (HWND c = ::GetWindow(pWnd->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    UINT id = (UINT)::GetDlgCtrlID(c);
    // 0 and -1 mean that there is no usable id, and 0xFFFF is how -1 reads when held in 16 bits,
    // as on static labels. None of them can name a command.
    if (id == 0 || id == (UINT)-1 || id == 0xFFFF) continue;
    state.m_pOther = CWnd::FromHandle(c);
    state.m_nID = id;
    // Only push buttons go grey for want of a handler: a view, a list or a tab strip on a
    // bar has an id but no command, and a disabled one would take no clicks; check boxes and
    // radio buttons keep their own state.
    bool disable = bDisableIfNoHndler && id >= 2 && id < 0xF000;
    if (disable) {
      const LRESULT code = ::SendMessageA(c, WM_GETDLGCODE, 0, 0);
      // The low four style bits give the button kind for button windows alone. Other classes use
      // the same bits for other things, which is why the kind is tested together with DLGC_BUTTON.
      const UINT kind = (UINT)(::GetWindowLongA(c, GWL_STYLE) & 0x0F);
      disable = (code & DLGC_BUTTON) && kind != BS_AUTOCHECKBOX && kind != BS_AUTO3STATE && kind != BS_AUTORADIOBUTTON &&
                kind != BS_GROUPBOX;
    }
    state.DoUpdate(pTarget, disable);
  }
}
}  // namespace kr::afx

// ---- tool bars -------------------------------------------------------------------------------------

namespace {

// The bar's records carry the enabled state inverted (a record of zeros is an enabled
// button); the control's carry it as it is.
void ToBarRecord(TBBUTTON& b) { b.fsState ^= TBSTATE_ENABLED; }

// Expects the record in the control's form, with TBSTATE_ENABLED set on an enabled button. Callers
// holding a bar record must pass it through ToBarRecord first, or enabled and disabled change
// places.
UINT StyleFromRecord(const TBBUTTON& b) {
  UINT s = b.fsStyle;
  if (b.fsState & TBSTATE_CHECKED) s |= TBBS_CHECKED;
  if (b.fsState & TBSTATE_PRESSED) s |= TBBS_PRESSED;
  if (!(b.fsState & TBSTATE_ENABLED)) s |= TBBS_DISABLED;
  if (b.fsState & TBSTATE_INDETERMINATE) s |= TBBS_INDETERMINATE;
  return s;
}

// The reverse of StyleFromRecord, also in the control's form. The wrap and hidden states are
// carried over from the old record because StyleFromRecord does not report them. Without that, a
// change of style would undo the row breaks set by layout.
void StyleToRecord(UINT s, TBBUTTON& b) {
  b.fsStyle = (BYTE)(s & 0xFF);
  BYTE state = (BYTE)(b.fsState & (TBSTATE_WRAP | TBSTATE_HIDDEN));
  if (s & TBBS_CHECKED) state |= TBSTATE_CHECKED;
  if (s & TBBS_PRESSED) state |= TBSTATE_PRESSED;
  if (!(s & TBBS_DISABLED)) state |= TBSTATE_ENABLED;
  if (s & TBBS_INDETERMINATE) state |= TBSTATE_INDETERMINATE;
  b.fsState = state;
}

// Both records must be in the same form, since the enabled bit is compared as it stands.
bool SameRecord(const TBBUTTON& a, const TBBUTTON& b) {
  return a.iBitmap == b.iBitmap && a.idCommand == b.idCommand && a.fsState == b.fsState && a.fsStyle == b.fsStyle &&
         a.dwData == b.dwData && a.iString == b.iString;
}

// In a separator iBitmap holds a width in pixels, not an image number; zero or less stands for the
// default of 8.
int SeparatorWidth(const TBBUTTON& b) { return b.iBitmap > 0 ? b.iBitmap : 8; }

}  // namespace

// The state of one tool bar button.
class CToolCmdUI : public CCmdUI {
 public:
  // Not owned. It must be set before an update runs, because Enable and SetCheck use it without a
  // test.
  CToolBar* bar = nullptr;
  void Enable(BOOL bOn) override {
    // Set even when the style stays as it is, so that a handler's call counts as an answer in
    // either case.
    m_bEnableChanged = TRUE;
    UINT s = bar->GetButtonStyle((int)m_nIndex);
    UINT now = bOn ? (s & ~(UINT)TBBS_DISABLED) : (s | TBBS_DISABLED);
    // A disabled button cannot stay down.
    if (!bOn) now &= ~(UINT)TBBS_PRESSED;
    if (now != s) bar->SetButtonStyle((int)m_nIndex, now);
  }
  // Both bits are cleared first, so a button is never checked and indeterminate at once. 1 checks,
  // 2 makes it indeterminate, and other values leave both off.
  void SetCheck(int nCheck) override {
    UINT s = bar->GetButtonStyle((int)m_nIndex);
    UINT now = s & ~(UINT)(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) now |= TBBS_CHECKED;
    if (nCheck == 2) now |= TBBS_INDETERMINATE;
    if (now != s) bar->SetButtonStyle((int)m_nIndex, now);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  // A handler shared with a menu item may set a text; on a button it is ignored so that the
  // caption stays.
  void SetText(LPCTSTR) override {}
};

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_CREATE()
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

CToolBar::CToolBar() {
  m_dwStyle = CBRS_ALIGN_TOP;
  m_cxLeftBorder = m_cxRightBorder = 2;
  m_cyTopBorder = m_cyBottomBorder = 1;
}

// Frees the image strip only when LoadBitmap made it. A strip passed to SetBitmap still belongs to
// the caller.
CToolBar::~CToolBar() {
  if (m_bOwnImageWell && m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
  delete m_pStringMap;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, GetBorders(), nID);
}

// Borders and m_dwStyle are set before the window is made, because WM_NCCALCSIZE already arrives
// during creation and OnNcCalcSize reads the style.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  SetBorders(&rcBorders);
  // The bar keeps its CBRS_ bits; the control gets its own styles and the window's.
  m_dwStyle = dwStyle & CBRS_ALL;
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
  m_dwCtrlStyle = dwCtrlStyle & 0xFFFF;
  // Left to itself the control would draw a divider, move to an edge of its parent and choose its
  // own size. The CCS_ flags stop that, since the frame's layout places the bar.
  DWORD ws = (dwStyle & ~(DWORD)CBRS_ALL) | WS_CHILD | m_dwCtrlStyle | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
  return CWnd::CreateEx(0, "ToolbarWindow32", nullptr, ws, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CToolBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CControlBar::OnCreate(lpcs) == -1) return -1;
  // The control must know the size of TBBUTTON before it is given buttons, so this message goes
  // first.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  // Clicks come back here and go on to the frame from the bar.
  SendMessage(TB_SETPARENT, (WPARAM)m_hWnd);
  // Sends the sizes held in the members, which SetSizes may have changed before there was a
  // window.
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_sizeImage.cx, m_sizeImage.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
  return 0;
}

// The bar is its own control's parent, so a click arrives with the bar's own handle in lParam. It
// is sent on with notification code and handle zero, the form of a menu command. Commands of child
// controls on the bar take the base path.
BOOL CToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if ((HWND)lParam == m_hWnd && m_hWnd) {
    CWnd* target = CommandFrame();
    if (!target) target = GetParent();
    if (target) target->SendMessage(WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
    return TRUE;
  }
  return CControlBar::OnCommand(wParam, lParam);
}

int CToolBar::GetCount() const { return m_hWnd ? (int)SendMessage(TB_BUTTONCOUNT) : 0; }

// Appends buttons and numbers their images in order, skipping separators: the ids 100, 0, 101 give
// image 0, a gap and image 1. A null array gives nIDCount entries with id 0, to be filled in later
// with SetButtonInfo.
BOOL CToolBar::AddButtons(const UINT* lpIDArray, int nIDCount) {
  int image = 0;
  std::vector<TBBUTTON> all;
  for (int i = 0; i < nIDCount; ++i) {
    TBBUTTON b{};
    b.idCommand = lpIDArray ? (int)lpIDArray[i] : 0;
    if (b.idCommand == (int)ID_SEPARATOR) {
      b.fsStyle = TBSTYLE_SEP;
      b.iBitmap = 8;
    } else {
      b.fsStyle = TBSTYLE_BUTTON;
      // These records go straight to the control, so the enabled bit is set as it is and not
      // inverted.
      b.fsState = TBSTATE_ENABLED;
      b.iBitmap = image++;
    }
    // -1 means no text. 0 would name the first string in the control's list.
    b.iString = -1;
    all.push_back(b);
  }
  if (!all.empty() && !SendMessage(TB_ADDBUTTONSA, all.size(), (LPARAM)all.data())) return FALSE;
  return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (!m_hWnd) return FALSE;
  // Deletes at index 0 each time, because the remaining buttons move down by one.
  for (int n = GetCount(); n > 0; --n) SendMessage(TB_DELETEBUTTON, 0);
  BOOL ok = AddButtons(lpIDArray, nIDCount);
  m_bDelayedButtonLayout = TRUE;
  Invalidate();
  return ok;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  HRSRC res = ::FindResourceA(inst, lpszResourceName, RT_BITMAP);
  HBITMAP bm = ::LoadBitmapA(inst, lpszResourceName);
  if (!bm) return FALSE;
  kr::ui::ctl::MapToolColours(bm);
  if (!SetBitmap(bm)) {
    ::DeleteObject(bm);
    return FALSE;
  }
  // SetBitmap has just marked the strip as the caller's, so ownership can be claimed only after it
  // returns. Set any earlier, the mark would be lost and the strip would not be freed.
  m_bOwnImageWell = TRUE;
  m_hInstImageWell = inst;
  m_hRsrcImageWell = res;
  return TRUE;
}

// TOOLBAR resources: version 1, image width and height, a count and a command per button
// (0 for a separator), little-endian 16-bit words.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
  HRSRC res = ::FindResourceA(inst, lpszResourceName, RT_TOOLBAR);
  if (!res) return FALSE;
  const auto* p = (const BYTE*)::LockResource(::LoadResource(inst, res));
  DWORD size = ::SizeofResource(inst, res);
  // Put together byte by byte, so the result depends neither on the alignment of the resource nor
  // on the machine's byte order.
  auto word = [&](DWORD i) { return (UINT)p[2 * i] | ((UINT)p[2 * i + 1] << 8); };
  // The header is four words, and the size test comes before word(0) is read.
  if (!p || size < 8 || word(0) != 1) return FALSE;
  UINT w = word(1), h = word(2), count = word(3);
  // Each button takes two bytes after the 8-byte header, so three buttons need at least 14 bytes.
  // A shorter resource is refused before its ids are read.
  if (w == 0 || h == 0 || size < 8 + 2 * count) return FALSE;
  std::vector<UINT> ids;
  for (UINT i = 0; i < count; ++i) ids.push_back(word(4 + i));
  // The images' size first, so that the strip is cut into images of that size.
  CSize oldImage = m_sizeImage;
  m_sizeImage = CSize((int)w, (int)h);
  // The image strip is a bitmap resource with the same name. If it cannot be loaded, the former
  // image size is put back and the bar keeps its buttons.
  if (!LoadBitmap(lpszResourceName)) {
    m_sizeImage = oldImage;
    return FALSE;
  }
  // The button is the image with its edges and a pixel of air around it.
  SetSizes(CSize((int)w + 7, (int)h + 7), CSize((int)w, (int)h));
  // Sizes and images are in place by now, so the new buttons are measured with them. For 16 by 15
  // images the buttons are 23 by 22.
  return SetButtons(ids.data(), (int)ids.size());
}

// Stores the strip without taking ownership. A strip that the bar loaded itself is deleted when a
// different one replaces it; passing the same handle again does not delete it.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  if (!hbmImageWell) return FALSE;
  if (m_bOwnImageWell && m_hbmImageWell && m_hbmImageWell != hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbmImageWell;
  m_bOwnImageWell = FALSE;
  if (m_hWnd) {
    BITMAP info{};
    ::GetObjectA(hbmImageWell, sizeof info, &info);
    // The number of images is the strip's width over the image width: 160 pixels at 16 each give
    // 10. Both lower limits of 1 keep a zero width from causing a division by zero or an empty
    // strip.
    TBREPLACEBITMAP rb{nullptr, 0, nullptr, (UINT_PTR)hbmImageWell, std::max(1, (int)info.bmWidth / std::max(1, (int)m_sizeImage.cx))};
    SendMessage(TB_REPLACEBITMAP, 0, (LPARAM)&rb);
    Invalidate();
  }
  return TRUE;
}

// May be called before the window exists: the sizes are kept and OnCreate sends them.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    Invalidate();
  }
  m_bDelayedButtonLayout = TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const { return m_hWnd ? (int)SendMessage(TB_COMMANDTOINDEX, nIDFind) : -1; }

// An index the control does not know gives 0, because GetButtonRecord then hands back a record of
// zeros.
UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON b{};
  GetButtonRecord(nIndex, &b);
  return (UINT)b.idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = RECT{0, 0, 0, 0};
  if (m_hWnd) SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
}

// Hands out the record in the bar's form, with the enabled bit inverted. Whoever passes it to
// StyleFromRecord or StyleToRecord has to turn it back first.
void CToolBar::GetButtonRecord(int nIndex, TBBUTTON* pButton) const {
  *pButton = TBBUTTON{};
  if (!m_hWnd || !SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)pButton)) {
    *pButton = TBBUTTON{};
    // ToBarRecord below flips this bit off again, so a failed read ends as a record of zeros,
    // which in the bar's form is a plain enabled button.
    pButton->fsState = TBSTATE_ENABLED;
  }
  ToBarRecord(*pButton);
}

// Takes a record in the bar's form and replaces the button by deleting it and inserting the new
// one at the same index. An index out of range is ignored.
void CToolBar::SetButtonRecord(int nIndex, TBBUTTON* pButton) {
  if (!m_hWnd || nIndex < 0 || nIndex >= GetCount()) return;
  TBBUTTON old{};
  GetButtonRecord(nIndex, &old);
  // An unchanged record costs no repaint and asks for no new layout. StoreButtons relies on this,
  // as it writes back every button after each layout.
  if (SameRecord(old, *pButton)) return;
  TBBUTTON now = *pButton;
  ToBarRecord(now);
  // Out and in again while the bar is hidden, so that nothing shows the step between.
  const DWORD style = GetStyle();
  // The style bit is changed directly rather than with ShowWindow, so no show or hide messages are
  // sent.
  if (style & WS_VISIBLE) ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)(style & ~(DWORD)WS_VISIBLE));
  SendMessage(TB_DELETEBUTTON, (WPARAM)nIndex);
  const int rows = (int)SendMessage(TB_GETTEXTROWS);
  SendMessage(WM_SETREDRAW, FALSE);
  // One row more and back again leaves the setting as it was, but each step is a real change that
  // the control has to work through while the button is out.
  SendMessage(TB_SETMAXTEXTROWS, (WPARAM)(rows + 1));
  SendMessage(TB_SETMAXTEXTROWS, (WPARAM)rows);
  SendMessage(WM_SETREDRAW, TRUE);
  SendMessage(TB_INSERTBUTTONA, (WPARAM)nIndex, (LPARAM)&now);
  if (style & WS_VISIBLE) ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)(GetStyle() | WS_VISIBLE));
  const bool wasSep = (old.fsStyle & TBSTYLE_SEP) != 0, isSep = (pButton->fsStyle & TBSTYLE_SEP) != 0;
  // When a button turns into a separator or back, or a separator changes width, everything after
  // it moves, so the whole bar is repainted. Otherwise the one button's rectangle is enough.
  if (wasSep != isSep || (isSep && old.iBitmap != pButton->iBitmap)) {
    Invalidate();
  } else {
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateRect(&r);
  }
  m_bDelayedButtonLayout = TRUE;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  TBBUTTON b{};
  GetButtonRecord(nIndex, &b);
  ToBarRecord(b);
  return StyleFromRecord(b);
}

// Reads, changes and writes back the whole record, so the command, image, text and row break
// survive. The record is flipped to the control's form for StyleToRecord and back for
// SetButtonRecord.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  TBBUTTON b{};
  GetButtonRecord(nIndex, &b);
  ToBarRecord(b);
  StyleToRecord(nStyle, b);
  ToBarRecord(b);
  SetButtonRecord(nIndex, &b);
}

// Has no range test of its own. For an index the control refuses, the record of zeros gives id 0,
// style 0 and image 0.
void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  TBBUTTON b{};
  GetButtonRecord(nIndex, &b);
  nID = (UINT)b.idCommand;
  ToBarRecord(b);
  nStyle = StyleFromRecord(b);
  iImage = b.iBitmap;
}

// For a separator iImage is the gap's width in pixels, as SeparatorWidth reads it.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  TBBUTTON b{};
  GetButtonRecord(nIndex, &b);
  ToBarRecord(b);
  StyleToRecord(nStyle, b);
  ToBarRecord(b);
  b.idCommand = (int)nID;
  b.iBitmap = iImage;
  SetButtonRecord(nIndex, &b);
}

// Each different text is added to the control's string list once, and m_pStringMap remembers its
// index, so two buttons with the same text share one string. Separators and a null text are
// refused.
BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  if (nIndex < 0 || nIndex >= GetCount() || !lpszText) return FALSE;
  TBBUTTON b{};
  GetButtonRecord(nIndex, &b);
  if (b.fsStyle & TBSTYLE_SEP) return FALSE;
  if (!m_pStringMap) m_pStringMap = new CMapStringToPtr;
  void* at = nullptr;
  if (!m_pStringMap->Lookup(lpszText, at)) {
    // The control's list takes strings ending in two NULs.
    std::string twice(lpszText);
    twice.push_back('\0');
    twice.push_back('\0');
    INT_PTR index = SendMessage(TB_ADDSTRINGA, 0, (LPARAM)twice.data());
    if (index < 0) return FALSE;
    // The map's pointer value is really the string's index. Index 0 is therefore stored as a null
    // pointer, and Lookup's result, not the value, tells whether the text is known.
    at = (void*)index;
    m_pStringMap->SetAt(lpszText, at);
  }
  b.iString = (INT_PTR)at;
  SetButtonRecord(nIndex, &b);
  return TRUE;
}

// Searches the map backwards, from index to text, so it finds texts that were set through
// SetButtonText and gives an empty string for others.
CString CToolBar::GetButtonText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount() || !m_pStringMap) return CString();
  TBBUTTON b{};
  GetButtonRecord(nIndex, &b);
  if ((b.fsStyle & TBSTYLE_SEP) || b.iString < 0) return CString();
  POSITION pos = m_pStringMap->GetStartPosition();
  while (pos) {
    CString key;
    void* value = nullptr;
    m_pStringMap->GetNextAssoc(pos, key, value);
    if ((INT_PTR)value == b.iString) return key;
  }
  return CString();
}

// ---- the framework's layout ----

CSize CToolBar::CalcSize(TBBUTTON* pData, int nCount) {
  // Measures the rows marked in pData, not those now in the control, so that a wrapping can be
  // tried without touching the window. Three buttons of 23 by 22 with a break after the second
  // measure 46 by 44.
  const int high = HIWORD(SendMessage(TB_GETBUTTONSIZE));
  int x = 0, y = 0;
  CSize size(0, 0);
  for (int i = 0; i < nCount; ++i) {
    const TBBUTTON& b = pData[i];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    const bool wrap = (b.fsState & TBSTATE_WRAP) != 0;
    if ((b.fsStyle & TBSTYLE_SEP) && wrap) {
      // A group break that ends a row is a gap under it.
      size.cy = std::max<int>(size.cy, y + high);
      // The gap counts only once another row follows. With buttons 22 high and a separator of 8,
      // the next row starts at 30 and two rows measure 52.
      y += high + SeparatorWidth(b);
      x = 0;
      continue;
    }
    int w;
    if (b.fsStyle & TBSTYLE_SEP) {
      w = SeparatorWidth(b);
    } else {
      CRect r;
      GetItemRect(i, &r);
      w = r.Width();
    }
    x += w;
    size.cx = std::max<int>(size.cx, x);
    size.cy = std::max<int>(size.cy, y + high);
    if (wrap) {
      x = 0;
      y += high;
    }
  }
  return size;
}

// Sets fresh row breaks in pData for the given width and returns the number of rows. Four buttons
// of 23 in a width of 50 break after the second and give two rows. The control itself is not
// changed.
int CToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth) {
  int rows = 1, x = 0;
  for (int i = 0; i < nCount; ++i) pData[i].fsState &= (BYTE)~TBSTATE_WRAP;
  for (int i = 0; i < nCount; ++i) {
    TBBUTTON& b = pData[i];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    int w;
    if (b.fsStyle & TBSTYLE_SEP) {
      w = SeparatorWidth(b);
    } else {
      CRect r;
      GetItemRect(i, &r);
      w = r.Width();
    }
    if (x + w <= nWidth) {
      x += w;
      continue;
    }
    // Too long: the row ends at the last group break, else before this button.
    int at = -1;
    // The search stops at the previous row's break, so a row is never cut inside one that is
    // already finished. It starts at i because a separator that does not fit can itself carry the
    // break.
    for (int j = i; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j)
      if ((pData[j].fsStyle & TBSTYLE_SEP) && !(pData[j].fsState & TBSTATE_HIDDEN)) {
        at = j;
        break;
      }
    if (at < 0)
      for (int j = i - 1; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j)
        if (!(pData[j].fsState & TBSTATE_HIDDEN)) {
          at = j;
          break;
        }
    // A button wider than nWidth that is alone in its row stays there. That is why width 0 gives
    // one button per row and the loop still moves forward.
    if (at < 0) {
      x += w;
      continue;
    }
    pData[at].fsState |= TBSTATE_WRAP;
    ++rows;
    x = 0;
    // Goes on right after the break, so buttons moved to the new row are measured again from x =
    // 0.
    i = at;
  }
  // A break after the last button starts no row.
  for (int i = nCount - 1; i >= 0; --i) {
    if (pData[i].fsState & TBSTATE_HIDDEN) continue;
    if (pData[i].fsState & TBSTATE_WRAP) {
      pData[i].fsState &= (BYTE)~TBSTATE_WRAP;
      --rows;
    }
    break;
  }
  return rows;
}

// Chooses row breaks by halving a range of widths, which works because a wider bar needs no more
// rows. Four buttons of 23 and nLength 80 need two rows, and the narrowest width that still gives
// two is 46.
void CToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert) {
  if (!bVert) {
    // The narrowest width that keeps the rows nLength gives.
    const int target = WrapToolBar(pData, nCount, nLength);
    int lo = 0, hi = std::max(0, nLength);
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (WrapToolBar(pData, nCount, mid) > target) lo = mid + 1;
      else hi = mid;
    }
    // The last width tried need not be the one found, so the breaks are set once more for the
    // final width.
    WrapToolBar(pData, nCount, hi);
    return;
  }
  // Upright: the narrowest wrapping no taller than nLength.
  int lo = 0, hi = 32767;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    WrapToolBar(pData, nCount, mid);
    if (CalcSize(pData, nCount).cy <= nLength) hi = mid;
    else lo = mid + 1;
  }
  // If no width is low enough, hi is still 32767 and the bar ends up in a single row.
  WrapToolBar(pData, nCount, hi);
}

void CToolBar::StoreButtons(const TBBUTTON* pData, int nCount) {
  for (int i = 0; i < nCount && i < GetCount(); ++i) {
    TBBUTTON b = pData[i];
    SetButtonRecord(i, &b);
  }
}

// Works out the row breaks for the mode, writes them to the control and returns the outer size
// with borders. The copies are in the bar's form, which does no harm here because wrapping and
// measuring look at the wrap and hidden bits alone.
CSize CToolBar::CalcLayout(DWORD nMode, int nLength) {
  const int count = GetCount();
  std::vector<TBBUTTON> data((size_t)count);
  for (int i = 0; i < count; ++i) GetButtonRecord(i, &data[(size_t)i]);
  TBBUTTON* p = data.data();
  // A bar of fixed size skips the wrapping and is measured with the breaks its buttons already
  // have.
  if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
    const bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    if (!dynamic) {
      // 32767 is wide enough to put everything in one row; 0 puts each button in a row of its own.
      SizeToolBar(p, count, (nMode & LM_HORZ) ? 32767 : 0);
    } else if (nMode & LM_MRUWIDTH) {
      SizeToolBar(p, count, m_nMRUWidth);
    } else if (nMode & LM_HORZDOCK) {
      SizeToolBar(p, count, 32767);
    } else if (nMode & LM_VERTDOCK) {
      SizeToolBar(p, count, 0);
    } else if (nLength != -1) {
      CRect in(0, 0, 0, 0);
      CalcInsideRect(in, (nMode & LM_HORZ) != 0);
      const BOOL vert = (nMode & LM_LENGTHY) != 0;
      // CalcInsideRect on an empty rectangle gives a negative width and height, so adding them
      // takes the borders off nLength. With 2 pixels left and right, 100 becomes 96.
      SizeToolBar(p, count, nLength + (vert ? in.Height() : in.Width()), vert);
    } else if (m_dwStyle & CBRS_FLOATING) {
      SizeToolBar(p, count, m_nMRUWidth);
    } else {
      SizeToolBar(p, count, (nMode & LM_HORZ) ? 32767 : 0);
    }
  }
  CSize size = CalcSize(p, count);
  // The width is remembered only for a committed layout of a floating, resizable bar. It is taken
  // before the borders are added, so LM_MRUWIDTH can hand it to SizeToolBar as it is.
  if ((nMode & LM_COMMIT) && (m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC)) m_nMRUWidth = size.cx;
  StoreButtons(p, count);
  // Cleared after StoreButtons, since every record that changes sets it again.
  m_bDelayedButtonLayout = FALSE;
  CRect in(0, 0, 0, 0);
  CalcInsideRect(in, (nMode & LM_HORZ) != 0);
  // Subtracting the negative inside size adds the borders.
  size.cx -= in.Width();
  size.cy -= in.Height();
  CSize least = CControlBar::CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
  size.cx = std::max(size.cx, least.cx);
  size.cy = std::max(size.cy, least.cy);
  if (nMode & LM_STRETCH) ((nMode & LM_HORZ) ? size.cx : size.cy) = 32767;
  return size;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  // A plain question for the docked size goes the fixed way, with the direction taken from
  // LM_HORZDOCK. Commits, remembered widths and given lengths need the full mode.
  if (nLength == -1 && !(nMode & (LM_MRUWIDTH | LM_COMMIT)) && (nMode & (LM_HORZDOCK | LM_VERTDOCK)))
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
  return CalcLayout(nMode, nLength);
}

void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  CRect r(0, 0, 0, 0);
  const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) || (m_dwStyle & CBRS_FLOATING);
  CalcInsideRect(r, horz);
  RECT& w = lpncsp->rgrc[0];
  w.left += r.left;
  w.top += r.top;
  // A window smaller than its borders gets an empty client area, not one turned inside out: 3
  // pixels wide with borders of 2 and 2 leaves left and right both at 2.
  w.right = std::max(w.left, w.right + r.right);
  w.bottom = std::max(w.top, w.bottom + r.bottom);
}

void CToolBar::OnNcPaint() {
  CWindowDC dc(this);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  // A window DC counts from the window's own corner, so both rectangles are moved there from
  // screen coordinates. The client part is then excluded, or the fill below would wipe out the
  // buttons.
  client.OffsetRect(-window.left, -window.top);
  window.OffsetRect(-window.left, -window.top);
  dc.ExcludeClipRect(&client);
  dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
  DrawBorders(&dc, window);
  DrawGripper(&dc, window);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)GetCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    TBBUTTON b{};
    GetButtonRecord((int)state.m_nIndex, &b);
    // Separators have no command. For the rest, m_nIndex tells CToolCmdUI which button a handler's
    // answer goes to.
    if (b.fsStyle & TBSTYLE_SEP) continue;
    state.m_nID = (UINT)b.idCommand;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// ---- dialog bars -------------------------------------------------------------------------------

CDialogBar::CDialogBar() { m_dwStyle = CBRS_ALIGN_TOP; }

// Shared end of both ways to create the bar. The pending window is cleared even after a failure,
// so that it cannot be taken up by some later window.
BOOL CDialogBar::Finish(HWND h, CWnd* pParentWnd, UINT nStyle, UINT nID) {
  kr::afx::SetPendingWindow(nullptr);
  // The handle must have been attached to this object during creation. A dialog that exists but is
  // not attached counts as a failure.
  if (!h || m_hWnd != h) return FALSE;
  m_dwStyle = nStyle & CBRS_ALL;
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
  ::SetWindowLongA(h, GWL_STYLE, (LONG)((GetStyle() & ~(DWORD)(WS_POPUP | WS_CAPTION)) | WS_CHILD));
  ::SetParent(h, pParentWnd->m_hWnd);
  SetDlgCtrlID((int)nID);
  CRect rc;
  GetWindowRect(&rc);
  // The size the template gave the window; CalcFixedLayout reports it from then on.
  m_sizeDefault = rc.Size();
  // A style without any bits above the low sixteen says nothing about visibility, so the bar is
  // shown. Once such bits are given, WS_VISIBLE decides.
  ShowWindow((nStyle & WS_VISIBLE) || !(nStyle & 0xFFFF0000u) ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

// The window is announced as pending before creation so that it can attach to this object. The
// dialog procedure answers FALSE to everything, which leaves the messages to the default handling.
BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  kr::afx::SetPendingWindow(this);
  HWND h = ::CreateDialogParamA(AfxFindResourceHandle(lpszTemplateName, RT_DIALOG), lpszTemplateName,
                                pParentWnd->m_hWnd, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  return Finish(h, pParentWnd, nStyle, nID);
}

BOOL CDialogBar::CreateIndirect(CWnd* pParentWnd, LPCDLGTEMPLATE lpTemplate, UINT nStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  kr::afx::SetPendingWindow(this);
  HWND h = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpTemplate, pParentWnd->m_hWnd,
                                        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  return Finish(h, pParentWnd, nStyle, nID);
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // A stretched bar takes 32767 along its length, and the frame's layout cuts that to the room
  // there is.
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  kr::afx::UpdateDialogControls(this, pTarget, bDisableIfNoHndler);
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The bar's controls speak to the frame (and through it to the view and document).
  if (CFrameWnd* f = CommandFrame()) return f->OnCommand(wParam, lParam);
  return CWnd::OnCommand(wParam, lParam);
}

// ---- resource exceptions ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
LPCSTR CResourceException::DefaultMessage() const { return "A required resource was unavailable."; }
void AfxThrowResourceException() { throw new CResourceException; }

// ---- dock bars -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
  ON_MESSAGE(WM_SIZEPARENT, &CDockBar::OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {
  // Lets code that sees just a CControlBar tell a dock bar from an ordinary bar.
  m_bDockBar = TRUE;
  // Entry 0 is null and each row ends with a null: bars A and B in one row and C in the next are
  // stored as null, A, B, null, C, null. Bars therefore sit at index 1 or above, and reading the
  // entry before one needs no test.
  m_arrBars.Add(nullptr);
}

// The bars are not owned. Only their pointers back to this dock bar are cleared, so that they do
// not point at a destroyed object.
CDockBar::~CDockBar() {
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (auto* bar = (CControlBar*)m_arrBars[i]; bar && bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // Only side and border bits are kept. The low sixteen bits carry bar styles, so they are masked
  // out of the window style below.
  m_dwStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  return CWnd::CreateEx(0, cls, nullptr, (dwStyle & ~(DWORD)0xFFFF) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const {
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (i != nPosExclude && m_arrBars[i] == pBar) return (int)i;
  return -1;
}

int CDockBar::GetDockedCount() const {
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) n += m_arrBars[i] != nullptr;
  return n;
}

// Tests the bar's own WS_VISIBLE bit, so a shown bar still counts while the frame around it is
// hidden.
int CDockBar::GetDockedVisibleCount() const {
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (auto* bar = (CControlBar*)m_arrBars[i]; bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE)) ++n;
  return n;
}

// Where a bar dropped at rect (client coordinates) goes: into the row it overlaps, before
// the first bar that starts after it; below every row: a row of its own at the end.
int CDockBar::InsertPosition(CControlBar* pBar, const CRect& rect) {
  // The bar's middle across the rows picks the row, and its leading edge along the row picks the
  // place in it. For a horizontal dock bar these are the vertical middle and the left edge.
  const bool horz = IsHorz();
  const int across = horz ? (rect.top + rect.bottom) / 2 : (rect.left + rect.right) / 2;
  const int along = horz ? rect.left : rect.top;
  int rowStart = 1;
  // Runs one past the end so that the last row is closed even when no null follows it.
  for (INT_PTR i = 1; i <= m_arrBars.GetSize(); ++i) {
    if (i < m_arrBars.GetSize() && m_arrBars[i]) continue;
    // [rowStart, i) is one row.
    int lo = INT32_MAX, hi = INT32_MIN;
    for (int k = rowStart; k < i; ++k) {
      auto* bar = (CControlBar*)m_arrBars[k];
      // Hidden bars and the moving bar itself do not shape a row. A row with none left keeps lo
      // above hi and is passed over.
      if (bar == pBar || !bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE)) continue;
      CRect r;
      bar->GetWindowRect(&r);
      ScreenToClient(&r);
      lo = std::min(lo, (int)(horz ? r.top : r.left));
      hi = std::max(hi, (int)(horz ? r.bottom : r.right));
    }
    if (lo < hi && across < lo) {
      // Above this row: a new row in front of it.
      m_arrBars.InsertAt(rowStart, (void*)nullptr);
      // The caller inserts the bar here, in front of the new null. A bar dropped above A turns
      // null, A, null into null, bar, null, A, null.
      return rowStart;
    }
    if (lo < hi && across < hi) {
      int pos = rowStart;
      for (; pos < i; ++pos) {
        auto* bar = (CControlBar*)m_arrBars[pos];
        if (bar == pBar || !bar->m_hWnd) continue;
        CRect r;
        bar->GetWindowRect(&r);
        ScreenToClient(&r);
        if ((horz ? r.left : r.top) > along) break;
      }
      return pos;
    }
    rowStart = (int)i + 1;
  }
  if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr) m_arrBars.Add(nullptr);
  return (int)m_arrBars.GetSize();
}

// Takes the bar out of its old place, inserts it in the array, then changes its style, parent and
// position. lpRect is in screen coordinates; without it the bar gets a new row at the end. Its
// final size comes with the next layout.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
  if (!pBar || !pBar->m_hWnd || !m_hWnd) return;
  // Read now because m_pDockBar is overwritten further down, and the former dock bar must still
  // let go of the bar.
  CDockBar* former = pBar->m_pDockBar;
  CRect rect;
  if (lpRect) {
    rect = *lpRect;
    ScreenToClient(&rect);
  }
  // Out of its old place first (keeping this dock bar's own entries straight), then in.
  int at = FindBar(pBar);
  if (at >= 0) {
    m_arrBars.RemoveAt(at);
    // If the bar was alone in its row, two nulls now stand side by side. One of them goes, so no
    // empty row is left.
    if (m_arrBars[at - 1] == nullptr && at < m_arrBars.GetSize() && m_arrBars[at] == nullptr) m_arrBars.RemoveAt(at);
  }
  int pos;
  if (lpRect) {
    pos = InsertPosition(pBar, rect);
  } else {
    if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr) m_arrBars.Add(nullptr);
    pos = (int)m_arrBars.GetSize();
  }
  m_arrBars.InsertAt(pos, pBar);
  if (pos == m_arrBars.GetSize() - 1) m_arrBars.Add(nullptr);

  // The old side and the floating mark are dropped. A docked bar takes the side of this dock bar,
  // while a floating one ends up with CBRS_ALIGN_TOP.
  DWORD style = pBar->GetBarStyle() & ~(DWORD)(CBRS_ALIGN_ANY | CBRS_FLOATING);
  style |= m_bFloating ? (CBRS_FLOATING | (pBar->GetBarStyle() & CBRS_ORIENT_VERT ? 0 : CBRS_ALIGN_TOP))
                       : (m_dwStyle & CBRS_ALIGN_ANY);
  if (m_bFloating && !(style & CBRS_ALIGN_ANY)) style |= CBRS_ALIGN_TOP;
  pBar->SetBarStyle(style);
  if (pBar->GetParent() != this) pBar->SetParent(this);
  pBar->m_pDockBar = this;
  if (lpRect) pBar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Only a real docking is remembered, so ToggleDocking can bring a floating bar back to the last
  // place where it was docked.
  if (!m_bFloating && pBar->m_pDockContext) {
    pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    CRect now;
    pBar->GetWindowRect(&now);
    pBar->m_pDockContext->m_rectMRUDockPos = now;
  }
  // Done last because losing its last bar can destroy a floating frame. By now the bar is a child
  // of this window and points to it, so it does not go down with that frame.
  if (former && former != this) former->RemoveControlBar(pBar);
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int) {
  int at = FindBar(pBar, nPosExclude);
  if (at < 0) return FALSE;
  m_arrBars.RemoveAt(at);
  // A row left empty goes with its bar.
  if (m_arrBars[at - 1] == nullptr && at < m_arrBars.GetSize() && m_arrBars[at] == nullptr) m_arrBars.RemoveAt(at);
  // When the bar has already moved to another dock bar its pointer names the new one, and it must
  // be left alone.
  if (pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
  if (m_bFloating && GetDockedCount() == 0 && m_hWnd) {
    // An empty floating frame has nothing left to show.
    if (CFrameWnd* mini = GetParentFrame(); mini && !(mini->GetStyle() & WS_CHILD)) mini->DestroyWindow();
  }
  // This dock bar may be a member of the frame destroyed just above, so no member may be used from
  // there on.
  return TRUE;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
  // Kept before the base class runs, because CalcFixedLayout wraps its rows to the room in
  // m_rectLayout.
  if (auto* layout = (AFX_SIZEPARENTPARAMS*)lParam) m_rectLayout = layout->rect;
  return CControlBar::OnSizeParent(wParam, lParam);
}

// Adds up the rows and, unless m_bLayoutQuery is set, also moves the bars to their places. A
// caller that only wants the size has to set that flag first.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL) {
  const bool horz = IsHorz();
  CSize space = m_rectLayout.Size();
  if (space.cx <= 0 || space.cy <= 0) {
    CRect client;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&client);
    space = client.Size();
  }
  const int room = horz ? space.cx : space.cy;
  const DWORD mode = m_bFloating ? (LM_HORZ | LM_MRUWIDTH) : horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
  int offset = 0;   // across the dock bar: where the current row starts
  int longest = 0;  // along it: the longest row
  int pos = 0, thick = 0;
  bool rowHasBars = false;
  for (INT_PTR i = 1; i <= m_arrBars.GetSize(); ++i) {
    auto* bar = i < m_arrBars.GetSize() ? (CControlBar*)m_arrBars[i] : nullptr;
    if (!bar) {
      if (rowHasBars) offset += thick;
      pos = thick = 0;
      rowHasBars = false;
      continue;
    }
    // A hidden bar takes no room but stays in the array, so it comes back in the same place when
    // shown.
    if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE)) continue;
    CSize size = bar->CalcDynamicLayout(-1, mode);
    int len = horz ? size.cx : size.cy, wide = horz ? size.cy : size.cx;
    // Bars 200 and 150 long and 26 thick in a room of 300 end up on two lines: 350 does not fit,
    // so the second starts at offset 26. This break exists in the layout alone and adds no null to
    // the array. The first bar of a line stays, however long it is.
    if (pos > 0 && pos + len > room && !m_bFloating) {
      // No room left in this row: the bar wraps onto the next line.
      offset += thick;
      pos = thick = 0;
    }
    CRect place = horz ? CRect(pos, offset, pos + len, offset + wide) : CRect(offset, pos, offset + wide, pos + len);
    if (!m_bLayoutQuery) bar->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    pos += len;
    longest = std::max(longest, pos);
    thick = std::max(thick, wide);
    rowHasBars = true;
  }
  if (rowHasBars) offset += thick;
  int along = bStretch ? 32767 : longest;
  return horz ? CSize(along, offset) : CSize(offset, along);
}

// ---- dragging ------------------------------------------------------------------------------------

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite), m_dwDockStyle(pBar->m_dwDockStyle), m_dwStyle(pBar->GetBarStyle()) {
  DWORD style = pBar->GetBarStyle();
  // A resizable bar floats lying across. Another bar keeps its present direction, top for
  // horizontal and left for upright.
  if (style & CBRS_SIZE_DYNAMIC)
    m_dwMRUFloatStyle = style & (CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
  else
    m_dwMRUFloatStyle = (style & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
  m_dwMRUFloatStyle |= style & CBRS_FLOAT_MULTI;
  // CW_USEDEFAULT marks a bar that has not floated yet; ToggleDocking then starts from where the
  // bar is now.
  m_ptMRUFloatPos = CPoint(CW_USEDEFAULT, 0);
}

CDockContext::~CDockContext() {
  if (m_pBar && m_pBar->m_pDockBar) m_pBar->m_pDockBar->RemoveControlBar(m_pBar);
}

// Reads site and styles afresh for each drag, as they may have changed since the context was made.
void CDockContext::InitLoop() {
  m_pDockSite = m_pBar->GetDockingFrame();
  m_dwDockStyle = m_pBar->m_dwDockStyle;
  m_dwStyle = m_pBar->GetBarStyle();
  m_bFlip = m_bForceFrame = FALSE;
  m_dwOverDockStyle = 0;
  CRect r;
  m_pBar->GetWindowRect(&r);
  m_rectLast = r;
  m_sizeLast = r.Size();
  // The bar's shape across and upright, docked and floating, from where it is now.
  CSize horz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
  CSize vert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
  // Both shapes start at the bar's present corner and later move together. The drag rectangles are
  // tested for docking, the frame rectangles give the place to float at.
  m_rectDragHorz = CRect(r.TopLeft(), horz);
  m_rectDragVert = CRect(r.TopLeft(), vert);
  m_rectFrameDragHorz = m_rectDragHorz;
  m_rectFrameDragVert = m_rectDragVert;
}

void CDockContext::StartDrag(CPoint pt) {
  // Someone else holds the mouse: no drag.
  if (::GetCapture() || !m_pBar->m_hWnd) return;
  InitLoop();
  m_ptLast = pt;
  m_bDragging = TRUE;
  // Track runs as long as the bar holds the mouse, so the capture must be set before it is called.
  m_pBar->SetCapture();
  // Returns when the drag is over. The result is applied only if the button was released; after a
  // cancel the bar stays where it was.
  if (Track()) EndDrag();
}

void CDockContext::StartResize(int nHitTest, CPoint pt) {
  // Floating bars keep the size their layout gives them.
  m_nHitTest = nHitTest;
  m_ptLast = pt;
}

BOOL CDockContext::Track() {
  HWND bar = m_pBar->m_hWnd;
  MSG msg;
  while (::GetCapture() == bar) {
    // Zero means WM_QUIT. It is posted again so that the program's main loop also sees it and
    // ends.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        // The casts to short keep the sign: left of or above the window a coordinate is negative,
        // and 0xFFF6 has to read as -10, not 65526.
        CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        ::ClientToScreen(msg.hwnd, &pt);
        Move(pt);
        break;
      }
      case WM_LBUTTONUP: {
        CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        ::ClientToScreen(msg.hwnd, &pt);
        // Moves once more, so that the point of release decides and not the last mouse move before
        // it.
        Move(pt);
        ::ReleaseCapture();
        m_bDragging = FALSE;
        return TRUE;
      }
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
          CancelLoop();
          return FALSE;
        }
        // Holding Ctrl forces the bar to float. Holding Shift swaps its direction, provided it may
        // dock both ways.
        if (msg.wParam == VK_CONTROL) m_bForceFrame = msg.message == WM_KEYDOWN;
        if (msg.wParam == VK_SHIFT && (m_dwDockStyle & CBRS_ORIENT_HORZ) && (m_dwDockStyle & CBRS_ORIENT_VERT))
          m_bFlip = msg.message == WM_KEYDOWN;
        // The keys change the answer without any mouse movement, so it is worked out again here.
        m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
        break;
      case WM_RBUTTONDOWN: CancelLoop(); return FALSE;
      // Other messages are passed on so that windows keep painting during the drag.
      default: ::DispatchMessageA(&msg); break;
    }
  }
  // Reached when the capture went elsewhere or the program is quitting; both count as a cancelled
  // drag.
  CancelLoop();
  return FALSE;
}

// Only the rectangles follow the mouse. The bar's window stays put until EndDrag docks or floats
// it.
void CDockContext::Move(CPoint pt) {
  CSize delta = pt - m_ptLast;
  m_rectDragHorz.OffsetRect(delta);
  m_rectDragVert.OffsetRect(delta);
  m_rectFrameDragHorz.OffsetRect(delta);
  m_rectFrameDragVert.OffsetRect(delta);
  m_ptLast = pt;
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
}

// Gives the side that would take the bar at its present rectangle, or 0 to float. The bar's own
// direction is tried first, then the other. With the flip on, only the opposite direction is
// tried.
DWORD CDockContext::CanDock() {
  if (!m_pDockSite) return 0;
  bool horzFirst = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  if (m_bFlip) horzFirst = !horzFirst;
  const CRect& first = horzFirst ? m_rectDragHorz : m_rectDragVert;
  const CRect& second = horzFirst ? m_rectDragVert : m_rectDragHorz;
  DWORD allow = m_dwDockStyle & (horzFirst ? CBRS_ORIENT_HORZ : CBRS_ORIENT_VERT);
  if (DWORD side = allow ? m_pDockSite->CanDock(first, allow) : 0) return side;
  if (m_bFlip) return 0;
  allow = m_dwDockStyle & (horzFirst ? CBRS_ORIENT_VERT : CBRS_ORIENT_HORZ);
  return allow ? m_pDockSite->CanDock(second, allow) : 0;
}

CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle) {
  CDockBar* dock = nullptr;
  if (m_pDockSite && dwOverDockStyle) {
    // The rectangle has to match the side found, since the two shapes cover different areas.
    const CRect& rect = (dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
    m_pDockSite->CanDock(rect, dwOverDockStyle, &dock);
  }
  return dock;
}

void CDockContext::EndDrag() {
  CancelLoop();
  if (!m_pDockSite) return;
  if (CDockBar* dock = m_dwOverDockStyle ? GetDockBar(m_dwOverDockStyle) : nullptr) {
    CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
    m_uMRUDockID = (UINT)dock->GetDlgCtrlID();
    m_rectMRUDockPos = rect;
    m_pDockSite->DockControlBar(m_pBar, dock, &rect);
    return;
  }
  // A resizable bar floats lying across. For others the flip reverses the direction, so an upright
  // bar with Shift held comes out horizontal.
  bool horz = (m_dwStyle & CBRS_SIZE_DYNAMIC) || ((m_dwStyle & CBRS_ORIENT_HORZ) != 0) != (m_bFlip != 0);
  CPoint at = (horz ? m_rectFrameDragHorz : m_rectFrameDragVert).TopLeft();
  m_ptMRUFloatPos = at;
  m_dwMRUFloatStyle = (horz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwDockStyle & CBRS_FLOAT_MULTI);
  m_pDockSite->FloatControlBar(m_pBar, at, m_dwMRUFloatStyle);
}

void CDockContext::CancelLoop() {
  // Released only when the bar itself holds the mouse, so that another window's capture is not
  // taken away.
  if (m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
  m_bDragging = FALSE;
}

void CDockContext::ToggleDocking() {
  CFrameWnd* site = m_pBar->GetDockingFrame();
  if (!site) return;
  if (m_pBar->IsFloating()) {
    // Back to where it was docked last (the first side it allows when it never was).
    CRect place = m_rectMRUDockPos;
    // The remembered rectangle goes along only with a remembered dock bar. Otherwise null is
    // passed and the bar gets a new row at the end.
    site->DockControlBar(m_pBar, m_uMRUDockID, m_uMRUDockID && !place.IsRectEmpty() ? &place : nullptr);
  } else {
    CPoint at = m_ptMRUFloatPos;
    if (at.x == CW_USEDEFAULT) {
      CRect r;
      m_pBar->GetWindowRect(&r);
      at = r.TopLeft();
    }
    site->FloatControlBar(m_pBar, at, m_dwMRUFloatStyle);
  }
}

// ---- mini frames -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT) {
  m_strTitle = lpWindowName ? lpWindowName : "";
  if (!lpClassName)
    lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  // The MFS_ bits are the framework's own marks. Left in, Windows would read them as ordinary
  // window styles.
  DWORD style = dwStyle & ~(DWORD)(MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU);
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top,
                        pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr, nullptr);
}

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)
BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
  ON_WM_CLOSE()
  ON_WM_NCLBUTTONDBLCLK()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CMiniDockFrameWnd::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

// The popup is owned by pParent's top-level window, and OnCmdMsg and OnClose later find the
// docking frame through that owner.
BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  if (!CMiniFrameWnd::CreateEx(0, nullptr, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_SYNCACTIVE, CRect(0, 0, 0, 0),
                               pParent))
    return FALSE;
  if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  // A layout can be asked for before the dock bar's window exists; there is nothing to fit yet.
  if (!m_hWnd || !m_wndDockBar.m_hWnd) return;
  // The frame fits its dock bar, which fits its bars.
  m_wndDockBar.m_rectLayout.SetRectEmpty();
  // With the query flag off, CalcFixedLayout also puts the bars in place.
  m_wndDockBar.m_bLayoutQuery = FALSE;
  CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
  m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  CRect want(0, 0, size.cx, size.cy);
  ::AdjustWindowRectEx(&want, GetStyle(), FALSE, GetExStyle());
  // The size found is that of the client area, so caption and edges have been added to it. The
  // frame's position is kept.
  SetWindowPos(nullptr, 0, 0, want.Width(), want.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The caption is the first bar's title.
  for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    if (auto* bar = (CControlBar*)m_wndDockBar.m_arrBars[i]; bar && bar->m_hWnd) {
      CString title;
      bar->GetWindowText(title);
      SetWindowText(title);
      break;
    }
}

BOOL CMiniDockFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands of floating bars belong to the frame they dock to.
  CWnd* owner = CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER));
  // The owner is asked first, and this window gets only what the owner leaves unhandled.
  if (owner && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMiniDockFrameWnd::OnClose() {
  // Closing hides the bars; they can be shown again where they were.
  CWnd* owner = CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER));
  auto* site = dynamic_cast<CFrameWnd*>(owner);
  for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    if (auto* bar = (CControlBar*)m_wndDockBar.m_arrBars[i]; bar && bar->m_hWnd) bar->ShowWindow(SW_HIDE);
  ShowWindow(SW_HIDE);
  // The base class is not called, so the window is hidden and not destroyed. The docking frame
  // then lays itself out again.
  if (site) site->RecalcLayout();
}

LRESULT CMiniDockFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  m_wndDockBar.SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
  return 0;
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint) {
  // A double click on the caption docks the bar again.
  if (nHitTest != HTCAPTION) return;
  for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    if (auto* bar = (CControlBar*)m_wndDockBar.m_arrBars[i]; bar && bar->m_pDockContext) {
      bar->m_pDockContext->ToggleDocking();
      // Returns at once, because docking takes the bar out of this array and may destroy this
      // frame along with its last bar.
      return;
    }
}

// ---- rebars -----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CReBar, CControlBar)
BEGIN_MESSAGE_MAP(CReBar, CControlBar)
  ON_MESSAGE(WM_SIZEPARENT, &CReBar::OnSizeParent)
  ON_NOTIFY_REFLECT(RBN_HEIGHTCHANGE, &CReBar::OnHeightChange)
END_MESSAGE_MAP()

CReBar::CReBar() { m_dwStyle = CBRS_ALIGN_TOP; }

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
  // The frame's layout places the control; it only arranges its bands.
  DWORD ws = (dwStyle & ~(DWORD)CBRS_ALL) | WS_CHILD | dwCtrlStyle | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
  if (m_dwStyle & CBRS_ORIENT_VERT) ws |= CCS_VERT;
  return CWnd::CreateEx(0, REBARCLASSNAMEA, nullptr, ws, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// Completes the caller's band record, so AddBar only has to fill in style, text and colours. pInfo
// is changed, and the new band goes to the end.
BOOL CReBar::AddBand(CWnd* pBar, REBARBANDINFO* pInfo) {
  if (!pBar || !pBar->m_hWnd || !m_hWnd) return FALSE;
  pInfo->cbSize = sizeof(REBARBANDINFO);
  pInfo->fMask |= RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
  pInfo->hwndChild = pBar->m_hWnd;
  pInfo->wID = (UINT)pBar->GetDlgCtrlID();
  CSize size;
  if (auto* bar = dynamic_cast<CControlBar*>(pBar)) {
    bool horz = !(m_dwStyle & CBRS_ORIENT_VERT);
    size = bar->CalcDynamicLayout(-1, horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
    // A bar in a band lies as the rebar does and is laid out by it, not by the frame.
    bar->SetBarStyle((bar->GetBarStyle() & ~(DWORD)CBRS_ALIGN_ANY) | (m_dwStyle & CBRS_ALIGN_ANY));
    // A band's cx runs along the rebar, so for an upright one a bar 26 wide and 200 tall becomes
    // cx 200 and cy 26.
    if (!horz) std::swap(size.cx, size.cy);
  } else {
    CRect r;
    pBar->GetWindowRect(&r);
    size = r.Size();
  }
  pInfo->cxMinChild = (UINT)size.cx;
  pInfo->cyMinChild = (UINT)size.cy;
  pInfo->cx = (UINT)size.cx;
  BOOL ok = (BOOL)SendMessage(RB_INSERTBANDA, (WPARAM)-1, (LPARAM)pInfo);
  if (ok) {
    // The new band may have made the rebar taller, so the frame has to share out its room again.
    if (CFrameWnd* f = GetParentFrame()) f->RecalcLayout();
  }
  return ok;
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap* pbmp, DWORD dwStyle) {
  REBARBANDINFO info{};
  info.fMask = RBBIM_STYLE;
  info.fStyle = dwStyle;
  if (pszText) {
    info.fMask |= RBBIM_TEXT;
    // The structure's text field is not const because it also serves for reading texts back;
    // inserting a band does not write to it.
    info.lpText = const_cast<LPSTR>(pszText);
  }
  if (pbmp) {
    info.fMask |= RBBIM_BACKGROUND;
    info.hbmBack = (HBITMAP)*pbmp;
  }
  return AddBand(pBar, &info);
}

BOOL CReBar::AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText, DWORD dwStyle) {
  REBARBANDINFO info{};
  info.fMask = RBBIM_STYLE | RBBIM_COLORS;
  info.fStyle = dwStyle;
  info.clrFore = clrFore;
  info.clrBack = clrBack;
  if (pszText) {
    info.fMask |= RBBIM_TEXT;
    info.lpText = const_cast<LPSTR>(pszText);
  }
  return AddBand(pBar, &info);
}

CSize CReBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  int thick = m_hWnd ? (int)SendMessage(RB_GETBARHEIGHT) : 0;
  if (bHorz) return CSize(bStretch ? 32767 : 0, thick);
  return CSize(thick, bStretch ? 32767 : 0);
}

// Cuts the rebar's strip off the frame's remaining rectangle. Without hDWP this is only a
// question: the rectangle still shrinks, but the window is not moved.
LRESULT CReBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = (AFX_SIZEPARENTPARAMS*)lParam;
  if (!layout) return 0;
  RECT& r = layout->rect;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  const bool vert = align == CBRS_ALIGN_LEFT || align == CBRS_ALIGN_RIGHT;
  // The rows the bands need depend on the room across: give it first, then read the height.
  m_inLayout = true;
  if (layout->hDWP) {
    CRect now;
    GetWindowRect(&now);
    if (vert)
      SetWindowPos(nullptr, 0, 0, std::max(1, (int)now.Width()), r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      SetWindowPos(nullptr, 0, 0, r.right - r.left, std::max(1, (int)now.Height()), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  int thick = (int)SendMessage(RB_GETBARHEIGHT);
  m_inLayout = false;
  CRect place;
  // In a room of 800 by 600 a rebar 30 thick at the top gets 0, 0, 800, 30, and what comes after
  // it starts at top 30.
  switch (align) {
    case CBRS_ALIGN_LEFT: place.SetRect(r.left, r.top, r.left + thick, r.bottom); r.left += thick; break;
    case CBRS_ALIGN_RIGHT: place.SetRect(r.right - thick, r.top, r.right, r.bottom); r.right -= thick; break;
    case CBRS_ALIGN_BOTTOM: place.SetRect(r.left, r.bottom - thick, r.right, r.bottom); r.bottom -= thick; break;
    default: place.SetRect(r.left, r.top, r.right, r.top + thick); r.top += thick; break;
  }
  if (layout->hDWP) {
    // Moving can change the number of rows again. The flag keeps OnHeightChange from starting
    // another frame layout inside this one.
    m_inLayout = true;
    MoveWindow(&place, TRUE);
    m_inLayout = false;
  }
  return 0;
}

void CReBar::OnHeightChange(NMHDR*, LRESULT* pResult) {
  // New rows outside the frame's own layout: the frame lays itself out again.
  if (!m_inLayout) {
    if (CFrameWnd* f = GetParentFrame()) f->RecalcLayout();
  }
  if (pResult) *pResult = 0;
}
