/*
 * Shows a read-only text in a rich edit view, fills it from received answers and scrolls it by
 * timer. OnCommNotify passes complete answers to OnInfoAnswer, which checks type and key and hands
 * the text to the owning information view or to SetText. The scroll commands set a step through
 * StartAutoScroll, and OnTimer applies it until IsScrollEnd reports the end in that direction.
 * Colours, font and scroll interval come from the public settings, with fallbacks when an entry is
 * missing, and the print margins live in the profile between one object and the next.
 */
#include "info/text/InfoTextCtrl.h"

#include <cstdlib>
#include <cstring>

#include <ZetBaseDialog.h>

#include "KqBase.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "info/text/info_text_res.h"
#include "net/CommDispatch.h"
#include "pages/StandInViews.h"
#include "bars/title/SuperTitle.h"
#include "controls/menuxp/MenuXP.h"
#include "frame/services/MarketMenus.h"
#include "pages/ViewCutPage.h"

namespace {

constexpr short kFontEntry = 2009, kBackColour = 83, kForeColour = 84;
constexpr short kScrollIntervalSetting = 26165;
// Left, top, right, bottom. CRichEditView counts its print margins in twips, 1440 to the inch, so
// top and bottom are one inch.
const CRect kDefaultMargins(612, 1440, 1179, 1440);

// The information answer as it arrives: type, packet index, request key, text.
constexpr size_t kTextLengthAt = 416, kTextAt = 420;

COLORREF Colour(short id, COLORREF fallback) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(id) : nullptr;
  return c ? c->m_lColor : fallback;
}

CFont* TextFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* f = data ? data->GetFontEntry(kFontEntry) : nullptr;
  return f ? f->GetFont() : nullptr;
}

UINT ScrollInterval() {
  CPublicData* data = GetZetPublicData();
  ZetSettingProperty* s = data ? data->GetSettingProperty(kScrollIntervalSetting) : nullptr;
  if (!s) return 1000;
  // The setting is in seconds: "1.5" gives 1500 ms. Anything below one millisecond, including text
  // that atof reads as 0, is replaced in the setting itself by "1". The upper bound is the longest
  // period SetTimer takes.
  const double ms = std::atof(s->m_strValue) * 1000;
  if (!(ms >= 1)) {
    s->m_strValue = "1";
    return 1000;
  }
  return ms >= 2147483647.0 ? 2147483647u : (UINT)ms;
}

}  // namespace

const char CInfoTextCtrl::kMarginSection[] = "信息浏览-设置";
const char CInfoTextCtrl::kMarginEntry[] = "szPageMargin";
const char CInfoTextCtrl::kHelpKey[] = "[个股资料]";

IMPLEMENT_DYNCREATE(CInfoTextCtrl, CRichEditView)

BEGIN_MESSAGE_MAP(CInfoTextCtrl, CRichEditView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_CONTEXTMENU()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CInfoTextCtrl::OnCommNotify)
  ON_REGISTERED_MESSAGE(g_zet_print_onprint, &CInfoTextCtrl::OnPrintOver)
  ON_MESSAGE(WM_USER + 10003, &CInfoTextCtrl::OnOwnerTitle)
  ON_MESSAGE(WM_USER + 10002, &CInfoTextCtrl::OnOwnerQuery)
  ON_COMMAND(ID_INFO_TEXT_BACK, &CInfoTextCtrl::OnBack)
  ON_COMMAND(ID_INFO_TEXT_COPY, &CInfoTextCtrl::OnCopyText)
  ON_COMMAND(ID_INFO_TEXT_SELECT_ALL, &CInfoTextCtrl::OnSelectAllText)
  ON_COMMAND_RANGE(ID_INFO_TEXT_STOP, ID_INFO_TEXT_LINE_DOWN, &CInfoTextCtrl::OnScrollCommand)
  ON_COMMAND_RANGE(ID_INFO_TEXT_PAGE_UP, ID_INFO_TEXT_PAGE_DOWN, &CInfoTextCtrl::OnScrollCommand)
  ON_COMMAND(ID_INFO_TEXT_FONT, &CInfoTextCtrl::OnFontCommand)
  ON_COMMAND(ID_INFO_TEXT_BACK_COLOR, &CInfoTextCtrl::OnBackColorCommand)
  ON_COMMAND(ID_INFO_TEXT_MEMO, &CInfoTextCtrl::OnMemo)
  ON_UPDATE_COMMAND_UI(ID_INFO_TEXT_MEMO, &CInfoTextCtrl::OnUpdateMemo)
  ON_COMMAND(ID_INFO_TEXT_FULL_SCREEN, &CInfoTextCtrl::OnFullScreen)
  ON_COMMAND_RANGE(ID_INFO_TEXT_PAGE_FIRST, ID_INFO_TEXT_PAGE_LAST, &CInfoTextCtrl::OnPageFrameCommand)
  ON_COMMAND_RANGE(ID_INFO_TEXT_VIEW_FIRST, ID_INFO_TEXT_VIEW_LAST, &CInfoTextCtrl::OnChildFrameCommand)
  ON_COMMAND_RANGE(ID_INFO_TEXT_SPLIT_FIRST, ID_INFO_TEXT_SPLIT_LAST, &CInfoTextCtrl::OnChildFrameCommand)
  ON_COMMAND(ID_FILE_PRINT, &CInfoTextCtrl::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, &CInfoTextCtrl::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CInfoTextCtrl::OnFilePrintPreview)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEACTIVATE()
  ON_WM_DROPFILES()
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_MENUCHAR, &CInfoTextCtrl::OnMenuCharXP)
END_MESSAGE_MAP()

