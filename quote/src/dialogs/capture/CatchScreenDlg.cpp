// The screen capture tool: the frozen screen, the selection and its tracker, the tip and
// the information box, and the picture of the selection between its bands.
#include "dialogs/capture/CatchScreenDlg.h"

#include "dialogs/capture/capture_res.h"

namespace {

const char kTipIdle[] = "\r\n ·按下鼠标左键不放选择截取\r\n 范围\r\n\r\n ·按ESC键或鼠标右键退出";
const char kTipDrawing[] = "\r\n ·松开鼠标左键确定截取范围\r\n\r\n ·按ESC键退出";
const char kTipSelected[] =
    "\r\n ·用鼠标左键调整截取范围的\r\n 大小和位置\r\n\r\n·截取范围内双击鼠标左键保存\r\n 图像，结束操作\r\n\r\n·点击鼠标右键重新选择";

constexpr int kBandStep = 25;  // pixels of band per line of title or source text
// Measured from the screen's right edge to the tip's left edge: on a screen 1920 wide the tip
// jumps to x = 1740.
constexpr int kTipRightMargin = 180;

// A band tall enough for the text at one line per width of the picture.
int BandHeight(const CString& text, int width) { return (text.GetLength() / width + 1) * kBandStep; }

}  // namespace

// ---- the tracker --------------------------------------------------------------------------

void CCatchScreenDlg::CTrack::Draw(CDC* pDC) const {
  // Works on a normalised copy, since m_rect may be inverted while a drag goes up or to the left.
  CRect r = m_rect;
  r.NormalizeRect();
  HDC dc = pDC->GetSafeHdc();
  HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = ::SelectObject(dc, white);
  // With the hollow brush Rectangle draws only its outline; a filled one would combine the whole
  // selection with the brush as well.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  // A white pen in XOR mode inverts the pixels under it, so the frame shows on any background, and
  // drawing it a second time takes it away again.
  const int oldRop = ::SetROP2(dc, R2_XORPEN);
  auto frame = [&] { ::Rectangle(dc, r.left, r.top, r.right, r.bottom); };
  frame();
  if (m_nStyle & resizeInside) {
    const UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1u << i))) continue;
      CRect h;
      GetHandleRect(i, &h);
      pDC->FillSolidRect(&h, RGB(0, 0, 0));
      // The frame is drawn once before the loop and once per handle. CRectTracker shows 4, 6 or 8
      // handles depending on the size, so the total is odd and the frame stays visible. A change
      // to the number of draws must keep it odd.
      frame();
    }
  }
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(white);
}

// The window draws the tracker itself on every paint; a move only has it repaint and tell
// it where the mouse is, so the information box follows.
void CCatchScreenDlg::CTrack::DrawTrackerRect(LPCRECT, CWnd*, CDC*, CWnd* pWnd) {
  // Called by CRectTracker during Track. The cast holds because OnLButtonDown passes the dialog
  // itself as the window.
  auto* dlg = static_cast<CCatchScreenDlg*>(pWnd);
  dlg->PaintWindow();
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(dlg->m_hWnd, &p);
  // Track's own loop swallows the mouse messages, so the move is sent on by hand. m_bDrawing is
  // false during an adjustment, so OnMouseMove does not restart the selection from m_ptStart.
  dlg->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

// ---- the tip --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCatchScreenDlg::CMyEdit, CEdit)
ON_WM_CREATE()
ON_WM_MOUSEMOVE()
ON_WM_SETFOCUS()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int CCatchScreenDlg::CMyEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CEdit::OnCreate(lpCreateStruct); }

// Every mouse move over the tip sends it to the side the flag names and flips the flag; where it
// currently stands is not consulted. The window rectangle is needed only for its size.
void CCatchScreenDlg::CMyEdit::OnMouseMove(UINT nFlags, CPoint point) {
  CRect r;
  GetWindowRect(&r);
  const int x = m_bJumpLeft ? 10 : ::GetSystemMetrics(SM_CXSCREEN) - kTipRightMargin;
  m_bJumpLeft = !m_bJumpLeft;
  MoveWindow(x, 10, r.Width(), r.Height());
  CEdit::OnMouseMove(nFlags, point);
}

