/*
 * Scrolls news, stocks and bulletins through a window that is docked in a parent or floats on its
 * own, as one line or as a column. LoadItems gathers the items, RecalcLayout measures them and
 * draws them into an off-screen strip, and the timer's Tick moves an offset and copies the strip
 * to the window. Network answers come in through OnCommNotify, which reloads the items or redraws
 * changed quote cells in the strip. Settings, font, images and the list of live tickers are shared
 * by all tickers. LoadItems alone changes nothing on screen: RecalcLayout has to follow it, and
 * that needs a window.
 */
#include "info/ticker/ScollNewsCtrl.h"
#include "info/browser/DlgKqInfoDataBrowse.h"

#include <CommRealTimeData.h>
#include <InfoRequests.h>
#include <KqFilePath.h>
#include <Log.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "info/ticker/TickerHooks.h"
#include "net/CommDispatch.h"

using namespace kr::quote::ticker;

IMPLEMENT_DYNAMIC(CScollNewsCtrl, CWnd)

bool CScollNewsCtrl::s_bScrollAllowed = true;
// Set by a first click while single-click opening is off, so that the next click opens an item.
// One flag serves all tickers.
bool CScollNewsCtrl::s_bArmed = false;

namespace {
constexpr UINT kMenuResource = 115;
constexpr UINT kImageStrip = 28601;
constexpr UINT kHandCursor = 28541;
// Pixels a floating window keeps for itself: the caption's height above a column, the width cut
// from the right of a single line, and the side of the square that drags a single line.
constexpr int kCaption = 20, kCloseWidth = 17, kGrip = 30;
constexpr int kMinFloatingWidth = 300;
constexpr UINT kFirstBulletinCommand = 1080;

// State common to all tickers of the process. The tickers listed here are deleted by DestroyAll;
// the two parent windows are only referred to.
struct Shared {
  std::vector<CScollNewsCtrl*> tickers;
  CWnd* mainFrame = nullptr;
  CWnd* firstParent = nullptr;
  CScollNewsCtrl::CaptionPainter painter = nullptr;
  CFont font;
  CImageList images;
  HCURSOR arrow = nullptr, hand = nullptr;
  HICON icon = nullptr;  // the program's, at the corner of a floating line
  CWnd owner;  // the hidden owner of floating tickers
  // Counted up for each new ticker, so that every ticker has a timer id of its own.
  UINT_PTR nextTimer = 0x5A00;
  // True once the settings have been read; DestroyAll saves nothing before that.
  bool loaded = false;
};
Shared& S() {
  static Shared s;
  return s;
}

TickerHooks& Hooks() {
  static TickerHooks h;
  return h;
}

// The flag is set only after success; a failed registration throws and the next call tries again.
// DefWindowProc is enough here because MFC puts its own procedure in place when the window is
// created.
void RegisterClassOnce() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  // Its own DC: the ticker paints on every tick of its timer and makes no DC for it.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = SCROLLNEWS_CLASSNAME;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  done = true;
}

// Makes whatever is still missing and leaves the rest, so it can be called before any use. The
// hand cursor falls back to the system's when the program's own can't be loaded.
void SharedResources() {
  Shared& s = S();
  if (!s.font.GetSafeHandle()) s.font.CreateFontIndirect(&Settings().font);
  if (!s.images.GetSafeHandle()) s.images.Create(kImageStrip, kImageWidth, 1, RGB(0, 128, 128));
  if (!s.arrow) s.arrow = ::LoadCursor(nullptr, IDC_ARROW);
  if (!s.hand) s.hand = AfxGetApp() ? AfxGetApp()->LoadCursor(kHandCursor) : nullptr;
  if (!s.hand) s.hand = ::LoadCursor(nullptr, IDC_HAND);
  if (!s.icon && AfxGetApp()) s.icon = AfxGetApp()->LoadIcon(128);
}

// For fixed-size fields that may be filled to the last byte without a terminator: at most n
// characters are read.
CString FixedText(const char* p, size_t n) { return CString(p, (int)strnlen(p, n)); }

// Tells DrawField for which fields a leading sign chooses red or green.
bool SignedField(int id) {
  switch (id) {
    case 10048: case 10049: case 10050: case 10053: case 10054: case 10055: case 10056: case 10057: case 10059:
    case 10061: case 10063: case 10069: case 10071: case 10072: return true;
    default: return false;
  }
}

// False when the path can't be resolved or the file can't be opened. An empty file counts as
// success and gives an empty string.
bool ReadAll(const CString& path, std::string& out) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  std::ifstream f(native, std::ios::binary);
  if (!f) return false;
  std::ostringstream all;
  all << f.rdbuf();
  out = all.str();
  return true;
}
}  // namespace

// Handed out by reference, so a caller can install its own functions. OpenBulletinList prefers
// openBulletins to the built-in browser when it is set.
TickerHooks& GetTickerHooks() { return Hooks(); }

BEGIN_MESSAGE_MAP(CScollNewsCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_SIZING()
  ON_WM_WINDOWPOSCHANGED()
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CScollNewsCtrl::OnCommNotify)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CScollNewsCtrl::OnCompileData)
END_MESSAGE_MAP()

// ---- creation and the live list ---------------------------------------------------------------

const std::vector<CScollNewsCtrl*>& CScollNewsCtrl::Tickers() { return S().tickers; }
CWnd* CScollNewsCtrl::FirstParent() { return S().firstParent; }
// The stored pointer may outlive its window, so it is given out only while the window exists.
CWnd* CScollNewsCtrl::MainFrameWindow() {
  CWnd* m = S().mainFrame;
  return m && ::IsWindow(m->GetSafeHwnd()) ? m : nullptr;
}

CFont* CScollNewsCtrl::ItemFont() {
  SharedResources();
  return S().font.GetSafeHandle() ? &S().font : nullptr;
}

// The CFont object stays the same and only its handle changes, so pointers from ItemFont remain
// usable. Strips already drawn keep the old font until RecalcLayout runs.
void CScollNewsCtrl::ReplaceItemFont(const LOGFONTA& font) {
  S().font.DeleteObject();
  S().font.CreateFontIndirect(&font);
}

