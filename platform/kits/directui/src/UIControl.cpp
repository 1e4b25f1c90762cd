// The base control: attributes, position, visibility, events and its plain paint.
#include "directui/UIControl.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace DuiLib {

// Colours are held as ARGB. Six digits after '#' get full opacity, so "#FF8000" becomes
// 0xFFFF8000, while "#80FF8000" keeps its own alpha of 0x80. The 0x and decimal forms are taken as
// written, alpha included. Null or empty text gives 0, which FillArgb does not paint.
DWORD ParseColor(LPCTSTR v) {
  if (!v || !*v) return 0;
  while (*v == ' ') ++v;
  if (*v == '#') {
    ++v;
    char* end = nullptr;
    unsigned long c = strtoul(v, &end, 16);
    size_t n = (size_t)(end - v);
    if (n == 6) return 0xFF000000 | (DWORD)c;
    return (DWORD)c;
  }
  if (v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) return (DWORD)strtoul(v + 2, nullptr, 16);
  return (DWORD)strtoul(v, nullptr, 10);
}

// A skin's number past 32 bits is held at the nearest end rather than wrapped.
LONG Coord(long v) { return (LONG)std::clamp<long>(v, INT32_MIN, INT32_MAX); }

// Reads four numbers parted by commas or spaces, in the order left, top, right, bottom. The target
// is written only after all four were read, so on false the caller's rectangle is unchanged. Text
// after the fourth number is ignored.
bool ParseRect(LPCTSTR v, RECT* rc) {
  if (!v) return false;
  long n[4];
  char* end = nullptr;
  const char* p = v;
  for (int i = 0; i < 4; ++i) {
    n[i] = strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  *rc = RECT{Coord(n[0]), Coord(n[1]), Coord(n[2]), Coord(n[3])};
  return true;
}

// Works like ParseRect with two numbers, and also leaves the target alone on failure.
bool ParseSize(LPCTSTR v, SIZE* sz) {
  if (!v) return false;
  char* end = nullptr;
  long a = strtol(v, &end, 10);
  if (end == v) return false;
  while (*end == ',' || *end == ' ') ++end;
  const char* p = end;
  long b = strtol(p, &end, 10);
  if (end == p) return false;
  *sz = SIZE{Coord(a), Coord(b)};
  return true;
}

// Only "true", in any case, counts; "1", "yes" and null all give false.
bool ParseBool(LPCTSTR v) { return v && _stricmp(v, "true") == 0; }

// COLORREF has red in the lowest byte and no alpha, so 0xFFFF8000 turns into 0x000080FF.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

CControlUI::CControlUI() = default;

// The manager is told while m_sName and the other members still exist. The derived parts are
// already gone by now, so a virtual call made on this control from there reaches only the base
// versions.
CControlUI::~CControlUI() {
  if (m_pManager) {
    m_pManager->RemoveControlName(this);
    m_pManager->ReapObjects(this);
  }
}

void CControlUI::SetName(LPCTSTR pstrName) {
  // The old entry is removed while m_sName still holds the old name, and the new one is added only
  // after the change.
  if (m_pManager) m_pManager->RemoveControlName(this);
  m_sName = pstrName ? pstrName : "";
  if (m_pManager) m_pManager->AddControlName(this);
}

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && strcmp(pstrName, "Control") == 0) return this;
  return nullptr;
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  m_pManager = pManager;
  m_pParent = pParent;
  // A control without a parent gets its manager here but no Init.
  if (bInit && m_pParent) Init();
}

void CControlUI::SetText(LPCTSTR pstrText) {
  CDuiString t = pstrText ? pstrText : "";
  if (m_sText == t) return;
  m_sText = t;
  Invalidate();
}

void CControlUI::SetBkColor(DWORD c) {
  m_dwBackColor = c;
  Invalidate();
}
void CControlUI::SetBorderColor(DWORD c) {
  m_dwBorderColor = c;
  Invalidate();
}
void CControlUI::SetBorderSize(int n) {
  m_nBorderSize = n;
  Invalidate();
}
void CControlUI::SetBorderRound(SIZE s) {
  m_cxyBorderRound = s;
  Invalidate();
}
void CControlUI::SetBkImage(LPCTSTR p) {
  m_sBkImage = p ? p : "";
  Invalidate();
}

// The rectangle is never left inside out: a right edge of 5 with a left edge of 10 becomes 10, an
// empty width. Layouts depend on this when the padding is larger than the room.
void CControlUI::SetPos(RECT rc) {
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  // This marks the old place for repainting and the second call marks the new one; with only one
  // of them a moved control would leave traces or not appear.
  Invalidate();
  m_rcItem = rc;
  m_bUpdateNeeded = false;
  Invalidate();
}