void CCatchScreenDlg::CMyEdit::OnSetFocus(CWnd* pOldWnd) {
  // The base handler comes first because the edit control makes its caret on gaining focus; only
  // then is there one to hide.
  CEdit::OnSetFocus(pOldWnd);
  ::HideCaret(m_hWnd);
}

HBRUSH CCatchScreenDlg::CMyEdit::CtlColor(CDC* pDC, UINT) {
  pDC->SetBkMode(TRANSPARENT);
  // The hollow brush leaves the paper from OnEraseBkgnd visible behind the text.
  return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

BOOL CCatchScreenDlg::CMyEdit::OnEraseBkgnd(CDC* pDC) {
  CBitmap paper;
  if (!paper.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_CATCH_TIP))))
    return CEdit::OnEraseBkgnd(pDC);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap* old = mem.SelectObject(&paper);
  pDC->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  // The paper has to leave the DC before its CBitmap deletes it at the end of the function. It is
  // loaded anew for each erase.
  mem.SelectObject(old);
  return TRUE;
}

// ---- the dialog -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCatchScreenDlg, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CCatchScreenDlg, CZetBaseDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_QUERYDRAGICON, &CCatchScreenDlg::OnQueryDragIcon)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CCatchScreenDlg::CCatchScreenDlg(CWnd* pParent) : CZetBaseDialog(IDD_CATCH_SCREEN, pParent) {
  // The size must be known before the capture, because CopyScreenToBitmap clips to these members.
  m_nScreenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  m_nScreenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  CRect whole(0, 0, m_nScreenWidth, m_nScreenHeight);
  // Taken here, before the dialog has a window, so the tool is not in its own picture. Title and
  // source are still empty, so no text is drawn into it, and the screen starts at row 0, which
  // lets screen coordinates address the picture directly.
  if (HBITMAP shot = CopyScreenToBitmap(whole, FALSE)) {
    m_pScreenBitmap = new CBitmap;
    m_pScreenBitmap->Attach(shot);
  }
  m_tracker.m_nStyle = CRectTracker::solidLine | CRectTracker::resizeInside;
  // An empty rectangle at -1 stands for no selection; hit tests on it find nothing. OnCancel and
  // OnRButtonDown go back to the same value.
  m_tracker.m_rect.SetRect(-1, -1, -1, -1);
  m_hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CATCH_CURSOR));
  // Only creates the region object that PaintWindow needs; its size is replaced on every call
  // there.
  m_rgnInvalid.CreateRectRgn(0, 0, 50, 50);
}

CCatchScreenDlg::~CCatchScreenDlg() {
  delete m_pScreenBitmap;
  // When the clipboard refused the picture, m_hCaptured is this same handle, so it is valid only
  // as long as the dialog object lives.
  if (m_hOwnCapture) ::DeleteObject(m_hOwnCapture);
}

void CCatchScreenDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_CATCH_TIP, m_tipEdit);
  Zet_DDX_Control(pDX, IDC_CATCH_TITLE, m_editTitle);
  Zet_DDX_Control(pDX, IDC_CATCH_SOURCE, m_editSource);
  Zet_DDX_Control(pDX, IDC_CATCH_HINT, m_staticHint);
  Zet_DDX_Control(pDX, IDC_CATCH_SAVE, m_btnSave);
}

BOOL CCatchScreenDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_nScreenWidth, m_nScreenHeight, SWP_SHOWWINDOW);
  CRect tip;
  m_tipEdit.GetWindowRect(&tip);
  m_tipEdit.MoveWindow(10, 10, tip.Width(), tip.Height());
  DrawTip();
  m_editTitle.SetWindowText(m_strTitle);
  m_editSource.SetWindowText(m_strSource);
  m_editTitle.ShowWindow(SW_HIDE);
  m_editSource.ShowWindow(SW_HIDE);
  m_staticHint.ShowWindow(SW_HIDE);
  m_btnSave.ShowWindow(SW_HIDE);
  return TRUE;
}

