// The standard controls: label and text with the kit's markup, button, option, edit.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "directui/UIControl.h"

namespace DuiLib {

namespace {

// A stretch of text drawn in one colour. SplitMarkup builds these in text order, and
// DrawMarkupText lays them side by side.
struct Run {
  std::string text;
  DWORD color;
};

// "{c #RRGGBB}...{/c}" runs; other braces stay text.
std::vector<Run> SplitMarkup(const char* s, DWORD base) {
  // A stack of colours makes nested marks work: the opening mark pushes, the closing one pops, and
  // the top colours the text being gathered. With base black, "a{c #FF0000}b{/c}c" gives three
  // runs: a in black, b in red, c in black.
  std::vector<Run> runs;
  std::vector<DWORD> stack{base};
  std::string cur;
  // Ends the current run in the colour on top of the stack, so it has to run before a push or pop;
  // otherwise text already gathered would take the next colour. Empty runs are dropped, so text
  // made of marks alone yields no runs.
  auto flush = [&] {
    if (!cur.empty()) runs.push_back(Run{cur, stack.back()});
    cur.clear();
  };
  for (const char* p = s; *p;) {
    // A space or closing brace has to follow "{c", so a word such as "{copy}" stays text. The
    // tests stop at the terminating zero, as each one needs the character before it to match.
    if (p[0] == '{' && p[1] == 'c' && (p[2] == ' ' || p[2] == '}')) {
      const char* end = strchr(p, '}');
      // Without a closing brace the mark is not a mark: control falls through and the characters
      // are copied as text.
      if (end) {
        std::string arg(p + 2, end);
        while (!arg.empty() && arg[0] == ' ') arg.erase(0, 1);
        flush();
        // An empty argument, as in "{c}", pushes the base colour unchanged; a parsed colour gets
        // its alpha bits set to full. The OR belongs to the parsed branch alone.
        stack.push_back(arg.empty() ? base : ParseColor(arg.c_str()) | 0xFF000000);
        p = end + 1;
        continue;
      }
    }
    if (strncmp(p, "{/c}", 4) == 0) {
      flush();
      // The base colour at the bottom is not popped, so stack.back() stays valid. A surplus "{/c}"
      // vanishes from the text and changes no colour.
      if (stack.size() > 1) stack.pop_back();
      p += 4;
      continue;
    }
    cur += *p++;
  }
  flush();
  return runs;
}

}  // namespace

// Draws text in one of two ways. Without a brace it goes to DrawTextA with the caller's style, so
// wrapping and ellipsis work; with one it is drawn run by run on a single line, centred
// vertically, and only the horizontal alignment is taken from style. Both ways turn off the
// ampersand prefix.
void DrawMarkupText(HDC hDC, CPaintManagerUI* m, RECT& rc, LPCTSTR text, DWORD color, int iFont, UINT style) {
  if (!text || !*text) return;
  HFONT font = m ? m->GetFont(iFont) : nullptr;
  // The old font is kept so that it can be put back at the end; with no manager or no font the
  // text uses whatever the device context holds.
  HGDIOBJ oldFont = font ? ::SelectObject(hDC, font) : nullptr;
  ::SetBkMode(hDC, TRANSPARENT);
  std::vector<Run> runs = SplitMarkup(text, color);
  if (runs.size() <= 1 && strchr(text, '{') == nullptr) {
    ::SetTextColor(hDC, ToColorRef(color));
    ::DrawTextA(hDC, text, -1, &rc, style | DT_NOPREFIX);
  } else {
    // Runs go left to right on one line, aligned as a whole.
    int total = 0;
    // The first pass just measures, since centring and right alignment need the full width before
    // the first run is drawn.
    for (const Run& r : runs) {
      SIZE sz{};
      ::GetTextExtentPoint32A(hDC, r.text.c_str(), (int)r.text.size(), &sz);
      total += sz.cx;
    }
    int x = rc.left;
    // In a rectangle from 0 to 100 with runs 40 wide in total, centring starts at 30 and right
    // alignment at 60.
    if (style & DT_CENTER) x = rc.left + (rc.right - rc.left - total) / 2;
    else if (style & DT_RIGHT) x = rc.right - total;
    for (const Run& r : runs) {
      SIZE sz{};
      ::GetTextExtentPoint32A(hDC, r.text.c_str(), (int)r.text.size(), &sz);
      RECT part{x, rc.top, x + sz.cx, rc.bottom};
      ::SetTextColor(hDC, ToColorRef(r.color));
      ::DrawTextA(hDC, r.text.c_str(), (int)r.text.size(), &part, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      x += sz.cx;
    }
  }
  if (oldFont) ::SelectObject(hDC, oldFont);
}

// ---- label -----------------------------------------------------------------------------

LPVOID CLabelUI::GetInterface(LPCTSTR n) {
  // Acts as a cast by name: each class answers its own name and passes the rest to its base.
  // Callers turn the untyped result straight back into a class pointer, so the name and the type
  // of this must agree.
  if (n && strcmp(n, "Label") == 0) return this;
  return CControlUI::GetInterface(n);
}

// The label reports its fixed size and measures no text, so the size offered by the caller has no
// effect.
SIZE CLabelUI::EstimateSize(SIZE) { return m_cxyFixed; }

// Picks the colour at paint time: the control's own colour, then the manager's default, then a
// constant if there is no manager. Zero means not set, so a colour of value 0 selects the default.
DWORD CLabelUI::TextColorNow() const {
  if (!IsEnabled()) {
    if (m_dwDisabledTextColor) return m_dwDisabledTextColor;
    return m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA;
  }
  if (m_dwTextColor) return m_dwTextColor;
  return m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000;
}

void CLabelUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  RECT rc;
  if (strcmp(n, "align") == 0) {
    // The old alignment bits are cleared first, because the flags would otherwise add up, such as
    // centre and right together. A value that holds neither "center" nor "right" means left.
    m_uTextStyle &= ~(UINT)(DT_LEFT | DT_CENTER | DT_RIGHT);
    if (strstr(v, "center")) m_uTextStyle |= DT_CENTER;
    else if (strstr(v, "right")) m_uTextStyle |= DT_RIGHT;
    else m_uTextStyle |= DT_LEFT;
  } else if (strcmp(n, "valign") == 0) {
    // Same scheme as for align, but here an unknown value falls back to vertical centring.
    m_uTextStyle &= ~(UINT)(DT_TOP | DT_VCENTER | DT_BOTTOM);
    if (strstr(v, "top")) m_uTextStyle |= DT_TOP;
    else if (strstr(v, "bottom")) m_uTextStyle |= DT_BOTTOM;
    else m_uTextStyle |= DT_VCENTER;
  } else if (strcmp(n, "endellipsis") == 0) {
    if (ParseBool(v)) m_uTextStyle |= DT_END_ELLIPSIS;
    else m_uTextStyle &= ~(UINT)DT_END_ELLIPSIS;
  } else if (strcmp(n, "multiline") == 0) {
    // Single line and word break are exchanged as a pair, so that the style does not carry both
    // after a change.
    if (ParseBool(v)) m_uTextStyle = (m_uTextStyle & ~(UINT)DT_SINGLELINE) | DT_WORDBREAK;
    else m_uTextStyle = (m_uTextStyle & ~(UINT)DT_WORDBREAK) | DT_SINGLELINE;
  } else if (strcmp(n, "font") == 0) {
    SetFont(atoi(v));
  } else if (strcmp(n, "textcolor") == 0) {
    SetTextColor(ParseColor(v));
  } else if (strcmp(n, "disabledtextcolor") == 0) {
    SetDisabledTextColor(ParseColor(v));
  } else if (strcmp(n, "textpadding") == 0) {
    // A value that ParseRect rejects leaves the present padding in place.
    if (ParseRect(v, &rc)) SetTextPadding(rc);
  } else if (strcmp(n, "showhtml") == 0) {
    SetShowHtml(ParseBool(v));
  } else {
    CControlUI::SetAttribute(n, v);
  }
}

void CLabelUI::PaintText(HDC hDC) {
  CDuiString text = GetText();
  if (text.IsEmpty()) return;
  RECT rc = m_rcItem;
  // Padding shrinks a copy of the item rectangle, so m_rcItem keeps its full area for hit tests
  // and backgrounds.
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  DrawMarkupText(hDC, m_pManager, rc, text, TextColorNow(), m_iFont, m_uTextStyle);
}

LPVOID CTextUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "Text") == 0) return this;
  return CLabelUI::GetInterface(n);
}

