/*
 * Keeps a chat log in a rich edit control: coloured lines are added at the end, the oldest text is
 * cut when the log grows long, clicked web and mail links are opened and the whole log can be
 * saved as RTF. AppendText writes a line at once through InternalAppendText or, while the log is
 * frozen, parks it in m_lstPending until Thaw writes the parked lines in their order of arrival.
 * The window class comes from a system library held by one shared loader, which must have
 * succeeded before Create can.
 */
#include "ChatRichEd.h"

#include <cstdio>
#include <cstring>

#include "KqTools.h"

namespace {

constexpr long kTrimAbove = 125000;  // characters before the append that trims
constexpr long kTrimCount = 50000;   // the oldest characters cut then

// "RichEdit20A" lives in the rich edit library, loaded once and freed when this library
// unloads.
class RichEditLibrary {
 public:
  bool Ensure() {
    // A failed load leaves the handle null, so the next call tries again.
    if (!m_module) m_module = ::LoadLibraryA("RICHED20.DLL");
    return m_module != nullptr;
  }
  ~RichEditLibrary() {
    if (m_module) ::FreeLibrary(m_module);
  }

 private:
  HMODULE m_module = nullptr;
};
RichEditLibrary g_richEdit;

// The caret to the end of the text. (-1 as a start only drops the selection where it is,
// so a log that was just formatted or searched would insert in the middle.)
void CaretToEnd(CRichEditCtrl& edit) {
  // The control turns the end of -1 into a real position, which is read back and used for both
  // ends of an empty selection.
  CHARRANGE all{0, -1};
  edit.SetSel(all);
  edit.GetSel(all);
  edit.SetSel(all.cpMax, all.cpMax);
}

struct StreamTarget {
  CFile* file;
  bool failed;
};

}  // namespace

IMPLEMENT_DYNAMIC(CChatRichEd, CWnd)

BEGIN_MESSAGE_MAP(CChatRichEd, CRichEditCtrl)
  ON_NOTIFY_REFLECT(EN_LINK, &CChatRichEd::OnLink)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CChatRichEd::CChatRichEd() : m_lstPending(10) {
  g_richEdit.Ensure();
  std::memset(&m_cfDefault, 0, sizeof m_cfDefault);
  m_cfDefault.cbSize = sizeof m_cfDefault;
  m_cfDefault.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_SIZE | CFM_COLOR |
                       CFM_FACE | CFM_OFFSET | CFM_CHARSET;
  // The height is in twips, 20 to the point, so 200 is 10 points.
  m_cfDefault.yHeight = 200;
  m_cfDefault.bCharSet = 134;
  m_cfDefault.bPitchAndFamily = 0x31;
  std::strcpy(m_cfDefault.szFaceName, "宋体");
}

CChatRichEd::~CChatRichEd() { m_lstPending.RemoveAll(); }