void CControlUI::SetPadding(RECT rc) {
  m_rcPadding = rc;
  NeedParentUpdate();
}
void CControlUI::SetFixedXY(SIZE s) {
  m_cXY = s;
  NeedParentUpdate();
}
void CControlUI::SetFixedWidth(int cx) {
  // Negative sizes are ignored here and in the setters below, so the earlier value stays. 0 is
  // accepted and, for a fixed size, lets a column or row choose the size.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}
void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}
void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}
void CControlUI::SetFloat(bool b) {
  m_bFloat = b;
  NeedParentUpdate();
}

// The room on offer is ignored. A 0 in the result tells LayOut that this side is open.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

void CControlUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  // The effective state is taken before the flag changes, so a control already hidden by its
  // container asks for no new layout when only its own flag changes.
  bool was = IsVisible();
  m_bVisible = bVisible;
  if (m_bFocused) m_bFocused = false;
  // A hidden control must not keep the keyboard focus, so the manager drops it.
  if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  if (IsVisible() != was) NeedParentUpdate();
}

// Holds the state imposed by the container apart from m_bVisible, so the control's own choice
// survives. It asks for no layout itself.
void CControlUI::SetInternVisible(bool bVisible) {
  m_bInternVisible = bVisible;
  if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool b) {
  if (m_bEnabled == b) return;
  m_bEnabled = b;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  // The hit test reads pData as a POINT, so callers that set this flag must pass one, and Proc
  // receives the same pointer.
  if ((uFlags & UIFIND_HITTEST) && (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))))
    return nullptr;
  return Proc(this, pData);
}

void CControlUI::Invalidate() {
  if (!IsVisible() || !m_pManager) return;
  m_pManager->Invalidate(m_rcItem);
}

// A hidden control returns at once, which is why a change of visibility goes through
// NeedParentUpdate instead.
void CControlUI::NeedUpdate() {
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  // The manager is told here as well, because NeedUpdate above returns early for a hidden parent
  // or a hidden control without a parent.
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

void CControlUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SETFOCUS) {
    m_bFocused = true;
    Invalidate();
    // Focus events end here; passed on, they would mark the parents as focused too. Every other
    // event climbs from parent to parent and is dropped at the top.
    return;
  }
  if (event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = false;
    Invalidate();
    return;
  }
  if (m_pParent) m_pParent->DoEvent(event);
}

// Unknown names are ignored without an error, and values that ParseRect or ParseSize cannot read
// leave the old setting in place.
void CControlUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (!n || !v) return;
  RECT rc;
  SIZE sz;
  if (strcmp(n, "pos") == 0) {
    if (!ParseRect(v, &rc)) return;
    // The four numbers are edges, not a size: "10,20,110,50" gives the offset 10,20, a width of
    // 100 and a height of 30. The offset only matters for a floating control.
    SetFixedXY(SIZE{rc.left, rc.top});
    SetFixedWidth(rc.right - rc.left);
    SetFixedHeight(rc.bottom - rc.top);
    m_rcItem = rc;
  } else if (strcmp(n, "padding") == 0) {
    if (ParseRect(v, &rc)) SetPadding(rc);
  } else if (strcmp(n, "bkcolor") == 0 || strcmp(n, "bkcolor1") == 0) {
    SetBkColor(ParseColor(v));
  } else if (strcmp(n, "bordercolor") == 0) {
    SetBorderColor(ParseColor(v));
  } else if (strcmp(n, "focusbordercolor") == 0) {
    m_dwFocusBorderColor = ParseColor(v);
  } else if (strcmp(n, "bordersize") == 0) {
    SetBorderSize(atoi(v));
  } else if (strcmp(n, "borderround") == 0) {
    if (ParseSize(v, &sz)) SetBorderRound(sz);
  } else if (strcmp(n, "bkimage") == 0) {
    SetBkImage(v);
  } else if (strcmp(n, "width") == 0) {
    SetFixedWidth(atoi(v));
  } else if (strcmp(n, "height") == 0) {
    SetFixedHeight(atoi(v));
  } else if (strcmp(n, "minwidth") == 0) {
    SetMinWidth(atoi(v));
  } else if (strcmp(n, "minheight") == 0) {
    SetMinHeight(atoi(v));
  } else if (strcmp(n, "maxwidth") == 0) {
    SetMaxWidth(atoi(v));
  } else if (strcmp(n, "maxheight") == 0) {
    SetMaxHeight(atoi(v));
  } else if (strcmp(n, "name") == 0) {
    SetName(v);
  } else if (strcmp(n, "text") == 0) {
    SetText(v);
  } else if (strcmp(n, "tooltip") == 0) {
    SetToolTip(v);
  } else if (strcmp(n, "userdata") == 0) {
    SetUserData(v);
  } else if (strcmp(n, "enabled") == 0) {
    SetEnabled(ParseBool(v));
  } else if (strcmp(n, "mouse") == 0) {
    SetMouseEnabled(ParseBool(v));
  } else if (strcmp(n, "keyboard") == 0) {
    SetKeyboardEnabled(ParseBool(v));
  } else if (strcmp(n, "visible") == 0) {
    SetVisible(ParseBool(v));
  } else if (strcmp(n, "float") == 0) {
    SetFloat(ParseBool(v));
  } else if (strcmp(n, "style") == 0) {
    // The section is applied at this point in the list, so attributes written after the style
    // override it and those before it can be overwritten.
    ApplyAttributeSection(v);
  }
}