CInfoTextCtrl::CInfoTextCtrl() {
  // The defaults come first and stay in force unless the profile holds exactly 16 bytes, four
  // 32-bit values in the order the destructor writes them.
  m_rectMargin = kDefaultMargins;
  CWinApp* app = AfxGetApp();
  LPBYTE data = nullptr;
  UINT bytes = 0;
  if (app && app->GetProfileBinary(kMarginSection, kMarginEntry, &data, &bytes) && data) {
    if (bytes == 16) {
      int32_t v[4];
      std::memcpy(v, data, 16);
      m_rectMargin.SetRect(v[0], v[1], v[2], v[3]);
    }
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller, whatever its
    // size.
    delete[] data;
  }
}

CInfoTextCtrl::~CInfoTextCtrl() {
  // Each object writes its margins as it goes, so with several open the last one destroyed decides
  // what the next one loads.
  if (CWinApp* app = AfxGetApp()) {
    int32_t v[4] = {m_rectMargin.left, m_rectMargin.top, m_rectMargin.right, m_rectMargin.bottom};
    app->WriteProfileBinary(kMarginSection, kMarginEntry, reinterpret_cast<LPBYTE>(v), 16);
  }
}

int CInfoTextCtrl::OnCreate(LPCREATESTRUCT lpcs) {
  if (CRichEditView::OnCreate(lpcs) == -1) return -1;
  DragAcceptFiles();
  GetRichEditCtrl().SetReadOnly(TRUE);
  ApplyBackColor(FALSE);
  ApplyTextFont(FALSE);
  MenuXP_SetSubclassed(this, TRUE);
  return 0;
}

void CInfoTextCtrl::OnDestroy() {
  CRichEditView::OnDestroy();
  // The window handle is still valid during WM_DESTROY, so the timer can be killed here.
  StartAutoScroll(0);
}

void CInfoTextCtrl::SetText(const CString& text) {
  if (!m_hWnd) return;
  SetWindowText(text);
  // Puts the caret at the start so that a new text is read from its top. A running scroll is not
  // stopped and goes on over it.
  GetRichEditCtrl().SetSel(0, 0);
}

void CInfoTextCtrl::ApplyTextFont(BOOL bPlain) {
  if (!m_hWnd) return;
  if (CFont* font = TextFont()) SetFont(font, TRUE);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR | CFM_BOLD;
  // With both bits in the mask, zero effects switch off bold and also the automatic colour, which
  // would otherwise override crTextColor.
  cf.dwEffects = 0;
  cf.crTextColor = bPlain ? RGB(0, 0, 0) : Colour(kForeColour, RGB(0, 0, 0));
  GetRichEditCtrl().SetDefaultCharFormat(cf);
  CString text;
  GetWindowText(text);
  SetWindowText(text);  // the whole text takes the format
}

COLORREF CInfoTextCtrl::ApplyBackColor(BOOL bPlain) {
  if (!m_hWnd) return 0;
  return GetRichEditCtrl().SetBackgroundColor(FALSE, bPlain ? RGB(255, 255, 255) : Colour(kBackColour, RGB(255, 255, 255)));
}

int CInfoTextCtrl::RefreshColors() {
  ApplyBackColor(FALSE);
  ApplyTextFont(FALSE);
  return 0;
}