// Returns null if the window can't be made. The settings are read at the first call only. A later
// non-null main frame replaces the earlier one, while the first parent and the first painter are
// kept.
CScollNewsCtrl* CScollNewsCtrl::CreateTicker(CWnd* pParent, CWnd* pMainFrame, LPCSTR, CaptionPainter painter) {
  Shared& s = S();
  if (!s.loaded) {
    LoadSettings();
    s.loaded = true;
  }
  if (pMainFrame) s.mainFrame = pMainFrame;
  if (!s.firstParent) s.firstParent = pParent;
  if (!s.painter) s.painter = painter;
  SharedResources();
  if (!::IsWindow(s.owner.GetSafeHwnd())) s.owner.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
  TickerSettings& set = Settings();
  CRect rc(set.floating);
  // An empty stored rectangle means no position was saved. A floating window then starts in the
  // middle of the screen: a 300 wide line on a 1920 wide screen gets left = (1920 - 300) / 2 =
  // 810.
  const bool saved = !rc.IsRectEmpty();
  if (!saved) rc = CRect(0, 0, 300, 26);
  auto* t = new CScollNewsCtrl;
  const bool floating = (set.mode & kFloating) != 0;
  if (floating && !saved) {
    // The ticker has no window yet, so LineHeight measures with the desktop's DC.
    if (set.mode & kMultiLine) rc.bottom = rc.top + 4 * t->LineHeight();
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    rc.OffsetRect((cx - rc.Width()) / 2 - rc.left, (cy - rc.Height()) / 2 - rc.top);
  }
  if (!t->CreateWindowed(pParent, rc, floating)) {
    delete t;
    return nullptr;
  }
  // The items are loaded after the window exists. A floating ticker is laid out at once; a docked
  // one is laid out when OnSize is next called.
  t->LoadItems();
  if (floating) t->RecalcLayout();
  s.tickers.push_back(t);
  return t;
}

BOOL CScollNewsCtrl::CreateWindowed(CWnd* parent, const CRect& rc, bool floating) {
  RegisterClassOnce();
  // Set before CreateEx, because messages sent while the window is being made reach handlers that
  // read it.
  m_bFloating = floating;
  BOOL ok;
  if (floating)
    ok = CreateEx(WS_EX_TOPMOST, SCROLLNEWS_CLASSNAME, "", WS_POPUP | WS_THICKFRAME, rc, &S().owner, 0);
  else
    ok = CreateEx(0, SCROLLNEWS_CLASSNAME, "", WS_CHILD | WS_VISIBLE, rc, parent, 0);
  if (!ok) return FALSE;
  // The id is kept for the ticker's whole life, so the timer can be stopped and restarted under
  // it. A period of 0 starts no timer and the line stands still.
  if (!m_nTimerId) m_nTimerId = ++S().nextTimer;
  if (Settings().period != 0) m_nTimer = SetTimer(m_nTimerId, (UINT)Settings().period, nullptr);
  if (floating) ShowWindow(SW_SHOW);
  GetClientRect(&m_rcClient);
  m_rcWhole = m_rcClient;
  return TRUE;
}

CScollNewsCtrl::~CScollNewsCtrl() {
  ReleaseStrip();
  ReleaseBuffer();
  FreeItems();
  for (auto* r : m_bulletins) delete r;
  m_bulletins.clear();
}

// Saves the settings and the bulletins, then destroys and deletes one ticker, or all of them when
// the argument is null. The pointer passed in is invalid afterwards.
void CScollNewsCtrl::DestroyAll(CScollNewsCtrl* one) {
  Shared& s = S();
  // Settings never read are not written over the stored ones.
  if (s.loaded) SaveSettings();
  auto release = [&](CScollNewsCtrl* t) {
    // Windows destroys owned windows together with their owner, so a floating ticker's window may
    // already be gone here. That is why its handle is tested again further down.
    if (::IsWindow(s.owner.GetSafeHwnd())) s.owner.DestroyWindow();
    t->FreeItems();
    // The held bulletins are what the next start shows.
    std::string bytes;
    for (auto* r : t->m_bulletins) bytes.append(reinterpret_cast<const char*>(r), sizeof *r);
    std::string native;
    if (kr::ResolvePath(BulletinFile(), &native) && !kr::WriteFileAtomically(native, bytes))
      Log::warn("the bulletin file could not be written; skipped");
    if (::IsWindow(t->GetSafeHwnd())) t->DestroyWindow();
    UnregisterNotifyWindow(t);
    delete t;
  };
  if (!one) {
    // The list is emptied before the first ticker goes, so code that runs during the destruction
    // finds no half-destroyed ticker in it.
    std::vector<CScollNewsCtrl*> all;
    all.swap(s.tickers);
    for (auto* t : all) release(t);
    return;
  }
  auto it = std::find(s.tickers.begin(), s.tickers.end(), one);
  if (it != s.tickers.end()) s.tickers.erase(it);
  release(one);
}

void CScollNewsCtrl::RestartAllTimers(int run) {
  for (auto* t : S().tickers) t->RestartTimer(run);
}

// Stops the timer and, if run is not 0, starts it with the current period. A changed period takes
// effect this way.
void CScollNewsCtrl::RestartTimer(int run) {
  if (!::IsWindow(m_hWnd)) return;
  if (m_nTimer) KillTimer(m_nTimerId);
  m_nTimer = 0;
  if (run && Settings().period != 0) m_nTimer = SetTimer(m_nTimerId, (UINT)Settings().period, nullptr);
}

// Modes 4 and 5 make Tick use this step instead of the settings, 5 running the same way as
// direction 2. Mode -1 ends that. Any other mode changes only the stored step.
void CScollNewsCtrl::StartManualScroll(int step, int mode) {
  m_nManualStep = step;
  if (mode == 4 || mode == 5) {
    m_nManualMode = mode;
    if (!m_nTimer) {
      // A line that stood still needs a timer for this. The period is raised to at least 1, and
      // the flag remembers that the timer was started here, so that mode -1 stops this one but not
      // a timer that was already running.
      m_nTimer = SetTimer(m_nTimerId, (UINT)std::max(Settings().period, 1), nullptr);
      m_bManualStarted = true;
    }
  } else if (mode == -1) {
    m_nManualMode = -1;
    if (m_bManualStarted && m_nTimer) {
      KillTimer(m_nTimerId);
      m_nTimer = 0;
    }
    m_bManualStarted = false;
  }
}

void CScollNewsCtrl::FlushRequests() {
  if (CWnd* main = S().mainFrame; main && ::IsWindow(main->GetSafeHwnd()))
    main->SendMessage(JW_USER_COMPILEDATA, 43, 0);
}

