// CZetDialogTemplate: the box's layout in pixels, turned into dialog units of the system
// font (the template names no font, so the dialog manager measures with that one).
#include <algorithm>
#include <cstring>

#include "ZetMessageBox.h"

namespace {

constexpr DWORD kBoxStyle = 0x90C80880;  // popup, visible, caption, system menu, centred, modal frame
constexpr DWORD kPush = 0x50010000, kDefPush = 0x50010001, kCheck = 0x50010003, kStatic = 0x50000000;
// Predefined class numbers of the dialog manager; Build writes 0xFFFF before them to tell them
// from a class name.
constexpr WORD kButton = 0x80, kStaticAtom = 0x82;

struct ButtonDef {
  WORD id;
  const char* text;
};

// The buttons of a set, left to right, and whether Cancel may end the box.
int ButtonSet(UINT set, const ButtonDef** out, BOOL* cancel) {
  static const ButtonDef kOk[] = {{IDOK, "OK"}};
  static const ButtonDef kOkCancel[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
  static const ButtonDef kAbort[] = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
  static const ButtonDef kYesNoCancel[] = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
  static const ButtonDef kYesNo[] = {{IDYES, "&Yes"}, {IDNO, "&No"}};
  static const ButtonDef kRetry[] = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
  static const ButtonDef kContinue[] = {{IDCONTINUE, "&Continue"}, {IDABORT, "&Abort"}};
  switch (set) {
    case 1: *out = kOkCancel; *cancel = TRUE; return 2;
    case 2: *out = kAbort; *cancel = FALSE; return 3;
    case 3: *out = kYesNoCancel; *cancel = TRUE; return 3;
    case 4: *out = kYesNo; *cancel = FALSE; return 2;
    case 5: *out = kRetry; *cancel = TRUE; return 2;
    case 8: *out = kContinue; *cancel = FALSE; return 2;
    default: *out = kOk; *cancel = FALSE; return 1;
  }
}

void IconSize(HICON icon, int* w, int* h) {
  *w = GetSystemMetrics(SM_CXICON);
  *h = GetSystemMetrics(SM_CYICON);
  // The system metrics set above remain the answer if the icon cannot be read. An icon without a
  // colour bitmap stacks two masks in one, so its height is halved: 64 rows mean a 32 pixel icon.
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return;
  BITMAP bm{};
  HBITMAP shape = info.hbmColor ? info.hbmColor : info.hbmMask;
  if (shape && GetObjectA(shape, sizeof bm, &bm)) {
    *w = bm.bmWidth;
    *h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  }
  // GetIconInfo hands out copies of both bitmaps, which the caller has to delete.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

void PutWord(std::vector<BYTE>& b, WORD w) {
  b.push_back((BYTE)(w & 0xFF));
  b.push_back((BYTE)(w >> 8));
}
void PutDword(std::vector<BYTE>& b, DWORD d) {
  PutWord(b, (WORD)(d & 0xFFFF));
  PutWord(b, (WORD)(d >> 16));
}
// The length -1 makes the count include the closing zero, so "OK" becomes 6 bytes. If the
// conversion fails, a lone zero is written and the template still holds a valid empty string.
void PutText(std::vector<BYTE>& b, const char* s) {
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  std::vector<WCHAR> w(n > 0 ? n : 1, 0);
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
  for (WCHAR c : w) PutWord(b, (WORD)c);
}

}  // namespace

CZetDialogTemplate::CZetDialogTemplate(LPCSTR lpszText, UINT nType, BOOL bModeless, ZetBoxState* state)
    : m_bModeless(bModeless), m_state(state) {
  const char* text = lpszText ? lpszText : "";
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, state->font ? (HGDIOBJ)state->font : GetStockObject(SYSTEM_FONT));
  // Lines break at half the screen width plus 50, 1010 pixels on a 1920 pixel screen; DT_CALCRECT
  // then shrinks the rectangle to the text.
  int wrap = GetSystemMetrics(SM_CXSCREEN) / 2 + 50;
  RECT measured{0, 0, wrap, wrap};
  DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // A text of 100 x 13 pixels gives the rectangle 16, 16, 128, 34.
  RECT rcText{16, 16, 16 + (measured.right - measured.left) + 12, 16 + (measured.bottom - measured.top) + 5};
  RECT rcBox{0, 0, rcText.right, std::max<LONG>(rcText.bottom, 70)};

  state->style = kBoxStyle | ((nType & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);

  static const UINT kIcons[] = {0, 32513, 32514, 32515, 32516};
  // The icon number sits in bits 4 to 7: 0x30 gives 3 and loads 32515. Numbers outside 1 to 4 load
  // nothing.
  UINT iconKind = (nType & 0xF0) >> 4;
  LONG iconBottom = 0;
  if (iconKind >= 1 && iconKind <= 4) state->icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kIcons[iconKind]));
  if (state->icon) {
    int iw, ih;
    IconSize(state->icon, &iw, &ih);
    // A 32 x 32 icon moves the text 40 pixels to the right; a text that ended at 128 now ends at
    // 168 and the box at 176.
    LONG oldRight = rcText.right;
    OffsetRect(&rcText, iw + 8, 0);
    rcBox.right = oldRight + iw + 16;
    RECT rcIcon{8, 8, iw + 10, ih + 10};
    iconBottom = rcIcon.bottom;
    Add(kStatic, &rcIcon, 1000, kStaticAtom, "");
  }
  Add(kStatic, &rcText, 1001, kStaticAtom, text);