int CInfoTextCtrl::LineHeight() {
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  // Callers divide by this height, so it must never be 0.
  return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

void CInfoTextCtrl::StartAutoScroll(int nStep) {
  m_nScrollStep = nStep;
  if (!m_hWnd) return;
  // The old timer goes first, so a new step starts a full interval, and a step of 0 ends here with
  // no timer left.
  KillTimer((UINT_PTR)this);
  if (nStep == 0) return;
  // Line steps tick once a second; only page steps follow the setting.
  m_nInterval = nStep == 1 || nStep == -1 ? 1000 : ScrollInterval();
  SetTimer((UINT_PTR)this, m_nInterval, nullptr);
}

BOOL CInfoTextCtrl::IsScrollEnd(BOOL bTop) {
  CRichEditCtrl& edit = GetRichEditCtrl();
  int first = edit.GetFirstVisibleLine();
  if (bTop) return first == 0;
  CRect rc;
  GetClientRect(rc);
  return LineHeight() * (edit.GetLineCount() - first) <= rc.Height();
}

void CInfoTextCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != (UINT_PTR)this) {
    CRichEditView::OnTimer(nIDEvent);
    return;
  }
  // While the window is hidden the timer and step are kept, so scrolling resumes when it shows
  // again.
  if (!IsWindowVisible() || m_nScrollStep == 0) return;
  bool up = m_nScrollStep < 0;
  if (!IsScrollEnd(up)) {
    // A page step near the end goes only as far as the last line at the bottom: the text
    // stays in view instead of scrolling on into the blank below it.
    int step = m_nScrollStep;
    if (!up) {
      CRect rc;
      GetClientRect(rc);
      CRichEditCtrl& edit = GetRichEditCtrl();
      int lastFirst = edit.GetLineCount() - rc.Height() / LineHeight();
      int room = lastFirst - edit.GetFirstVisibleLine();
      if (room > 0 && step > room) step = room;
    }
    SendMessage(EM_LINESCROLL, 0, step);
  }
  if (IsScrollEnd(up)) {
    m_nScrollStep = 0;
    KillTimer((UINT_PTR)this);
  }
}

CView* CInfoTextCtrl::GetOwnerView() { return dynamic_cast<CViewCutPage*>(GetParent()); }

CViewInfo* CInfoTextCtrl::GetInfoView() { return dynamic_cast<CViewInfo*>(GetParent()); }