void CScollNewsCtrl::ActivateMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !::IsWindow(main->GetSafeHwnd())) return;
  if (main->IsIconic() || !main->IsWindowVisible()) main->ShowWindow(SW_RESTORE);
  main->SetForegroundWindow();
}

// Only switches news on: a mode without the news bit leaves the settings and items alone. The
// request to the main frame is sent either way.
void CScollNewsCtrl::EnableNews(uint16_t mode) {
  if (mode & kShowNews) {
    Settings().mode |= kShowNews;
    LoadItems();
    RecalcLayout();
  }
  FlushRequests();
}

void CScollNewsCtrl::EnableNewsAll(uint16_t mode) {
  for (auto* t : S().tickers) t->EnableNews(mode);
}

// ---- items -----------------------------------------------------------------------------------

bool CScollNewsCtrl::Multi() const { return (Settings().mode & kMultiLine) != 0; }

// Deletes the items but not what their data points to: bulletin records belong to m_bulletins, and
// stocks come from the block the main frame filled.
void CScollNewsCtrl::FreeItems() {
  for (auto* i : m_items) delete i;
  m_items.clear();
}

CString CScollNewsCtrl::BulletinFile() { return ZetFavoritesPath("实时解盘") + "\\" + "当前实时公告" + ".fav"; }

// The caller keeps its own items, since copies are made here. The data pointer is copied as a
// pointer, so what it points to must live as long as the items do.
void CScollNewsCtrl::SetItems(const std::vector<general_attribs*>& items, int start) {
  FreeItems();
  for (auto* src : items) {
    auto* i = new general_attribs;
    i->rect = src->rect, i->image = src->image, i->format = src->format, i->text = src->text, i->link = src->link,
    i->data = src->data;
    m_items.push_back(i);
  }
  RecalcLayout(start);
}

// Rebuilds the list in a fixed order: news, stocks of the chosen block, bulletins. The callers
// follow it with RecalcLayout, because new items have no rectangles yet.
void CScollNewsCtrl::LoadItems() {
  FreeItems();
  const uint16_t mode = Settings().mode;
  if (mode & kShowNews)
    for (const NewsEntry& e : ReadNews(CKqFilePath::GetPath(4) + "dynnews.ini")) {
      auto* i = new general_attribs;
      i->image = kImageNews, i->text = e.text, i->link = e.link;
      m_items.push_back(i);
    }
  m_block.m_ayStock.RemoveAll();
  if (mode & kShowBlock) {
    // SendMessage returns only after the main frame has handled the request, so the loop below can
    // read the stocks at once. Without a main frame the block stays empty.
    m_block.m_strName = FixedText(Settings().block, sizeof Settings().block);
    if (CWnd* main = S().mainFrame; main && ::IsWindow(main->GetSafeHwnd()))
      main->SendMessage(JW_USER_COMPILEDATA, 80, (LPARAM)&m_block);
    for (INT_PTR k = 0; k < m_block.m_ayStock.GetSize(); ++k) {
      StockUserInfo* stock = m_block.m_ayStock[k];
      if (!stock) continue;
      auto* i = new general_attribs;
      // Until a quote arrives each field shows a dash. The space before it matters: DrawField
      // looks at the first character only, and a bare dash would be taken for a minus sign and cut
      // off. Field 10047 needs no entry, as it shows the item's text.
      i->image = kImageStock, i->data = stock, i->text = stock->GetName();
      for (int id : ShownFields())
        if (id != 10047) i->fields[(UINT)id] = " -";
      m_items.push_back(i);
    }
  }
  if (mode & kShowBulletins) {
    // The file is read only while no bulletins are held in memory. Division by the record size
    // drops an incomplete record at the end, and when there are more than kMaxBulletins, the
    // earliest in the file are skipped. Records without a title are left out.
    if (m_bulletins.empty()) {
      std::string bytes, native;
      if (ReadAll(BulletinFile(), bytes)) {
        const size_t n = bytes.size() / sizeof(FavoritesSearchIndex);
        for (size_t k = n > (size_t)kMaxBulletins ? n - kMaxBulletins : 0; k < n; ++k) {
          auto* r = new FavoritesSearchIndex;
          std::memcpy(r, bytes.data() + k * sizeof *r, sizeof *r);
          if (r->m_index.m_szTitle[0] == '\0') {
            delete r;
            continue;
          }
          m_bulletins.push_back(r);
        }
      }
    }
    for (auto* r : m_bulletins) {
      // The item points into m_bulletins, so whoever replaces those records must build the items
      // again.
      auto* i = new general_attribs;
      i->image = kImageBulletin, i->kind = kBulletinKind, i->data = r;
      i->text = FixedText(r->m_index.m_szTitle, 64);
      i->link = FixedText(r->m_index.m_szFileName, 80);
      m_items.push_back(i);
    }
  }
}

// The height of one letter plus 8 pixels: a 14 pixel font gives 22.
int CScollNewsCtrl::LineHeight() {
  CClientDC dc(::IsWindow(m_hWnd) ? this : CWnd::GetDesktopWindow());
  CFont* old = dc.SelectObject(ItemFont());
  const int h = dc.GetTextExtent("A", 1).cy;
  dc.SelectObject(old);
  return h + 8;
}

// Measures all items, sets their rectangles and the scroll extent, and draws the strip anew.
// startItem goes to LayOut together with the current offset. Does nothing without a window; a
// timer that was running is stopped and put back at the end.
void CScollNewsCtrl::RecalcLayout(int startItem) {
  if (!::IsWindow(m_hWnd)) return;
  const bool running = m_nTimer != 0;
  if (running) KillTimer(m_nTimerId), m_nTimer = 0;
  const bool multi = Multi();
  CClientDC screen(this);
  CFont* old = screen.SelectObject(ItemFont());
  const CSize letter = screen.GetTextExtent("A", 1);
  const int fields = (int)ShownFields().size();
  const int width = m_rcClient.Width();
  m_nExtent = LayOut(
      m_items, multi, Settings().gap, m_rcClient.TopLeft(),
      [&](const general_attribs& item) {
        // A stock gets ten letter widths for each field, whatever the values are: with 8 pixel
        // letters and 5 fields, 400 pixels. New quotes therefore never change the layout.
        if (item.IsStock()) return CSize(10 * letter.cx * fields, letter.cy);
        // In a column, text wraps at the client width less the icon. A single line is measured in
        // a rectangle wide enough not to limit it.
        CRect r(0, 0, multi ? std::max(width - (item.image >= 0 ? kImageWidth : 0), 1) : 32000, 0);
        screen.DrawText(item.text, &r, DT_CALCRECT | DT_WORDBREAK | (multi ? 0 : DT_SINGLELINE));
        return CSize(r.Width(), r.Height());
      },
      startItem, m_nOffset);
  screen.SelectObject(old);
  const int itemHeight = m_items.empty() ? letter.cy : m_items.front()->rect.Height();
  // The first item's height stands for all: a window 26 high with an item 16 high gives (26 - 16)
  // / 2 = 5. An item taller than the window starts at 0.
  m_nCentre = multi ? 0 : std::max(0, (m_rcClient.Height() - itemHeight) / 2);
  // Single line: the items sit at the strip's top, the paint centres them.
  if (!multi)
    for (auto* i : m_items) i->rect.OffsetRect(0, -m_rcClient.top);
  DrawStrip();
  if (running) m_nTimer = SetTimer(m_nTimerId, (UINT)std::max(Settings().period, 1), nullptr);
  Invalidate(FALSE);
}