LPVOID CRichEditUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "RichEdit") == 0) return this;
  return CTextUI::GetInterface(n);
}

// ---- button ----------------------------------------------------------------------------

LPVOID CButtonUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "Button") == 0) return this;
  return CLabelUI::GetInterface(n);
}

bool CButtonUI::Activate() {
  // The base class decides whether the control may be activated; if it refuses, no "click" goes
  // out and the caller gets false.
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, "click");
  return true;
}

void CButtonUI::DoEvent(TEventUI& event) {
  // With the mouse switched off, events from UIEVENT_MOUSEMOVE up to but not including
  // UIEVENT_KILLFOCUS go to the parent. The test rests on the order of the event constants, so a
  // new constant placed between them is caught too.
  if (!IsMouseEnabled() && event.Type > UIEVENT_MOUSEMOVE - 1 && event.Type < UIEVENT_KILLFOCUS) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        // Captured records that the press began here and lasts until release; pushed says whether
        // the pointer is over the button right now. Both are needed to let a press be dragged off
        // and back.
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      // A double click also counts as a press here and then goes on to the parent, so a list row
      // holding the button can still be activated by it.
      if (event.Type == UIEVENT_DBLCLICK && m_pParent) m_pParent->DoEvent(event);
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_uButtonState & UISTATE_CAPTURED) {
        if (::PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
        else m_uButtonState &= ~(UINT)UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        const bool inside = ::PtInRect(&m_rcItem, event.ptMouse) != 0;
        // Both bits are cleared before Activate, so a "click" handler meets a released button.
        // Releasing outside the rectangle clears the state without a click.
        m_uButtonState &= ~(UINT)(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (inside) Activate();
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      // Cleared without asking IsEnabled, since the button may have been disabled while the
      // pointer was over it.
      m_uButtonState &= ~(UINT)UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_SETCURSOR:
      ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
      return;
    default: CLabelUI::DoEvent(event);
  }
}

void CButtonUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "hotbkcolor") == 0) m_dwHotBkColor = ParseColor(v);
  else if (strcmp(n, "pushedbkcolor") == 0) m_dwPushedBkColor = ParseColor(v);
  else if (strcmp(n, "hottextcolor") == 0) m_dwHotTextColor = ParseColor(v);
  else if (strcmp(n, "pushedtextcolor") == 0) m_dwPushedTextColor = ParseColor(v);
  else if (strcmp(n, "focusedtextcolor") == 0) m_dwFocusedTextColor = ParseColor(v);
  else if (strcmp(n, "normalimage") == 0) SetNormalImage(v);
  else if (strcmp(n, "hotimage") == 0) SetHotImage(v);
  else if (strcmp(n, "pushedimage") == 0) SetPushedImage(v);
  else CLabelUI::SetAttribute(n, v);
}

