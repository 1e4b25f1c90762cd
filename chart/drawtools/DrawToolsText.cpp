// The note tool and its editor in place.
#include <algorithm>
#include <cstring>

#include "DrawLEdit.h"
#include "DrawTools.h"
#include "KqBaseDC.h"
#include "KqMinuteFigure.h"
#include "KqView.h"
#include "PublicData.h"

// Draws a text note on a chart and lets the user type into it in place. OpenEditor puts an edit
// control over the note. Enter, Esc, loss of focus or a button press outside the box runs Commit,
// which hides the control and hands its text to TakeText, and that stores it and resizes the box
// through MoveTo. The tool creates, owns and deletes the editor, which holds only a back pointer
// to it. g_bNotOpenKeyboard is raised when the editor opens and lowered when it closes.
int g_bNotOpenKeyboard = 0;

namespace {

constexpr char kPrompt[] = "请输入文本";
constexpr UINT kEditorId = 101;
constexpr int kBoxPadding = 16;

// Keys that never open the editor: Tab, Esc, the paging, arrow and editing keys, F1-F24.
bool IgnoredKey(UINT key) { return key == 9 || key == 27 || (key >= 33 && key <= 47) || (key >= 112 && key <= 135); }

}  // namespace

// ---- the editor -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDrawLEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CDrawLEdit::Commit() {
  // A hidden editor has already been committed, so a loss of focus after Enter does not deliver
  // the text a second time.
  if (!IsWindowVisible()) return;
  CString text;
  GetWindowText(text);
  ShowWindow(SW_HIDE);
  // The flag goes down with the editor, not with the next key the frame sees.
  g_bNotOpenKeyboard = 0;
  if (m_pOwner != nullptr) m_pOwner->TakeText(text);
}

void CDrawLEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Esc keeps the typed text just as Enter does; there is no cancel. Neither key reaches CEdit.
  if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
    Commit();
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CDrawLEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  Commit();
}

BOOL CDrawLEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    const UINT key = (UINT)msg->wParam;
    const bool modified = ::GetKeyState(VK_CONTROL) != 0 || ::GetKeyState(VK_SHIFT) != 0 || ::GetKeyState(VK_TAB) != 0;
    const bool multiline = (GetStyle() & ES_MULTILINE) != 0;
    // TranslateMessage turns the key press into the WM_CHAR that OnChar waits for, so Enter and
    // Esc still commit by this route. OpenEditor creates the control without ES_MULTILINE, so Esc
    // is caught here too.
    if (key == VK_RETURN || key == VK_DELETE || (key == VK_ESCAPE && !multiline) || modified) {
      // Past the frame's accelerators: the editor's own keys stay its own.
      ::TranslateMessage(msg);
      ::DispatchMessage(msg);
      return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

// ---- the tool -------------------------------------------------------------------------------

CDrawLText::CDrawLText(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {
  // The prompt is ordinary note text; OpenEditor recognises it by comparison and then starts with
  // an empty field.
  SetText(kPrompt);
  LoadDefaults("Text");
}

CDrawLText::~CDrawLText() {
  if (m_pEdit != nullptr) {
    // Cut the back pointer first: destroying the window can take the focus away and run Commit,
    // which must not call into a half-destroyed tool.
    m_pEdit->m_pOwner = nullptr;
    if (::IsWindow(m_pEdit->GetSafeHwnd())) {
      // With the window going away here, Commit may not get to lower the flag, so it is lowered by
      // hand.
      if (m_pEdit->IsWindowVisible()) g_bNotOpenKeyboard = 0;
      m_pEdit->DestroyWindow();
    }
    delete m_pEdit;
  }
}

void CDrawLText::DrawContent(CDC* dc) {
  CString text = GetTextString();
  text.Trim();
  text = text.IsEmpty() ? CString(" ") : " " + text;
  const CMathBreakLine line = GetHandleLine(1);
  CPoint at = m_rect.TopLeft();
  if (!line.IsLineEmpty()) {
    const CRect& p = line.GetPoints();
    // The handle line may run from right to left; the text starts at whichever end has the smaller
    // x.
    at = p.left <= p.right ? p.TopLeft() : p.BottomRight();
  }
  const COLORREF old = dc->SetTextColor(m_logPen.lopnColor);
  dc->TextOut(at.x, at.y + 1, text);
  dc->SetTextColor(old);
}

void CDrawLText::DrawOutline(CDC* dc) { DrawBoxSides(dc); }

void CDrawLText::Draw(CKqBaseDC* dc, CRect& clip) {
  if (m_pFigure == nullptr || dc == nullptr) return;
  m_rect = AnchorRect(false);
  if (!Intersects(clip)) return;
  CFont* font = ChartFont();
  CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
  const CSize size = dc->GetTextExtent(GetTextString());
  // The box follows the measured text: left 100 and a text 80 wide give right = 100 + 80 + 16 =
  // 196. This is why the note has no resizing of its own.
  m_rect = CRect(m_rect.left, m_rect.top, m_rect.left + size.cx + kBoxPadding, m_rect.top + size.cy);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  DrawWithPen(dc, clip);
  dc->SetBkMode(oldMode);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}

// Invalidates the old box and then the new one, so that both areas are repainted. m_drPosition is
// updated along with m_rect because Draw replaces m_rect with the result of AnchorRect. Returns 0
// if nothing moved or the view or figure is null.
int CDrawLText::MoveTo(const CRect& rect, CKqView* view) {
  if (rect == m_rect || view == nullptr || m_pFigure == nullptr) return 0;
  m_rcInvalid = m_rect;
  view->InvalObject(this);
  m_drPosition = m_pFigure->DocToValue(rect, nullptr);
  m_rect = rect;
  m_rcInvalid = rect;
  view->InvalObject(this);
  return 1;
}

int CDrawLText::HitTest(CPoint point, CKqView* view, int select, UINT flags) {
  CRect box = m_rect;
  box.NormalizeRect();
  if (box.PtInRect(point)) {
    // MoveHandleTo refuses to move while m_nLastMouseX is -1, so the point must be recorded before
    // a drag. The result -1 stands for the body of the note.
    m_nLastMouseX = point.x;
    m_nLastMouseY = point.y;
    return -1;
  }
  if ((flags & (MK_LBUTTON | MK_RBUTTON)) != 0 && m_pEdit != nullptr && ::IsWindow(m_pEdit->GetSafeHwnd()))
    m_pEdit->Commit();
  return CDrawLine::HitTest(point, view, select, flags);
}

int CDrawLText::OnChar(UINT key, UINT, UINT, CKqView* view) {
  if (m_pFigure == nullptr) return 0;
  // Arrow keys shift the note by m_nKeyStep. Other keys go to OpenEditor, and the key counts as
  // handled even if that refuses it.
  if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
    CRect r = m_rect;
    const int s = m_nKeyStep;
    r.OffsetRect(key == VK_LEFT ? -s : key == VK_RIGHT ? s : 0, key == VK_UP ? -s : key == VK_DOWN ? s : 0);
    MoveTo(r, view);
    return 1;
  }
  OpenEditor(key, view);
  return 1;
}

int CDrawLText::OpenEditor(UINT key, CKqView* view) {
  if (IgnoredKey(key) || view == nullptr) return 0;
  CWnd* host = view->GetSelfWnd();
  if (host == nullptr || !::IsWindow(host->GetSafeHwnd())) return 0;
  CClientDC dc(host);
  CFont* font = ChartFont();
  CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
  const CSize space = dc.GetTextExtent(" ", 1);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  const CString stored = GetTextString();
  // Widest of three: with a blank 6 wide, 5 stored characters and a box of 90, the choice is
  // between 30, 108 and 90, so the field gets 108.
  const int width = std::max({stored.GetLength() * space.cx, 18 * (int)space.cx, (int)(m_rect.right - m_rect.left)});
  CRect edit(m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + space.cy);
  if (m_pEdit == nullptr) m_pEdit = new CDrawLEdit(this);
  // The window is made once and then reused. If Create fails, the object stays without a window
  // and the next call tries again.
  if (!::IsWindow(m_pEdit->GetSafeHwnd())) {
    if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, edit, host, kEditorId)) return 0;
    if (font != nullptr) m_pEdit->SetFont(font);
  }
  m_pEdit->ShowWindow(SW_SHOW);
  // The rectangle was built in the coordinates of m_rect; the child window needs client
  // coordinates.
  view->DocToClient(edit);
  m_pEdit->MoveWindow(&edit);
  // Key 1 leaves whatever the editor already contains; other keys load the stored text.
  if (key != 1) m_pEdit->SetWindowText(stored.CompareNoCase(kPrompt) == 0 ? CString() : stored);
  m_pEdit->SetFocus();
  // The first call takes the caret to the end, the second drops the selection, so typing appends
  // instead of replacing the text.
  m_pEdit->SetSel(0, -1);
  m_pEdit->SetSel(-1, -1);
  g_bNotOpenKeyboard = 1;
  return 1;
}