// A bitmap can't be deleted while it is selected into a DC, so the old one is put back first. Also
// clears up a strip that was only half made.
void CScollNewsCtrl::ReleaseStrip() {
  if (m_stripDC.GetSafeHdc()) {
    if (m_pStripOld) m_stripDC.SelectObject(m_pStripOld);
    m_stripDC.DeleteDC();
  }
  m_pStripOld = nullptr;
  m_strip.DeleteObject();
}

// Renders all items once, so that a tick has only to copy. With nothing to show, or if the bitmap
// or DC can't be made, there is no strip and painting fills the background instead.
void CScollNewsCtrl::DrawStrip() {
  ReleaseStrip();
  if (m_nExtent <= 0) return;
  CClientDC screen(this);
  const bool multi = Multi();
  // A single line's strip is as tall as the window with the items already centred in it,
  // so that painting copies whole columns and fills nothing.
  const int w = multi ? std::max<int>(m_rcClient.Width(), 1) : m_nExtent;
  const int h = multi ? m_nExtent : std::max<int>(m_rcClient.Height(), 1);
  if (!m_strip.CreateCompatibleBitmap(&screen, w, h) || !m_stripDC.CreateCompatibleDC(&screen)) {
    ReleaseStrip();
    return;
  }
  m_pStripOld = m_stripDC.SelectObject(&m_strip);
  m_stripDC.FillSolidRect(0, 0, w, h, Settings().scrollBack);
  for (auto* i : m_items) DrawItem(&m_stripDC, *i);
}

// Turns an item's rectangle into strip coordinates and takes off the gap. It only reports whether
// there is an icon to draw; the callers move the left edge past the icon themselves.
CRect CScollNewsCtrl::TextArea(const general_attribs& item, bool* image) const {
  const bool multi = Multi();
  CRect r = item.rect;
  // The strip's own coordinates start at 0 on the scroll axis; a single line sits at its
  // centring offset.
  if (multi)
    r.OffsetRect(-m_rcClient.left, -m_rcClient.top);
  else
    r.OffsetRect(-m_rcClient.left, m_nCentre);
  // The gap lies along the scroll axis only.
  if (multi)
    r.bottom -= Settings().gap;
  else
    r.right -= Settings().gap;
  *image = item.image >= 0 && S().images.GetSafeHandle() && item.image < S().images.GetImageCount();
  return r;
}

// Equal cells by whole division, the remainder staying unused at the right: 403 pixels for 5
// fields give cells of 80 and 3 left over. The field count is taken as at least 1 to avoid
// dividing by zero.
CRect CScollNewsCtrl::FieldCell(const CRect& area, size_t k) {
  const int n = std::max<int>((int)ShownFields().size(), 1);
  const int each = area.Width() / n;
  return CRect(area.left + (int)k * each, area.top, area.left + ((int)k + 1) * each, area.bottom);
}

void CScollNewsCtrl::DrawField(CDC* dc, const general_attribs& item, size_t k, const CRect& cell) {
  const int id = ShownFields()[k];
  CString text;
  COLORREF colour = Settings().textColour;
  if (id == 10047) {
    text = item.text;
    colour = RGB(255, 255, 0);
  } else if (auto it = item.fields.find((UINT)id); it != item.fields.end()) {
    text = it->second;
    // The sign is read for the colour before it is cut off: "+1.25" in a signed field is drawn as
    // 1.25 in red. The cut is made for every field, the colour only for signed ones.
    const char c = text.IsEmpty() ? ' ' : text[0];
    // Prices and changes rise red and fall green; volumes and amounts keep the text colour.
    if (SignedField(id)) colour = c == '+' ? RGB(255, 0, 0) : c == '-' ? RGB(0, 255, 0) : Settings().textColour;
    if (c == '+' || c == '-') text = text.Mid(1);
  }
  dc->SetTextColor(colour);
  CRect r = cell;
  dc->DrawText(text, &r, DT_VCENTER | DT_SINGLELINE | DT_CENTER);
}

// Clears the text area before drawing, so an item can be drawn again over its old text. The icon's
// own area is not cleared.
void CScollNewsCtrl::DrawItem(CDC* dc, const general_attribs& item) {
  bool image = false;
  CRect r = TextArea(item, &image);
  CFont* old = dc->SelectObject(ItemFont());
  dc->SetBkMode(TRANSPARENT);
  if (image) {
    S().images.Draw(dc, item.image, CPoint(r.left, r.top + (r.Height() - 16) / 2), ILD_TRANSPARENT);
    r.left += kImageWidth;
  }
  dc->FillSolidRect(&r, Settings().scrollBack);
  if (!item.IsStock()) {
    dc->SetTextColor(Settings().textColour);
    CRect t = r;
    dc->DrawText(item.text, &t, item.format | (Multi() ? DT_WORDBREAK : DT_VCENTER | DT_SINGLELINE));
  } else {
    for (size_t k = 0; k < ShownFields().size(); ++k) DrawField(dc, item, k, FieldCell(r, k));
  }
  dc->SelectObject(old);
}

void CScollNewsCtrl::RedrawItem(const general_attribs& item) {
  if (m_stripDC.GetSafeHdc()) DrawItem(&m_stripDC, item);
}