// Tries the pictures from the most to the least specific state. A false result from DrawImage
// moves on to the next, so a pressed button without a pushed picture shows its hot or normal one.
void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!m_pManager) return;
  if ((m_uButtonState & UISTATE_PUSHED) && m_pManager->DrawImage(hDC, m_rcItem, m_sPushedImage)) return;
  if ((m_uButtonState & UISTATE_HOT) && m_pManager->DrawImage(hDC, m_rcItem, m_sHotImage)) return;
  m_pManager->DrawImage(hDC, m_rcItem, m_sNormalImage);
}

void CButtonUI::PaintBkColor(HDC hDC) {
  // The base class paints from m_dwBackColor, so the state's colour is lent to that field for one
  // call and the skin's value put back. Pushed goes before hot, and a state colour of 0 is passed
  // over.
  DWORD keep = m_dwBackColor;
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) m_dwBackColor = m_dwPushedBkColor;
  else if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) m_dwBackColor = m_dwHotBkColor;
  CControlUI::PaintBkColor(hDC);
  m_dwBackColor = keep;
}

void CButtonUI::PaintText(HDC hDC) {
  // The same loan as for the background, in the order pushed, hot, focused. It has no effect on a
  // disabled button, as TextColorNow does not read m_dwTextColor then.
  DWORD keep = m_dwTextColor;
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) m_dwTextColor = m_dwPushedTextColor;
  else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) m_dwTextColor = m_dwHotTextColor;
  else if (m_bFocused && m_dwFocusedTextColor) m_dwTextColor = m_dwFocusedTextColor;
  CLabelUI::PaintText(hDC);
  m_dwTextColor = keep;
}