// Enter does nothing: only a double click in the selection ends with a picture.
void CCatchScreenDlg::OnOK() {}

// Cancels in two stages: the first call drops the selection and keeps the tool open, and a call
// without a selection closes it.
void CCatchScreenDlg::OnCancel() {
  if (!m_bHaveSelection) {
    CZetBaseDialog::OnCancel();
    return;
  }
  m_bHaveSelection = false;
  m_bDrawing = false;
  m_tracker.m_rect.SetRect(-1, -1, -1, -1);
  PaintWindow();
  DrawTip();
}

HBITMAP CCatchScreenDlg::CopyScreenToBitmap(LPRECT lpRect, BOOL bSave) {
  CRect r(lpRect);
  // An inverted rectangle counts as empty too, so callers have to normalise first.
  if (r.IsRectEmpty()) return nullptr;
  r.left = std::max<int>(r.left, 0);
  r.top = std::max<int>(r.top, 0);
  r.right = std::min<int>(r.right, m_nScreenWidth);
  r.bottom = std::min<int>(r.bottom, m_nScreenHeight);
  // Clipping can empty an area that lies wholly off the screen: 2000 to 2100 on a 1920 screen
  // becomes 2000 to 1920. It also guarantees a width above zero for the division in BandHeight.
  if (r.IsRectEmpty()) return nullptr;
  const int w = r.Width(), h = r.Height();
  // An empty text still gets one step. A 40-byte title over a picture 300 wide gives 40 / 300 + 1
  // = 1 step, 25 pixels.
  const int title = BandHeight(m_strTitle, w), source = BandHeight(m_strSource, w);
  const int height = h + title + source;

  HDC screen = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, height);
  HGDIOBJ old = ::SelectObject(mem, bmp);
  if (bSave && m_pScreenBitmap) {
    // From top to bottom come the title band, the h rows of the selection and the source band.
    // With h = 200 and two bands of 25 the height is 250 and the lower band starts at 225.
    RECT top{0, 0, w, title}, bottom{0, height - source, w, height};
    ::FillRect(mem, &top, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    HDC frozen = ::CreateCompatibleDC(screen);
    HGDIOBJ oldFrozen = ::SelectObject(frozen, m_pScreenBitmap->GetSafeHandle());
    ::BitBlt(mem, 0, title, w, h, frozen, r.left, r.top, SRCCOPY);
    ::SelectObject(frozen, oldFrozen);
    ::DeleteDC(frozen);
    ::FillRect(mem, &bottom, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  } else {
    ::BitBlt(mem, 0, 0, w, height, screen, r.left, r.top, SRCCOPY);
  }
  if (!m_strTitle.IsEmpty() || !m_strSource.IsEmpty()) {
    ::SetBkMode(mem, TRANSPARENT);
    ::SetTextColor(mem, RGB(0, 0, 0));
    RECT top{0, 0, w, title}, bottom{0, height - source, w, height};
    ::DrawTextA(mem, m_strTitle, -1, &top, DT_LEFT | DT_TOP | DT_SINGLELINE);
    ::DrawTextA(mem, m_strSource, -1, &bottom, DT_LEFT | DT_TOP | DT_SINGLELINE);
  }
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteDC(screen);
  if (bSave) {
    // The clipboard takes the picture; one it refuses stays the dialog's to free.
    bool taken = false;
    // The bitmap was selected out of its DC above; the clipboard must not be given one that is
    // still selected.
    if (::OpenClipboard(m_hWnd)) {
      ::EmptyClipboard();
      // On success the system owns the bitmap and it must not be deleted here.
      taken = ::SetClipboardData(CF_BITMAP, bmp) != nullptr;
      ::CloseClipboard();
    }
    if (!taken) {
      // Only the latest refused picture is kept, so an earlier one is freed first.
      if (m_hOwnCapture) ::DeleteObject(m_hOwnCapture);
      m_hOwnCapture = bmp;
    }
  }
  // Without bSave the bitmap belongs to the caller, as in the constructor, which attaches it to
  // m_pScreenBitmap.
  return bmp;
}

// Keeps 3 pixels off the cursor. A 100 by 90 box at (500,300) spans 503 to 603 and 207 to 297.
// With the cursor at x = 1900 on a 1920 screen it moves 106 left, to 1797 to 1897; at y = 50 it
// moves 96 down, to 53 to 143.
CRect CCatchScreenDlg::InfoBoxRect(CPoint cursor, CSize box, int screenWidth) {
  CRect r(cursor.x + 3, cursor.y - 3 - box.cy, cursor.x + 3 + box.cx, cursor.y - 3);
  if (r.right > screenWidth) r.OffsetRect(-(box.cx + 6), 0);
  if (r.top < 0) r.OffsetRect(0, box.cy + 6);
  return r;
}

void CCatchScreenDlg::DrawMessage(CDC* pDC) {
  CFont font;
  // The size is in tenths of a point, so 90 is 9 points.
  font.CreatePointFont(90, "宋体");
  CFont* oldFont = pDC->SelectObject(&font);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  // The box is as wide as a padded label and six text lines high, one for each entry of lines
  // below.
  const CSize box(pDC->GetTextExtent(CString("顶点位置  ")).cx, line * 6);
  POINT cursor;
  ::GetCursorPos(&cursor);
  CRect r = InfoBoxRect(CPoint(cursor.x, cursor.y), box, m_nScreenWidth);
  // The window covers the screen from its corner: screen and client points are one.
  CBrush white(RGB(255, 255, 255));
  CBrush* oldBrush = pDC->SelectObject(&white);
  pDC->Rectangle(&r);
  pDC->SelectObject(oldBrush);
  CRect sel = m_tracker.m_rect;
  CString lines[6];
  lines[0] = " 顶点位置 ";
  lines[1].Format(" (%d,%d)", sel.left, sel.top);
  lines[2] = " 矩形大小 ";
  lines[3].Format(" (%d,%d)", sel.Width(), sel.Height());
  lines[4] = " 光标坐标 ";
  lines[5].Format(" (%d,%d)", cursor.x, cursor.y);
  pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = pDC->SetTextColor(RGB(147, 147, 147));
  for (int i = 0; i < 6; ++i) pDC->TextOut(r.left, r.top + i * line, lines[i]);
  pDC->SetTextColor(oldColor);
  // The font must be out of the DC before the local CFont is destroyed.
  pDC->SelectObject(oldFont);
}

// Picks the text from two flags: neither set is idle, both set is a drag in progress, and a
// selection alone is ready to adjust. A button pressed but not yet moved (drawing without a
// selection) matches none of the three.
void CCatchScreenDlg::DrawTip() {
  const char* text = "";
  if (!m_bDrawing && !m_bHaveSelection) text = kTipIdle;
  else if (m_bDrawing && m_bHaveSelection) text = kTipDrawing;
  else if (m_bHaveSelection) text = kTipSelected;
  if (!::IsWindow(m_tipEdit.m_hWnd)) return;
  CString now;
  m_tipEdit.GetWindowText(now);
  // This runs on every mouse move, so the text is set only when it differs, which spares the tip
  // needless repaints.
  if (now != text) m_tipEdit.SetWindowText(text);
  m_tipEdit.ShowWindow(m_bLButtonDown ? SW_HIDE : SW_SHOW);
}

void CCatchScreenDlg::PaintWindow() {
  CRect all;
  GetWindowRect(&all);
  ScreenToClient(&all);
  m_rgnInvalid.SetRectRgn(&all);
  if (!m_bLButtonDown && ::IsWindow(m_tipEdit.m_hWnd)) {
    CRect tip;
    m_tipEdit.GetWindowRect(&tip);
    ScreenToClient(&tip);
    CRgn tipRgn;
    tipRgn.CreateRectRgnIndirect(&tip);
    // The visible tip is cut out of the region so it does not flicker at each repaint. While the
    // button is down the tip is hidden, and its place has to be repainted as well.
    m_rgnInvalid.CombineRgn(&m_rgnInvalid, &tipRgn, RGN_DIFF);
  }
  // Erasing is required: OnEraseBkgnd lays the frozen picture over the old frame and information
  // box, which would otherwise stay on the screen.
  InvalidateRgn(&m_rgnInvalid, TRUE);
}

BOOL CCatchScreenDlg::OnEraseBkgnd(CDC* pDC) {
  if (!m_pScreenBitmap) return CZetBaseDialog::OnEraseBkgnd(pDC);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap* old = mem.SelectObject(m_pScreenBitmap);
  pDC->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
  return TRUE;
}

void CCatchScreenDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HICON icon = GetIcon(FALSE);
    const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
    if (icon) dc.DrawIcon((client.Width() - cx + 1) / 2, (client.Height() - cy + 1) / 2, icon);
    return;
  }
  {
    CPaintDC dc(this);
    // The box goes first, so that the tracker's inverted frame still shows where the two overlap.
    if (m_bLButtonDown && m_bHaveSelection) DrawMessage(&dc);
    if (m_bHaveSelection) m_tracker.Draw(&dc);
  }
  // Comes after the block above, so the first CPaintDC has ended its painting before the base
  // class begins its own.
  CZetBaseDialog::OnPaint();
}