// Reads name="value" pairs, with either kind of quote. Reading stops at the first malformed pair,
// but the attributes before it stay applied. Null counts as an empty list.
CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
  const char* p = pstrList ? pstrList : "";
  while (*p) {
    while (*p == ' ') ++p;
    std::string name;
    while (*p && *p != '=' && *p != ' ') name += *p++;
    while (*p == ' ') ++p;
    if (*p != '=') break;
    ++p;
    while (*p == ' ') ++p;
    if (*p != '"' && *p != '\'') break;
    const char q = *p++;
    std::string value;
    // Only a backslash right before the quote in use is dropped, so "say \"hi\"" yields say "hi";
    // other backslashes, as in file paths, are kept.
    while (*p && *p != q) {
      // A backslash keeps a quote inside the value.
      if (*p == '\\' && p[1] == q) ++p;
      value += *p++;
    }
    if (*p != q) break;
    ++p;
    SetAttribute(name.c_str(), value.c_str());
  }
  return this;
}

void CControlUI::ApplyAttributeSection(LPCTSTR pstrSection) {
  const CDuiString& file = CPaintManagerUI::GetDefaultAttrFile();
  if (!pstrSection || !*pstrSection || file.IsEmpty()) return;
  char keys[4096] = {0};
  // A null key name makes Windows return all key names of the section, each ended by a zero byte,
  // so the loop steps by the length plus one.
  DWORD n = ::GetPrivateProfileStringA(pstrSection, nullptr, "", keys, sizeof keys, file);
  for (const char* k = keys; k < keys + n && *k; k += strlen(k) + 1) {
    // A style inside a style would recurse without end.
    if (strcmp(k, "style") == 0) continue;
    char value[512] = {0};
    ::GetPrivateProfileStringA(pstrSection, k, "", value, sizeof value, file);
    if (!value[0]) continue;
    SetAttribute(k, value);
  }
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  if (!::IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  // The order is the stacking order: each step paints over the one before, so the border ends up
  // on top.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
}

namespace {
void FillArgb(HDC hDC, const RECT& rc, DWORD argb, SIZE round) {
  // Alpha only decides whether to paint at all. GDI brushes know no transparency, so 0x80 fills as
  // solidly as 0xFF.
  if ((argb >> 24) == 0) return;
  HBRUSH b = ::CreateSolidBrush(ToColorRef(argb));
  if (round.cx > 0 || round.cy > 0) {
    HGDIOBJ oldBrush = ::SelectObject(hDC, b);
    // RoundRect draws its outline with the current pen, so a pen of the fill colour keeps a
    // foreign outline away. Both objects are selected out again before they are deleted, as GDI
    // requires.
    HPEN pen = ::CreatePen(PS_SOLID, 1, ToColorRef(argb));
    HGDIOBJ oldPen = ::SelectObject(hDC, pen);
    ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, round.cx, round.cy);
    ::SelectObject(hDC, oldPen);
    ::SelectObject(hDC, oldBrush);
    ::DeleteObject(pen);
  } else {
    ::FillRect(hDC, &rc, b);
  }
  ::DeleteObject(b);
}
}  // namespace

void CControlUI::PaintBkImage(HDC hDC) {
  if (!m_sBkImage.IsEmpty() && m_pManager) m_pManager->DrawImage(hDC, m_rcItem, m_sBkImage);
}

void CControlUI::PaintBkColor(HDC hDC) { FillArgb(hDC, m_rcItem, m_dwBackColor, m_cxyBorderRound); }

void CControlUI::PaintBorder(HDC hDC) {
  // A focus colour of 0 means none is set, and the focused control keeps its normal border.
  DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (m_nBorderSize <= 0 || (color >> 24) == 0) return;
  HPEN pen = ::CreatePen(PS_SOLID, m_nBorderSize, ToColorRef(color));
  HGDIOBJ oldPen = ::SelectObject(hDC, pen);
  // The empty brush keeps the shape from filling over what was painted before. It is a stock
  // object, so unlike the pen it is not deleted.
  HGDIOBJ oldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
  if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
    ::RoundRect(hDC, m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom, m_cxyBorderRound.cx,
                m_cxyBorderRound.cy);
  else
    ::Rectangle(hDC, m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom);
  ::SelectObject(hDC, oldBrush);
  ::SelectObject(hDC, oldPen);
  ::DeleteObject(pen);
}

}  // namespace DuiLib