// ---- option ----------------------------------------------------------------------------

COptionUI::~COptionUI() {
  // The manager's group list holds plain pointers, and Selected calls through them, so the option
  // has to leave the list before it dies.
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPVOID COptionUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "Option") == 0) return this;
  return CButtonUI::GetInterface(n);
}

void COptionUI::SetManager(CPaintManagerUI* m, CControlUI* p, bool bInit) {
  CControlUI::SetManager(m, p, bInit);
  // Covers a group name set while there was no manager, as when a skin's attributes are applied
  // before the control is added to its parent: SetGroup could not register it then.
  if (bInit && !m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(LPCTSTR g) {
  CDuiString name = g ? g : "";
  // An unchanged name returns early, which keeps the option from being registered twice.
  if (m_sGroupName == name) return;
  // Leaving needs the old name, so this comes before the assignment.
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = name;
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
  // An option that is already selected clears the others in its new group, without notifying; for
  // an unselected one this call returns at once.
  Selected(m_bSelected, false);
}

// Sets the state and keeps a group down to one selected option. If A is selected and B gets true,
// B takes the state, A is called with false and sends its "selectchanged", then B sends its own.
// The nested calls go no deeper, since false skips the group loop.
void COptionUI::Selected(bool bSelected, bool bNotify) {
  // Setting the same state again is ignored, except for a selected option in a group: it goes on
  // to clear the others, and changed keeps it from notifying for itself.
  if (m_bSelected == bSelected && !(bSelected && !m_sGroupName.IsEmpty())) return;
  const bool changed = m_bSelected != bSelected;
  m_bSelected = bSelected;
  if (m_bSelected && m_pManager && !m_sGroupName.IsEmpty()) {
    if (std::vector<CControlUI*>* group = m_pManager->GetOptionGroup(m_sGroupName))
      for (CControlUI* c : *group)
        if (c != this) static_cast<COptionUI*>(c)->Selected(false, bNotify);
  }
  if (changed && bNotify && m_pManager) m_pManager->SendNotify(this, "selectchanged");
  Invalidate();
}

bool COptionUI::Activate() {
  // Calls CControlUI directly, because CButtonUI::Activate would send a "click" of its own, ahead
  // of the change of state.
  if (!CControlUI::Activate()) return false;
  // A click in a group selects and does not deselect; outside a group it toggles. The state is
  // settled before "click" is sent.
  if (!m_sGroupName.IsEmpty()) Selected(true);
  else Selected(!m_bSelected);
  if (m_pManager) m_pManager->SendNotify(this, "click");
  return true;
}

void COptionUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  // "group" and "selected" may come in either order, as SetGroup applies the selection again.
  // Neither notifies, so loading a skin raises no "selectchanged".
  if (strcmp(n, "group") == 0) SetGroup(v);
  else if (strcmp(n, "selected") == 0) Selected(ParseBool(v), false);
  else if (strcmp(n, "selectedimage") == 0) SetSelectedImage(v);
  else if (strcmp(n, "selectedtextcolor") == 0) SetSelectedTextColor(ParseColor(v));
  else if (strcmp(n, "selectedbkcolor") == 0) SetSelectedBkColor(ParseColor(v));
  else CButtonUI::SetAttribute(n, v);
}

void COptionUI::PaintBkColor(HDC hDC) {
  // Goes past CButtonUI to the base painter, so the selected colour wins over hot and pushed.
  if (m_bSelected && m_dwSelectedBkColor) {
    DWORD keep = m_dwBackColor;
    m_dwBackColor = m_dwSelectedBkColor;
    CControlUI::PaintBkColor(hDC);
    m_dwBackColor = keep;
    return;
  }
  CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (m_bSelected && m_pManager && m_pManager->DrawImage(hDC, m_rcItem, m_sSelectedImage)) return;
  CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
  // An option outside a group without a picture of its own is a check box: a square
  // before its text, ticked while selected.
  if (m_sGroupName.IsEmpty() && m_sSelectedImage.IsEmpty() && m_rcTextPadding.left >= 16) {
    const int h = m_rcItem.bottom - m_rcItem.top;
    // The box is 13 pixels square and starts 1 pixel in, ending at 14, which is why at least 16
    // pixels of left padding are required. In an item 20 high it begins (20 - 13) / 2 = 3 pixels
    // down.
    RECT box{m_rcItem.left + 1, m_rcItem.top + (h - 13) / 2, m_rcItem.left + 14, m_rcItem.top + (h - 13) / 2 + 13};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(hDC, &box, white);
    ::DeleteObject(white);
    // TextColorNow gives the frame and tick the disabled colour when the option is disabled.
    HPEN pen = ::CreatePen(PS_SOLID, 1, ToColorRef(TextColorNow()));
    // The old pen and brush are kept because a pen must be out of the device context before it is
    // deleted.
    HGDIOBJ old = ::SelectObject(hDC, pen);
    // The hollow brush lets Rectangle draw the frame alone and leaves the white fill as it is.
    HGDIOBJ oldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hDC, box.left, box.top, box.right, box.bottom);
    // The tick is drawn twice, the second time one pixel lower, to make its strokes thicker.
    if (m_bSelected) {
      ::MoveToEx(hDC, box.left + 3, box.top + 6, nullptr);
      ::LineTo(hDC, box.left + 5, box.top + 9);
      ::LineTo(hDC, box.left + 10, box.top + 3);
      ::MoveToEx(hDC, box.left + 3, box.top + 7, nullptr);
      ::LineTo(hDC, box.left + 5, box.top + 10);
      ::LineTo(hDC, box.left + 10, box.top + 4);
    }
    ::SelectObject(hDC, oldBrush);
    ::SelectObject(hDC, old);
    ::DeleteObject(pen);
  }
  if (m_bSelected && m_dwSelectedTextColor) {
    DWORD keep = m_dwTextColor;
    m_dwTextColor = m_dwSelectedTextColor;
    CLabelUI::PaintText(hDC);
    m_dwTextColor = keep;
    return;
  }
  CButtonUI::PaintText(hDC);
}