void CDrawLText::TakeText(const CString& text) {
  // Clearing the field does not erase the note; the previous text stays.
  if (text.IsEmpty()) return;
  SetText(text);
  CKqView* view = GetObjectView();
  CWnd* host = view != nullptr ? view->GetSelfWnd() : nullptr;
  CSize size(0, 0);
  if (host != nullptr && ::IsWindow(host->GetSafeHwnd())) {
    CClientDC dc(host);
    CFont* font = ChartFont();
    CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
    // Measured with the leading blank that DrawContent puts before the text. If the view is null,
    // MoveTo returns 0 and the box keeps its old size.
    size = dc.GetTextExtent(" " + GetTextString());
    if (oldFont != nullptr) dc.SelectObject(oldFont);
  }
  const CPoint p1 = m_rect.TopLeft();
  MoveTo(CRect(p1.x, p1.y, p1.x + size.cx + kBoxPadding, p1.y + size.cy), view);
}

void CDrawLText::MoveDraw(CDC* dc, int penStyle, int flag) {
  if (m_pFigure == nullptr || dc == nullptr) return;
  LOGPEN lp = m_logPen;
  // Style 5 means the note's own pen style is kept.
  if (penStyle != 5) lp.lopnStyle = (UINT)penStyle;
  XorDrawContent(dc, lp);
  if (flag && m_pFigure->IsSelected(this)) {
    CRect all = m_rect;
    DrawTracker(dc, selected, all);
  }
}

HCURSOR CDrawLText::GetHandleCursor(int handle) {
  if ((handle >= 1 && handle <= 8) || handle < 0) return ::LoadCursor(nullptr, IDC_SIZEALL);
  return nullptr;
}

void CDrawLText::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT) {
  if (m_pFigure == nullptr || m_nLastMouseX == -1 || handle == 0 || handle > 8) return;
  // Handles 1 to 8 and the body all move the whole note, hence the fixed -1.
  MoveTo(MovedRect(-1, point), view);
}

void CDrawLText::OnOpen(int, CKqView* view) { OpenProperty(view, true, nullptr, m_szText); }