void CInfoTextCtrl::GoBack() {
  CWnd* parent = GetParent();
  CWnd* grand = parent ? parent->GetParent() : nullptr;
  // A surrounding CZetBaseDialog is closed unless it answers WM_USER + 10 with 30872; in other
  // cases the parent gets an Esc key. Closing can destroy this window, hence the return straight
  // after it.
  if (grand && grand->SendMessage(WM_USER + 10) != 30872 && dynamic_cast<CZetBaseDialog*>(grand)) {
    grand->SendMessage(WM_CLOSE);
    return;
  }
  if (parent) parent->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

StockUserInfo* CInfoTextCtrl::OwnerStock() {
  auto* page = dynamic_cast<CViewCutPage*>(GetParent());
  return page ? page->GetStock() : nullptr;
}

void CInfoTextCtrl::PrepareMenu(CMenu* pPopup) {
  if (!pPopup) return;
  long start = 0, end = 0;
  GetRichEditCtrl().GetSel(start, end);
  pPopup->EnableMenuItem(ID_INFO_TEXT_COPY, MF_BYCOMMAND | (start == end ? MF_GRAYED : MF_ENABLED));
  // A text that fits the window is at both ends at once, which greys all four scroll commands.
  bool top = IsScrollEnd(TRUE) != FALSE, bottom = IsScrollEnd(FALSE) != FALSE;
  pPopup->EnableMenuItem(ID_INFO_TEXT_LINE_UP, MF_BYCOMMAND | (top ? MF_GRAYED : MF_ENABLED));
  pPopup->EnableMenuItem(ID_INFO_TEXT_PAGE_UP, MF_BYCOMMAND | (top ? MF_GRAYED : MF_ENABLED));
  pPopup->EnableMenuItem(ID_INFO_TEXT_LINE_DOWN, MF_BYCOMMAND | (bottom ? MF_GRAYED : MF_ENABLED));
  pPopup->EnableMenuItem(ID_INFO_TEXT_PAGE_DOWN, MF_BYCOMMAND | (bottom ? MF_GRAYED : MF_ENABLED));
  // The memo, last of the menu, is the one item whose state its own handler gives.
  UpdateMenuItemsUI(pPopup, this, FALSE);
}

void CInfoTextCtrl::OnContextMenu(CWnd*, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_INFO_TEXT_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  PrepareMenu(popup);
  // Both coordinates are -1 when the menu is opened from the keyboard; it then appears at the
  // window's corner.
  if (point.x == -1 && point.y == -1) {
    CRect rc;
    GetWindowRect(rc);
    point = rc.TopLeft();
  }
  TrackExtPopupMenu(this, popup, point.x, point.y, TPM_RIGHTBUTTON | 0x801, 0);
}

void CInfoTextCtrl::OnCopyText() { GetRichEditCtrl().Copy(); }

void CInfoTextCtrl::OnSelectAllText() { GetRichEditCtrl().SetSel(0, -1); }

void CInfoTextCtrl::OnScrollCommand(UINT nID) {
  CRect rc;
  GetClientRect(rc);
  int n = rc.Height() / LineHeight();
  // A window lower than one line counts as 10 rows. As n is at least 1, a page step is at least 2
  // and cannot be taken for the line step of 1 that StartAutoScroll treats differently.
  if (n < 1) n = 10;
  switch (nID) {
    case ID_INFO_TEXT_LINE_UP: StartAutoScroll(-1); break;
    case ID_INFO_TEXT_LINE_DOWN: StartAutoScroll(1); break;
    case ID_INFO_TEXT_PAGE_UP: StartAutoScroll(-(n + 1)); break;
    case ID_INFO_TEXT_PAGE_DOWN: StartAutoScroll(n + 1); break;
    default: StartAutoScroll(0); break;
  }
}

LRESULT CInfoTextCtrl::OnInfoAnswer(const void* data, size_t length) {
  if (!data || length < 8) return 0;
  const auto* p = static_cast<const unsigned char*>(data);
  uint16_t type;
  uint32_t key;
  std::memcpy(&type, p, 2);
  std::memcpy(&key, p + 4, 4);
  if (p[2] != GetPacketIndex(0)) return 0;  // an answer to an older request
  auto text = [&]() -> CString {
    // An answer that ends before the text yields an empty string, which is still shown and so
    // clears the old text.
    if (length < kTextAt) return CString();
    uint32_t n;
    std::memcpy(&n, p + kTextLengthAt, 4);
    size_t avail = length - kTextAt;
    // The stated length is held to what arrived: 200 stated in a 500-byte answer leaves 500 - 420
    // = 80. The text then ends at its first zero byte, if there is one.
    if (n > avail) n = (uint32_t)avail;
    std::string s(reinterpret_cast<const char*>(p + kTextAt), n);
    size_t zero = s.find('\0');
    if (zero != std::string::npos) s.erase(zero);
    return CString(s.c_str());
  };
  CViewInfo* owner = GetInfoView();
  auto show = [&](const CString& t) {
    if (owner) owner->WriteInfoHtml(t, -1, 0);
    else SetText(t);
  };
  switch (type) {
    // An index answer is its page's, which takes it with its whole receive record.
    case 0x0502:
      if (key == 0x0502) show(text());
      break;
    case 0x0503:
      // Inside an information view the key has to be the one the view currently holds; without
      // such an owner only key 0 is accepted.
      if ((owner && key == owner->GetInfoKey()) || (!owner && key == 0)) show(text());
      break;
    // Goes into this window even when there is an owner, and its key is not checked.
    case 0x0504: SetText(text()); break;
    default: break;
  }
  return 0;
}

LRESULT CInfoTextCtrl::OnPrintOver(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0 || lParam != 0) return 0;
  m_bPreview = 0;
  if (CWnd* page = GetParent()) return page->SendMessage(g_zet_print_onprint, 0, 0);
  return 0;
}

LRESULT CInfoTextCtrl::OnCommNotify(WPARAM, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CNI_ReceiveData*>(lParam);
  // The data pointer and received length are read only for kind 4.
  if (!note || note->m_lKind != 4 || !note->m_pData) return 0;  // only complete answers
  return OnInfoAnswer(note->m_pData, note->m_nReceived);
}

LRESULT CInfoTextCtrl::OnOwnerTitle(WPARAM wParam, LPARAM lParam) {
  // This value clears the text and leaves the title alone; with any other, lParam has to point to
  // the title string, which is copied.
  if (wParam == 11027) {
    SetText(CString());
    return 1;
  }
  if (!lParam) return 0;
  m_strTitle = reinterpret_cast<LPCTSTR>(lParam);
  return 1;
}