  const ButtonDef* buttons;
  int n = ButtonSet(nType & 0xF, &buttons, &state->cancelAllowed);
  // Bits 8 to 11 choose the default button, so 0x100 means the second. A number beyond the set
  // falls back to the first, and Help is not counted.
  int def = (int)((nType & 0xF00) >> 8) + 1;
  state->defButton = def <= n ? def : 1;
  bool help = (nType & MB_HELP) != 0;
  int all = n + (help ? 1 : 0);
  LONG rowTop = std::max(rcText.bottom, iconBottom) + 8;
  // Buttons are 75 wide with gaps of 6. Three need 3 * 81 - 6 = 237, the box becomes at least 269
  // wide, and they start at 16, 97 and 178.
  LONG rowW = all * 81 - 6;
  rcBox.bottom = rowTop + 23 + 10;
  rcBox.right = std::max(rcBox.right, rowW + 32);
  LONG x = (rcBox.right - rowW) / 2;
  auto button = [&](WORD id, const char* label) {
    ++state->nButtons;
    bool isDefault = state->nButtons == state->defButton;
    RECT rc{x, rowTop, x + 75, rowTop + 23};
    Add(isDefault ? kDefPush : kPush, &rc, id, kButton, label);
    // BoxProc gives this control the focus when the dialog starts.
    if (isDefault) state->focusId = id;
    x += 81;
  };
  for (int i = 0; i < n; ++i) button(buttons[i].id, buttons[i].text);
  if (help) button(300, "&Help");

  if (nType & (ZMB_CHECK_ASK | ZMB_CHECK_TELL)) {
    // If both check bits are set, the asking one wins, so at most one of check1 and check2 is
    // true.
    state->check1 = (nType & ZMB_CHECK_ASK) != 0;
    state->check2 = !state->check1;
    RECT rc{17, rowTop + 35, 137, rowTop + 51};
    Add(kCheck, &rc, 5555, kButton, state->check1 ? "下次不再询问!" : "下次不再提示!");
    rcBox.bottom = rowTop + 59;
    rcBox.right = std::max<LONG>(rcBox.right, 137);
  }
  rcBox.right = std::max(rcBox.right, rowW + 16);
  rcBox.bottom = std::max(rcBox.bottom, rowTop + 23);

  // A horizontal unit is a quarter of the system font's average width, a vertical one an eighth of
  // its height. With an 8 x 16 font a 75 x 23 button becomes 37 x 11 units, fractions dropped. All
  // layout in pixels has to be finished before this point.
  LONG units = GetDialogBaseUnits();
  int bx = std::max(1, (int)LOWORD(units)), by = std::max(1, (int)HIWORD(units));
  for (int i = 0; i < state->nItems; ++i) {
    ZetDlgItem* it = m_pItems[i];
    it->x = (short)(it->x * 4 / bx);
    it->cx = (short)(it->cx * 4 / bx);
    it->y = (short)(it->y * 8 / by);
    it->cy = (short)(it->cy * 8 / by);
  }
  state->x = 0;
  state->y = 0;
  state->cx = (short)((rcBox.right - rcBox.left) * 4 / bx);
  state->cy = (short)((rcBox.bottom - rcBox.top) * 8 / by);
}

// Frees the items only. The state belongs to ZetMessageBox or to the modeless box, which may have
// deleted it by now, so it must not be touched here.
CZetDialogTemplate::~CZetDialogTemplate() {
  for (ZetDlgItem*& it : m_pItems) {
    delete it;
    it = nullptr;
  }
}

ZetDlgItem* CZetDialogTemplate::Add(DWORD style, const RECT* rc, WORD id, WORD atom, LPCSTR text) {
  // When the array is full the item is left out and null is returned.
  if (m_state->nItems >= (int)std::size(m_pItems)) return nullptr;
  auto* it = new ZetDlgItem;
  it->style = style;
  if (rc) {
    it->x = (short)rc->left;
    it->y = (short)rc->top;
    it->cx = (short)(rc->right - rc->left);
    it->cy = (short)(rc->bottom - rc->top);
  } else {
    it->x = it->y = 0;
    it->cx = it->cy = 10;
  }
  it->id = id;
  it->atom = atom;
  // The last byte is never written, so it must already be zero in a new item; longer text is cut.
  strncpy(it->text, text ? text : "", sizeof it->text - 1);
  // The order of the Add calls is also the tab order of the dialog.
  m_pItems[m_state->nItems++] = it;
  return it;
}

// Writes the classic dialog template in memory order. The style has no font flag, so no font data
// may follow the caption.
std::vector<BYTE> CZetDialogTemplate::Build(LPCSTR lpszCaption) const {
  std::vector<BYTE> b;
  PutDword(b, m_state->style);
  PutDword(b, 0);
  PutWord(b, (WORD)m_state->nItems);
  PutWord(b, (WORD)m_state->x);
  PutWord(b, (WORD)m_state->y);
  PutWord(b, (WORD)m_state->cx);
  PutWord(b, (WORD)m_state->cy);
  PutWord(b, 0);  // no menu
  PutWord(b, 0);  // the dialog class
  PutText(b, lpszCaption ? lpszCaption : "");
  for (int i = 0; i < m_state->nItems; ++i) {
    // Each item must start on a multiple of 4 bytes. With the caption "Err" the header takes 22 +
    // 8 = 30 bytes, so two zeros follow.
    const ZetDlgItem* it = m_pItems[i];
    while (b.size() % 4) b.push_back(0);
    PutDword(b, it->style);
    PutDword(b, it->exStyle);
    PutWord(b, (WORD)it->x);
    PutWord(b, (WORD)it->y);
    PutWord(b, (WORD)it->cx);
    PutWord(b, (WORD)it->cy);
    PutWord(b, it->id);
    PutWord(b, 0xFFFF);
    PutWord(b, it->atom);
    PutText(b, it->text);
    PutWord(b, 0);  // no creation data
  }
  return b;
}