BOOL CChatRichEd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!g_richEdit.Ensure()) return FALSE;
  return CWnd::Create("RichEdit20A", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CChatRichEd::AppendText(const char* text, COLORREF colour) {
  if (m_bFrozen) {
    // The list holds text alone; the colour is dropped, and Thaw writes parked lines in black.
    m_lstPending.AddHead(text ? text : "");
    return;
  }
  InternalAppendText(text, colour);
}

void CChatRichEd::InternalAppendText(const char* text, COLORREF colour) {
  CString line;
  if (m_bAddTime) {
    // The time is one number with two digits each for hours, minutes and seconds: 93015 gives 9,
    // 30 and 15, shown as 09:30:15.
    long now = CKqTools::GetCurTimeToLong();
    line.Format("%02d:%02d:%02d %s", (int)(now / 10000), (int)(now / 100 % 100), (int)(now % 100), text ? text : "");
  } else {
    line = text ? text : "";
  }
  const long before = GetTextLength();
  HWND focus = ::GetFocus();
  HideSelection(TRUE, FALSE);
  CaretToEnd(*this);
  CHARFORMAT cf = m_cfDefault;
  // With the automatic colour effect set, the control would ignore crTextColor. The mask limits
  // the change to colour, and on an empty selection it applies to the text inserted next.
  cf.dwEffects &= ~(DWORD)CFE_AUTOCOLOR;
  cf.crTextColor = colour;
  cf.dwMask = CFM_COLOR;
  SetSelectionCharFormat(cf);
  ReplaceSel(line, FALSE);
  CaretToEnd(*this);
  // The length before the append decides: 125000 is left alone, while 125001 loses its first 50000
  // characters, wherever in a line that cut falls.
  if (before > kTrimAbove) {
    SetSel(0, kTrimCount);
    ReplaceSel("", FALSE);
    CaretToEnd(*this);
    CHARRANGE end;
    GetSel(end);
    // The smaller value keeps the caret inside the shortened text: with 125001 before and 40 new
    // characters the end is 75041, and the caret goes there.
    long at = before < end.cpMax ? before : end.cpMax;
    SetSel(at, at);
  }
  HideSelection(FALSE, FALSE);
  SendMessage(EM_SCROLLCARET);
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
}

void CChatRichEd::Clear() {
  SetSel(0, -1);
  ReplaceSel("", FALSE);
}

void CChatRichEd::Freeze() {
  m_bFrozen = TRUE;
  SetBackgroundColor(FALSE, RGB(64, 64, 64));
}

void CChatRichEd::Thaw() {
  // Pending lines were put at the head, so the tail is the oldest.
  while (!m_lstPending.IsEmpty()) {
    // Calls InternalAppendText directly, because AppendText would park the line again while the
    // flag is still set.
    CString line = m_lstPending.RemoveTail();
    InternalAppendText(line, RGB(0, 0, 0));
  }
  m_bFrozen = FALSE;
  SetBackgroundColor(TRUE, 0);
}

DWORD CALLBACK CChatRichEd::StreamCallback(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb) {
  auto* target = reinterpret_cast<StreamTarget*>(dwCookie);
  try {
    target->file->Write(pbBuff, (UINT)cb);
  } catch (CException* e) {
    // An MFC exception must not pass through the rich edit's own code, so the failure is noted for
    // SaveToFile, and the block is reported as written to let the streaming finish.
    target->failed = true;
    e->Delete();
  }
  *pcb = cb;
  return 0;
}

BOOL CChatRichEd::SaveToFile(CFile* pFile) {
  if (!pFile) return FALSE;
  StreamTarget target{pFile, false};
  EDITSTREAM es{};
  es.dwCookie = (DWORD_PTR)&target;
  es.pfnCallback = &CChatRichEd::StreamCallback;
  StreamOut(SF_RTF, es);
  return target.failed || es.dwError ? FALSE : TRUE;
}

bool CChatRichEd::IsOpenableLink(const CString& link) {
  CString l = link;
  l.TrimLeft();
  l.MakeLower();
  return l.Find("http:") == 0 || l.Find("https:") == 0 || l.Find("mailto:") == 0;
}

void CChatRichEd::OnLink(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* link = reinterpret_cast<ENLINK*>(pNMHDR);
  *pResult = 0;
  if (link->msg == WM_LBUTTONDOWN) {
    CHARRANGE previous;
    GetSel(previous);
    SetSel(link->chrg);
    CString text = GetSelText();
    // The selection is borrowed to read the link's text and then put back, so the user's own
    // selection survives the click.
    SetSel(previous);
    if (IsOpenableLink(text)) {
      HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
      ::ShellExecuteA(m_hWnd, "open", text, nullptr, nullptr, SW_SHOWNORMAL);
      ::SetCursor(old);
    } else {
      std::fprintf(stderr, "chat log: refused to open the link \"%s\"\n", (LPCTSTR)text);
    }
    *pResult = 1;
  } else if (link->msg == WM_LBUTTONUP) {
    *pResult = 1;
  }
}

void CChatRichEd::OnSize(UINT nType, int cx, int cy) { CRichEditCtrl::OnSize(nType, cx, cy); }