// Bit k of changed stands for the k-th shown field. Only the strip is touched; the window shows
// the result at the next copy.
void CScollNewsCtrl::RedrawFields(const general_attribs& item, uint64_t changed) {
  if (!m_stripDC.GetSafeHdc() || !changed) return;
  bool image = false;
  CRect r = TextArea(item, &image);
  if (image) r.left += kImageWidth;
  // The cells from the first changed one to the last are cleared at once and drawn again,
  // an unchanged one between them included.
  const size_t count = ShownFields().size();
  // With 6 fields and bits 1 and 4 set, first becomes 1 and last 4, so cells 1 to 4 are redrawn.
  // Fields from the 64th on have no bit and count as changed; testing that first also avoids a
  // shift by 64 or more, which is undefined.
  size_t first = count, last = 0;
  for (size_t k = 0; k < count; ++k)
    if (k >= 64 || (changed >> k & 1)) first = std::min(first, k), last = k;
  if (first == count) return;
  CRect span = FieldCell(r, first);
  span.right = FieldCell(r, last).right;
  CFont* old = m_stripDC.SelectObject(ItemFont());
  m_stripDC.SetBkMode(TRANSPARENT);
  m_stripDC.FillSolidRect(&span, Settings().scrollBack);
  for (size_t k = first; k <= last; ++k) DrawField(&m_stripDC, item, k, FieldCell(r, k));
  m_stripDC.SelectObject(old);
}

// ---- painting and ticks ----------------------------------------------------------------------

int CScollNewsCtrl::CopyStrip(CDC* dc) {
  // Returns how many pixels along the scroll axis were covered; PaintTo fills the rest.
  m_nPaintedPieces = 0;
  const bool multi = Multi();
  const int view = multi ? m_rcClient.Height() : m_rcClient.Width();
  if (m_nExtent <= 0 || !m_stripDC.GetSafeHdc()) return 0;
  // The strip from the offset, and once more from its start where it ends inside the view.
  const int first = std::max(0, std::min(view, m_nExtent - m_nOffset));
  // With an extent of 500, an offset of 400 and a view of 300, the first piece is 100 long and the
  // second 200. There are two pieces at most: an extent of 100 at offset 0 covers 200 and leaves
  // 100 to be filled.
  const int second = std::min(view - first, m_nExtent);
  const int x = m_rcClient.left, y = m_rcClient.top, w = m_rcClient.Width(), h = m_rcClient.Height();
  if (first > 0) {
    if (multi)
      dc->BitBlt(x, y, w, first, &m_stripDC, 0, m_nOffset, SRCCOPY);
    else
      dc->BitBlt(x, y, first, h, &m_stripDC, m_nOffset, 0, SRCCOPY);
    ++m_nPaintedPieces;
  }
  if (second > 0) {
    if (multi)
      dc->BitBlt(x, y + first, w, second, &m_stripDC, 0, 0, SRCCOPY);
    else
      dc->BitBlt(x + first, y, second, h, &m_stripDC, 0, 0, SRCCOPY);
    ++m_nPaintedPieces;
  }
  return first + second;
}

void CScollNewsCtrl::PaintTo(CDC* dc) {
  const CRect client = m_rcWhole;
  const bool multi = Multi();
  // Docked nothing is drawn over the strip: its pieces go straight to the window and only
  // what they leave is filled, so a tick costs one copy of the cell.
  if (!m_bFloating) {
    const int shown = CopyStrip(dc);
    const COLORREF back = Settings().scrollBack;
    if (multi) {
      if (m_rcClient.top + shown < client.bottom)
        dc->FillSolidRect(client.left, m_rcClient.top + shown, client.Width(), client.bottom - m_rcClient.top - shown, back);
    } else if (m_rcClient.left + shown < client.right) {
      dc->FillSolidRect(m_rcClient.left + shown, client.top, client.right - m_rcClient.left - shown, client.Height(), back);
    }
    return;
  }
  // A floating window draws its caption or icon over the strip: the picture is made in a
  // buffer kept from one paint to the next, then copied at once.
  const CSize size(std::max<int>(client.Width(), 1), std::max<int>(client.Height(), 1));
  // The buffer is remade only when the client size changes. If that fails, nothing is painted this
  // time and the next paint tries again.
  if (!m_bufferDC.GetSafeHdc() || m_bufferSize != size) {
    ReleaseBuffer();
    if (!m_buffer.CreateCompatibleBitmap(dc, size.cx, size.cy) || !m_bufferDC.CreateCompatibleDC(dc)) {
      ReleaseBuffer();
      return;
    }
    m_pBufferOld = m_bufferDC.SelectObject(&m_buffer);
    m_bufferSize = size;
  }
  CDC& mem = m_bufferDC;
  mem.FillSolidRect(&client, Settings().scrollBack);
  CopyStrip(&mem);
  if (multi) {
    CRect cap(client.left, client.top, client.right, client.top + kCaption);
    mem.FillSolidRect(&cap, ::GetSysColor(COLOR_BTNFACE));
    if (S().painter) {
      CRect r(cap.left, cap.top, cap.right - 16, cap.bottom);
      S().painter(&mem, r, 0);
    }
  } else {
    if (S().icon) mem.DrawIcon(0, 0, S().icon);
  }
  dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
}

void CScollNewsCtrl::ReleaseBuffer() {
  if (m_bufferDC.GetSafeHdc()) {
    if (m_pBufferOld) m_bufferDC.SelectObject(m_pBufferOld);
    m_bufferDC.DeleteDC();
  }
  m_pBufferOld = nullptr;
  m_buffer.DeleteObject();
  m_bufferSize = CSize(0, 0);
}

void CScollNewsCtrl::OnPaint() {
  CPaintDC dc(this);
  PaintTo(&dc);
}

// Reported as erased without doing so: PaintTo copies the strip and fills what is left, and
// erasing before it would flicker.
BOOL CScollNewsCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// A hidden ticker doesn't move, and its offset stays where it was.
void CScollNewsCtrl::OnTimer(UINT_PTR id) {
  if (id != m_nTimerId || !IsWindowVisible()) return;
  Tick();
}