// ---- edit ------------------------------------------------------------------------------

CEditUI::CEditUI() { m_rcTextPadding = RECT{4, 2, 4, 2}; }

namespace {
// Ties a native edit window to its CEditUI: OpenEditWindow sets this property, and EditWindowProc
// reads it and removes it at the end.
constexpr char kEditOwnerProp[] = "DuiEditOwner";
}  // namespace

CEditUI::~CEditUI() {
  // The parent window may have destroyed its child already, hence the IsWindow test. Destroying it
  // here, while the object's members still exist, matters because EditWindowProc reaches them
  // through the property.
  if (m_hEdit && ::IsWindow(m_hEdit)) ::DestroyWindow(m_hEdit);
  m_hEdit = nullptr;
}

LPVOID CEditUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "Edit") == 0) return this;
  return CLabelUI::GetInterface(n);
}

CDuiString CEditUI::GetText() const {
  // While the edit window is open it holds the current text; m_sText catches up in
  // CloseEditWindow.
  if (m_hEdit && ::IsWindow(m_hEdit)) {
    char buf[1024] = {0};
    ::GetWindowTextA(m_hEdit, buf, sizeof buf);
    return buf;
  }
  return m_sText;
}

void CEditUI::SetText(LPCTSTR t) {
  m_sText = t ? t : "";
  // The open window has to get the new text too, or closing it would write the old text back over
  // m_sText.
  if (m_hEdit && ::IsWindow(m_hEdit)) ::SetWindowTextA(m_hEdit, m_sText);
  Invalidate();
}