BOOL CCatchScreenDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Over the selection or its handles the tracker chooses the cursor; everywhere else the tool's
  // own is shown.
  if (pWnd == this && m_tracker.SetCursor(this, nHitTest)) return TRUE;
  (void)message;
  ::SetCursor(m_hCursor);
  return TRUE;
}

LRESULT CCatchScreenDlg::OnQueryDragIcon(WPARAM, LPARAM) { return (LRESULT)GetIcon(FALSE); }

void CCatchScreenDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDrawing) {
    // The corners are stored as dragged, so right may be less than left. The selection exists from
    // the first move, not from the press.
    m_tracker.m_rect.SetRect(m_ptStart.x + 1, m_ptStart.y + 1, point.x, point.y);
    m_bHaveSelection = true;
    PaintWindow();
  }
  DrawTip();
  CZetBaseDialog::OnMouseMove(nFlags, point);
}

void CCatchScreenDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // Set before the repaint and DrawTip, both of which read it: the tip disappears and its area is
  // redrawn.
  m_bLButtonDown = true;
  const int hit = m_tracker.HitTest(point);
  PaintWindow();
  DrawTip();
  if (hit >= 0 && m_bHaveSelection) {
    // Runs its own message loop until the button is released; TRUE lets the user drag an edge past
    // the opposite one.
    m_tracker.Track(this, point, TRUE);
    // Track has consumed the real button release, so the handler is called directly to clear the
    // flags and bring the tip back.
    OnLButtonUp(nFlags, point);
    PaintWindow();
  } else if (hit < 0 && !m_bHaveSelection) {
    m_ptStart = point;
    m_bDrawing = true;
  }
  CZetBaseDialog::OnLButtonDown(nFlags, point);
}

void CCatchScreenDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  m_bLButtonDown = false;
  m_bDrawing = false;
  PaintWindow();
  DrawTip();
  CZetBaseDialog::OnLButtonUp(nFlags, point);
}

void CCatchScreenDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // Only the inside of the selection counts; a double click on a handle or outside goes to the
  // base class.
  if (m_tracker.HitTest(point) == CRectTracker::hitMiddle) {
    // A selection dragged up or to the left has its corners the other way round.
    CRect area = m_tracker.m_rect;
    area.NormalizeRect();
    m_hCaptured = CopyScreenToBitmap(&area, TRUE);
    EndDialog(IDOK);
    return;
  }
  CZetBaseDialog::OnLButtonDblClk(nFlags, point);
}

void CCatchScreenDlg::OnRButtonDown(UINT nFlags, CPoint point) {
  // Resets the same state as OnCancel but never closes the tool itself.
  if (m_bHaveSelection) {
    m_bHaveSelection = false;
    m_bDrawing = false;
    m_tracker.m_rect.SetRect(-1, -1, -1, -1);
    PaintWindow();
    DrawTip();
  }
  CZetBaseDialog::OnRButtonDown(nFlags, point);
}