void CScollNewsCtrl::Tick() {
  // Moves by the flag as the previous check of the pointer left it; the pointer is looked at only
  // afterwards. A manual mode takes precedence over the step and direction in the settings.
  if (s_bScrollAllowed) {
    if (m_nManualMode == 4 || m_nManualMode == 5)
      m_nOffset = Step(m_nOffset, m_nExtent, m_nManualStep, m_nManualMode == 5);
    else
      m_nOffset = Step(m_nOffset, m_nExtent, Settings().step, Settings().direction == 2);
  }
  CPoint pt;
  ::GetCursorPos(&pt);
  CPoint local = pt;
  ScreenToClient(&local);
  // The second test keeps a pointer over another window that covers the ticker from counting. Over
  // an item scrolling stops; beside the items or outside the window it goes on; in the grip the
  // flag stays as it was.
  if (m_rcWhole.PtInRect(local) && CWnd::WindowFromPoint(pt) == this) {
    if (!InGrip(local)) {
      const int hit = HitTest(local);
      if (hit >= 0) {
        s_bScrollAllowed = false;
        if (S().hand) ::SetCursor(S().hand);
        m_rcHover = m_items[(size_t)hit]->rect;
      } else {
        if (S().arrow) ::SetCursor(S().arrow);
        s_bScrollAllowed = true;
      }
    }
  } else {
    s_bScrollAllowed = true;
  }
  // While the pointer rests on an item, nothing is copied and the picture stands still.
  if (!s_bScrollAllowed) return;
  // The moved strip goes to the window at once: a tick is one copy of the cell, with no
  // paint message and no update region between.
  if (IsWindowVisible()) {
    CClientDC dc(this);
    PaintTo(&dc);
  } else {
    Invalidate(FALSE);
  }
}

// Tells where a floating window can be dragged. In a column 300 wide that is y from 0 to 19 and x
// below 283; in a single line it is the 30 pixel square at the top left. A docked ticker has no
// grip.
bool CScollNewsCtrl::InGrip(CPoint pt) const {
  if (!m_bFloating) return false;
  CRect client;
  GetClientRect(&client);
  if (Multi()) return pt.y >= client.top && pt.y < client.top + kCaption && pt.x < client.right - kCloseWidth;
  return CRect(0, 0, kGrip, kGrip).PtInRect(pt);
}

// Takes a client point and returns an item's index, or a negative number for none. Only the
// coordinate along the scroll axis is used, measured from the start of the strip's view.
int CScollNewsCtrl::HitTest(CPoint pt) const {
  const bool multi = Multi();
  if (multi)
    return kr::quote::ticker::HitTest(m_items, true, Settings().gap, pt.y - m_rcClient.top, m_nOffset, m_nExtent,
                                      m_rcClient.Height());
  return kr::quote::ticker::HitTest(m_items, false, Settings().gap, pt.x - m_rcClient.left, m_nOffset, m_nExtent,
                                    m_rcClient.Width());
}

void CScollNewsCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  GetClientRect(&m_rcClient);
  // m_rcWhole keeps the full client area and m_rcClient only the part the strip scrolls in. A
  // floating line with a client width of 300 leaves 283 for the strip.
  m_rcWhole = m_rcClient;
  if (m_bFloating && Multi()) m_rcClient.top += kCaption;
  if (m_bFloating && !Multi()) m_rcClient.right -= kCloseWidth;
  // Looks up the item now in view, at the middle of a line or the top of a column, to pass it on
  // as the start. This must precede RecalcLayout, which replaces the rectangles and the extent
  // that the test relies on.
  const int start = HitTest(CPoint(m_rcClient.left + m_rcClient.Width() / 2, m_rcClient.top + 3));
  RecalcLayout(start);
}

void CScollNewsCtrl::OnMouseMove(UINT, CPoint pt) {
  if (InGrip(pt)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    return;
  }
  const int view = Multi() ? m_rcClient.Height() : m_rcClient.Width();
  // When the content is longer than the view and the timer runs, Tick sets the cursor. Here the
  // hand is set only for content that fits.
  if (m_nExtent > view) {
    if (!m_nTimer && S().arrow) ::SetCursor(S().arrow);
    return;
  }
  if (HitTest(pt) >= 0 && S().hand) ::SetCursor(S().hand);
}

void CScollNewsCtrl::OnLButtonDown(UINT, CPoint pt) {
  if (InGrip(pt)) {
    // Passed on as a press on a caption, which makes Windows move the window.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    return;
  }
  TrackClick(pt);
}