void CEditUI::SetPos(RECT rc) {
  CLabelUI::SetPos(rc);
  if (m_hEdit && ::IsWindow(m_hEdit)) {
    RECT in{rc.left + m_rcTextPadding.left, rc.top + m_rcTextPadding.top, rc.right - m_rcTextPadding.right,
            rc.bottom - m_rcTextPadding.bottom};
    ::MoveWindow(m_hEdit, in.left, in.top, in.right - in.left, in.bottom - in.top, TRUE);
  }
}

void CEditUI::SetVisible(bool b) {
  CLabelUI::SetVisible(b);
  // The edit is a real child window and would stay on screen after its control is hidden.
  // IsVisible is asked instead of b because SetVisible and SetInternVisible both bear on the
  // result.
  if (!IsVisible()) CloseEditWindow();
}

void CEditUI::SetInternVisible(bool b) {
  CLabelUI::SetInternVisible(b);
  if (!IsVisible()) CloseEditWindow();
}

void CEditUI::OpenEditWindow() {
  // Calling this with the window already open does nothing, which DoEvent relies on. Read-only
  // edits get no window and go on being painted by PaintText.
  if (m_hEdit || !m_pManager || !m_pManager->GetPaintWindow() || m_bReadOnly) return;
  RECT in{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
          m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (m_bPasswordMode ? ES_PASSWORD : 0);
  m_hEdit = ::CreateWindowExA(0, "Edit", m_sText, style, in.left, in.top, in.right - in.left, in.bottom - in.top,
                              m_pManager->GetPaintWindow(), nullptr, nullptr, nullptr);
  if (!m_hEdit) return;
  ::SetPropA(m_hEdit, kEditOwnerProp, this);
  // The owner property is set before the procedure is swapped, as EditWindowProc looks it up for
  // each message. The former procedure is kept because it does the actual editing.
  m_pfnEditProc = (WNDPROC)::SetWindowLongPtrA(m_hEdit, GWLP_WNDPROC, (LONG_PTR)&CEditUI::EditWindowProc);
  if (HFONT f = m_pManager->GetFont(m_iFont)) ::SendMessageA(m_hEdit, WM_SETFONT, (WPARAM)f, TRUE);
  ::SendMessageA(m_hEdit, EM_LIMITTEXT, m_uMaxChar, 0);
  ::SendMessageA(m_hEdit, EM_SETSEL, 0, -1);
  ::SetFocus(m_hEdit);
}

// Enter and Tab end at the edit window in a plain window (no dialog manager looks at
// them): Enter tells the window's notifiers "return", Tab moves the focus on. Both are
// handed over by posting, since the focus leaving destroys this very edit window.
LRESULT CALLBACK CEditUI::EditWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CEditUI*>(::GetPropA(hWnd, kEditOwnerProp));
  WNDPROC base = self ? self->m_pfnEditProc : nullptr;
  // Without an owner or a former procedure there is nothing to forward to, so the system default
  // handles the message.
  if (!self || !base) return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_TAB) && self->m_pManager) {
    if (wParam == VK_RETURN) self->m_pManager->SendNotify(self, "return", 0, 0, true);
    else self->m_pManager->PostTabFocus((::GetKeyState(VK_SHIFT) & 0x8000) == 0);
    return 0;
  }
  // The key press also yields a character message; it is swallowed here, since a single-line edit
  // would answer it with a beep.
  if (uMsg == WM_CHAR && (wParam == '\r' || wParam == '\t')) return 0;
  // This is the last message a window gets, so the property and the procedure are undone here. The
  // local copy of base still carries the message on below.
  if (uMsg == WM_NCDESTROY) {
    ::RemovePropA(hWnd, kEditOwnerProp);
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)base);
  }
  return ::CallWindowProcA(base, hWnd, uMsg, wParam, lParam);
}

// Saves the text and destroys the window. m_hEdit is cleared before DestroyWindow because the loss
// of focus may lead back here through UIEVENT_KILLFOCUS; the nested call then returns at its first
// line.
void CEditUI::CloseEditWindow() {
  if (!m_hEdit) return;
  HWND h = m_hEdit;
  if (::IsWindow(h)) {
    char buf[1024] = {0};
    ::GetWindowTextA(h, buf, sizeof buf);
    m_sText = buf;
  }
  m_hEdit = nullptr;
  if (::IsWindow(h)) ::DestroyWindow(h);
  Invalidate();
}

void CEditUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      OpenEditWindow();
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      CloseEditWindow();
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) {
        // A click on an unfocused edit asks the manager for the focus, and UIEVENT_SETFOCUS opens
        // the window. If the edit has the focus but its window was closed, for instance by hiding,
        // it is opened directly.
        if (m_pManager && m_pManager->GetFocus() != this) m_pManager->SetFocus(this);
        else OpenEditWindow();
      }
      return;
    case UIEVENT_SETCURSOR:
      ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
      return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEENTER:
    // These mouse events end here and do not reach CLabelUI::DoEvent.
    case UIEVENT_MOUSELEAVE: return;
    default: CLabelUI::DoEvent(event);
  }
}

void CEditUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "password") == 0) SetPasswordMode(ParseBool(v));
  else if (strcmp(n, "readonly") == 0) SetReadOnly(ParseBool(v));
  else if (strcmp(n, "maxchar") == 0) SetMaxChar((UINT)atoi(v));
  else if (strcmp(n, "nativebkcolor") == 0) m_dwEditBkColor = ParseColor(v);
  else CLabelUI::SetAttribute(n, v);
}

void CEditUI::PaintText(HDC hDC) {
  if (m_hEdit) return;  // the edit window shows the text
  CDuiString text = m_sText;
  if (m_bPasswordMode) {
    CDuiString stars;
    // One star for each unit of GetLength, so the length shows but not the content.
    for (int i = 0; i < text.GetLength(); ++i) stars += '*';
    text = stars;
  }
  if (text.IsEmpty()) return;
  RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
          m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
  // Draws with DrawTextA and not DrawMarkupText, so braces typed by the user appear as typed.
  HFONT font = m_pManager ? m_pManager->GetFont(m_iFont) : nullptr;
  HGDIOBJ old = font ? ::SelectObject(hDC, font) : nullptr;
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ToColorRef(TextColorNow()));
  ::DrawTextA(hDC, text, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  if (old) ::SelectObject(hDC, old);
}

}  // namespace DuiLib