// Follows the button from press to release in a message loop of its own, then decides between a
// click and a drag. The call returns only when the button is released, the action is cancelled or
// the program quits.
void CScollNewsCtrl::TrackClick(CPoint pt) {
  const DWORD start = ::GetTickCount();
  const bool multi = Multi();
  const bool running = m_nTimer != 0;
  int base = 0;
  const bool drag = Settings().dragScroll != 0;
  if (drag) {
    if (running) KillTimer(m_nTimerId), m_nTimer = 0;
    Invalidate(FALSE);
    // base is the strip position under the pointer at the press; subtracting the pointer's later
    // position from it gives the new offset, so the strip follows the hand.
    if (multi && m_nExtent > m_rcClient.Height())
      base = m_nOffset + pt.y;
    else if (m_nExtent > m_rcClient.Width() && !(multi && m_nExtent <= m_rcClient.Height()))
      base = m_nOffset + pt.x;
  }
  SetCapture();
  bool cancelled = false, moved = false;
  CPoint last = pt;
  for (;;) {
    MSG msg;
    // GetMessage returns 0 for WM_QUIT. The message is posted again because this loop has taken it
    // and the program's main loop still needs it to end.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      cancelled = true;
      break;
    }
    if (msg.message == WM_LBUTTONUP) {
      last = CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
      // The message may have been sent to another window, so its point is converted to this one's
      // coordinates.
      if (msg.hwnd != m_hWnd) ::MapWindowPoints(msg.hwnd, m_hWnd, &last, 1);
      break;
    }
    if (msg.message == WM_RBUTTONUP || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
      cancelled = true;
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      if (!(msg.wParam & MK_LBUTTON) || (msg.wParam & (MK_RBUTTON | MK_MBUTTON))) continue;
      CPoint p((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
      if (msg.hwnd != m_hWnd) ::MapWindowPoints(msg.hwnd, m_hWnd, &p, 1);
      if (p != pt) moved = true;
      last = p;
      if (drag && m_nExtent > 0) {
        // With an extent of 500, an offset of 100 and a press at 300, base is 400. Dragging to 450
        // gives -50, and since % keeps the sign in C++, the extent is added: 450.
        int o = (base - (multi ? p.y : p.x)) % m_nExtent;
        if (o < 0) o += m_nExtent;
        m_nOffset = o;
        Invalidate(FALSE);
        UpdateWindow();
      }
      continue;
    }
    // Other button presses and keys are dropped during tracking. All remaining messages are
    // dispatched, so painting and network answers go on.
    if ((msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK) || msg.message == WM_KEYDOWN) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  if (!cancelled) {
    // A movement that lasted 100 ms or more is a drag and opens nothing. A shorter one still
    // counts as a click.
    const bool longDrag = moved && ::GetTickCount() - start >= 100;
    if (Settings().singleClick || s_bArmed) {
      s_bArmed = false;
      if (!longDrag) OpenItem(HitTest(last));
    } else {
      // With single-click opening off, the first click only arms and the second opens. There is no
      // time limit between the two.
      s_bArmed = true;
    }
  }
  ReleaseCapture();
  // Messages dispatched in the loop, or the opening of an item, may have destroyed the window, so
  // it is tested before the timer is set again.
  if (running && ::IsWindow(m_hWnd)) m_nTimer = SetTimer(m_nTimerId, (UINT)std::max(Settings().period, 1), nullptr);
  // The drag decides which way the line runs from now on, even when dragging itself doesn't
  // scroll. Pressed at x = 100 and released at 60, the difference is -40 and the direction becomes
  // 2; to the right it becomes 3.
  if (last != pt) {
    if (multi)
      Settings().direction = (last.y - pt.y) < 1 ? 2 : 3;
    else
      Settings().direction = (last.x - pt.x) >= 0 ? 3 : 2;
  }
}

// Negative indexes from HitTest end here. An item with data opens its bulletin or stock and its
// link is not looked at; a link that is empty or starts with # opens nothing.
void CScollNewsCtrl::OpenItem(int index) {
  if (index < 0 || index >= (int)m_items.size()) return;
  const general_attribs& item = *m_items[(size_t)index];
  CWnd* main = S().mainFrame;
  if (item.data) {
    if (!main) return;
    // data has no type of its own, so kind has to be checked before the pointer is cast.
    if (item.kind == kBulletinKind) {
      OpenBulletinList(static_cast<const FavoritesSearchIndex*>(item.data));
      return;
    }
    KqCurKeyInfo key;
    key.Copy(&static_cast<const StockUserInfo*>(item.data)->m_stockCode);
    if (m_bFloating) ActivateMainWindow();
    main->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
    return;
  }
  if (item.link.IsEmpty() || item.link[0] == '#' || !main) return;
  KqCurKeyInfo key;
  key.Copy((LPCSTR)item.link);
  key.m_nType = 2;
  main->SendMessage(JW_USER_DRAGDATA, 4105, (LPARAM)&key);
}

// Shows the whole bulletin file, not just the records on the line, with the clicked one selected.
// If the file gives nothing, the clicked record alone is shown.
void CScollNewsCtrl::OpenBulletinList(const FavoritesSearchIndex* record) {
  std::vector<FavoritesSearchIndex> all;
  std::string bytes, native;
  if (ReadAll(BulletinFile(), bytes))
    for (size_t k = 0; k + sizeof(FavoritesSearchIndex) <= bytes.size(); k += sizeof(FavoritesSearchIndex)) {
      FavoritesSearchIndex r;
      std::memcpy(&r, bytes.data() + k, sizeof r);
      all.push_back(r);
    }
  if (all.empty() && record) all.push_back(*record);
  int selected = -1;
  for (size_t k = 0; record && k < all.size(); ++k)
    if (std::memcmp(&all[k], record, sizeof *record) == 0) {
      selected = (int)k;
      break;
    }
  if (Hooks().openBulletins) {
    Hooks().openBulletins("当前实时公告", all, selected);
    return;
  }
  if (all.empty()) return;
  ShowInfoDataBrowse(AfxGetMainWnd(), "", selected >= 0 ? &all[(size_t)selected] : nullptr, nullptr, nullptr, nullptr,
                     "当前实时公告", "当前实时公告", "", "", all.data(), (int)all.size(), 45, FALSE);
}

// ---- answers ---------------------------------------------------------------------------------

LRESULT CScollNewsCtrl::OnCommNotify(WPARAM, LPARAM lParam) {
  // Only complete answers with at least the two bytes of the type are handled. Values are copied
  // out with memcpy because the data need not be aligned.
  const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(lParam);
  if (!rec || rec->m_lKind != kCommComplete || !rec->m_pData || rec->m_nReceived < 2) return 0;
  const unsigned char* p = rec->m_pData;
  const size_t n = rec->m_nReceived;
  uint16_t type;
  std::memcpy(&type, p, 2);
  const uint16_t mode = Settings().mode;
  switch (type) {
    case 0x0A02:
      if (m_bFloating && Multi() && S().painter) InvalidateRect(CRect(0, 0, m_rcClient.right, kCaption), FALSE);
      return 0;
    case 0x0A03:
    case 0x0201:
      WalkQuotes(p, n, [&](const unsigned char* r) { UpdateStockItem(r); });
      // With a timer running, the next tick copies the changed strip anyway; only a line standing
      // still has to ask for a paint.
      if (!m_nTimer) Invalidate(FALSE);
      return 0;
    case 0x0505: {
      std::string name;
      if (!(mode & kShowNews) || !FileAnswerName(p, n, name)) return 0;
      const size_t cut = name.find_last_of("/\\");
      if (cut != std::string::npos) name = name.substr(cut + 1);
      if (strcasecmp(name.c_str(), "dynnews.ini") != 0) return 0;
      LoadItems();
      RecalcLayout();
      return 0;
    }
    case 0x0502: {
      uint32_t key = 0;
      // The key lies in bytes 4 to 7, so a shorter answer can't be tested.
      if (n < 8 || !(mode & kShowBulletins)) return 0;
      std::memcpy(&key, p + 4, 4);
      if (key != 0x502) return 0;
      TakeBulletins(p, n, lParam);
      return 0;
    }
    default:
      return 0;
  }
}

void CScollNewsCtrl::TakeBulletins(const unsigned char* answer, size_t n, LPARAM rec) {
  CInfoIndexArray array;
  if (!OnCommInfoData(96, rec, &array, nullptr)) return;
  std::vector<InfoIndex> entries;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) {
    // The entries in the array are ours to free: each is copied by value and then deleted.
    entries.push_back(*array[i]);
    delete array[i];
  }
  const std::vector<FavoritesSearchIndex> records = BulletinRecords(entries, answer, n);
  // A temporary file renamed over: a failed write leaves the last good list.
  std::string bytes;
  for (const auto& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  std::string native;
  if (!kr::ResolvePath(BulletinFile(), &native) || !kr::WriteFileAtomically(native, bytes))
    Log::warn("the bulletin file could not be written; the list is kept in memory");
  // From here until LoadItems the bulletin items point to deleted records, so nothing in between
  // may use the items.
  for (auto* r : m_bulletins) delete r;
  m_bulletins.clear();
  for (const auto& r : records) m_bulletins.push_back(new FavoritesSearchIndex(r));
  LoadItems();
  RecalcLayout();
}

// The record begins with the stock's code, which is compared byte by byte. The search runs from
// the end of the list and stops at the first match; a record for a stock not shown changes
// nothing.
void CScollNewsCtrl::UpdateStockItem(const unsigned char* record) {
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    general_attribs& item = **it;
    if (!item.IsStock()) continue;
    const auto* stock = static_cast<const StockUserInfo*>(item.data);
    if (std::memcmp(&stock->m_stockCode, record, sizeof(CodeInfo)) != 0) continue;
    QuoteContext q;
    CodeInfo code;
    std::memcpy(&code, record, sizeof code);
    // Price unit and decimals come from the main frame by message. Without one, the context keeps
    // its defaults.
    if (CWnd* main = S().mainFrame; main && ::IsWindow(main->GetSafeHwnd())) {
      q.priceUnit = (long)main->SendMessage(JW_USER_COMPILEDATA, 0x10002, (LPARAM)&code);
      q.priceDecimals = (int)main->SendMessage(JW_USER_COMPILEDATA, 0x10003, (LPARAM)&code);
    }
    q.prevClose = stock->m_prevClose;
    q.volumeBase = stock->m_fiveDayVolume;
    q.tradingMinutes = CStockManager::GetBourseTotalTime(code.m_marketType);
    q.elapsedMinutes = CStockManager::GetTime(code.m_marketType);
    // Only the cells whose text the record changed are drawn again; the rest of the strip,
    // the item's icon and name included, stays as it is.
    RedrawFields(item, UpdateFields(item, ShownFields(), record, q));
    return;
  }
}

LRESULT CScollNewsCtrl::OnCompileData(WPARAM wParam, LPARAM lParam) {
  switch ((int)wParam) {
    case 1: {
      CPoint pt;
      ::GetCursorPos(&pt);
      ShowContextMenu(pt);
      return 0;
    }
    case 2:
      if (auto* name = reinterpret_cast<const CString*>(lParam)) {
        // Cut to fit the 32 bytes of the setting; the last byte is forced to zero so the name
        // always ends.
        StoreFixedText(Settings().block, *name, 32);
        Settings().block[31] = '\0';
        LoadItems();
        RecalcLayout();
      }
      return 0;
    case 3: {
      // The caller's buffer works both ways: its first byte goes into the request, then its first
      // two bytes receive the request's length. The byte must therefore be read before the length
      // is written.
      auto* io = reinterpret_cast<BYTE*>(lParam);
      if (!io) return 0;
      const int n = (int)m_block.m_ayStock.GetSize();
      // Three stocks give 28 + 24 = 52 bytes, with the codes at 20, 28 and 36. The buffer starts
      // out zeroed, so an empty slot stays zero though it is counted.
      const int length = 28 + 8 * n;
      auto* ask = reinterpret_cast<char*>(new char[(size_t)length]());
      const uint16_t type = 0x0A03;
      std::memcpy(ask, &type, 2);
      ask[2] = (char)io[0];
      const uint32_t key = DqtAddressToId(this);
      std::memcpy(ask + 4, &key, 4);
      const uint16_t count = (uint16_t)n;
      std::memcpy(ask + 16, &count, 2);
      for (int k = 0; k < n; ++k)
        if (m_block.m_ayStock[k]) std::memcpy(ask + 20 + 8 * k, &m_block.m_ayStock[k]->m_stockCode, 8);
      const uint16_t len16 = (uint16_t)length;
      std::memcpy(io, &len16, 2);
      // The request is not freed here: its address is the result and the receiver takes it over.
      return (LRESULT)ask;
    }
    case 7: {
      auto* codes = reinterpret_cast<CArray<CodeInfo*, CodeInfo*>*>(lParam);
      if (!codes) return 0;
      // Adds pointers to the codes inside the stocks, not copies, so they hold only as long as
      // those stocks. The result counts empty slots too and can exceed the number added.
      for (INT_PTR k = 0; k < m_block.m_ayStock.GetSize(); ++k)
        if (m_block.m_ayStock[k]) codes->Add(&m_block.m_ayStock[k]->m_stockCode);
      return (LRESULT)m_block.m_ayStock.GetSize();
    }
    default:
      return 0;
  }
}

void CScollNewsCtrl::OnRButtonDown(UINT, CPoint pt) {
  ClientToScreen(&pt);
  ShowContextMenu(pt);
}

// Frees the drawing objects and the timer with the window. The object itself stays until
// DestroyAll deletes it.
void CScollNewsCtrl::OnDestroy() {
  ReleaseStrip();
  ReleaseBuffer();
  if (m_nTimer) KillTimer(m_nTimerId);
  m_nTimer = 0;
  CWnd::OnDestroy();
}

// Corrects the rectangle while the user drags the frame: a single line is held at one line's
// height, a column gets at least that. A width of 250 is put back to 300 by moving the right edge.
void CScollNewsCtrl::OnSizing(UINT side, LPRECT rc) {
  CWnd::OnSizing(side, rc);
  if (!m_bFloating) return;
  const int line = LineHeight();
  if (!Multi())
    rc->bottom = rc->top + line;
  else if (rc->bottom - rc->top < line)
    rc->bottom = rc->top + line;
  if (rc->right - rc->left < kMinFloatingWidth) rc->right = rc->left + kMinFloatingWidth;
}

// Each move or resize of a floating window is noted in the settings, so DestroyAll saves the last
// position and CreateTicker finds it again.
void CScollNewsCtrl::OnWindowPosChanged(WINDOWPOS* pos) {
  CWnd::OnWindowPosChanged(pos);
  if (!m_bFloating) return;
  CRect rc;
  GetWindowRect(&rc);
  Settings().floating = rc;
}
