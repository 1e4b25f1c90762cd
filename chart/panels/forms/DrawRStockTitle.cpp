// The stock title strip: code, name and the blue status characters of a listed stock,
// the tip that explains them, and the four tool buttons at its right end.
#include "DrawRStockTitle.h"

#include <evalcore/expression.h>

#include <cstring>

#include "CommRealTimeData.h"
#include "FormText.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "KqView.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "table/TableDC.h"

namespace {

constexpr short kTitleFont = 2004;      // "名称标题文本"
constexpr short kCodeFont = 2020;       // "标题代码字体"
constexpr UINT kTitleToolMessage = 29851;
constexpr UINT kButtonFlags = 40008;    // how the view reports a click on the title's tools
constexpr COLORREF kStatusBlue = RGB(0, 0, 255);
// Entry i goes with byte i of m_nStatus when GetStatusTipText looks up the description of a mark.
const char* const kPositions[] = {"第一位", "第二位", "第三位", "第四位"};

void OpenSettingsTip(CPoint point, const CString& text, const CString& title) {
  CPublicData::OpenTip(point, text, title);
}

// A status character as shown: "." (and a byte 0, which no server means as a mark) is none.
char Shown(char c) { return c == '.' || c == 0 ? ' ' : c; }

// Copies four bytes with memcpy, so the source needs no alignment. The caller must have made sure
// that the field lies inside its buffer. Users of the word take mark i from bits 8*i upward, which
// puts the first character in the low byte.
uint32_t StatusOf(const char* otherData) {
  uint32_t status = 0;
  std::memcpy(&status, otherData + offsetof(StockOtherData, m_cStatus), 4);
  return status;
}

}  // namespace

// MouseDown opens the tip through this pointer, so another opener can be put in its place. With a
// null pointer the click still counts as handled.
CDrawRStockTitle::TipOpener CDrawRStockTitle::s_pfnOpenTip = &OpenSettingsTip;

CDrawRStockTitle::CDrawRStockTitle(const CRect& rect) : CDrawRTable(rect) {
  AddStyle(RT_ROW_TITLES | RT_ROWS_GIVEN);
}

CDrawRStockTitle::~CDrawRStockTitle() = default;

void CDrawRStockTitle::Serialize(CArchive&) {}

// Builds a table of one cell: the row title holds the code and the cell holds the name. Both
// captions given here are placeholders; SetStockInfo replaces the row's caption with the stock's
// code.
int CDrawRStockTitle::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "股票名称", GL_SHARE | GL_FILL, DT_RIGHT, GetTableColour(6), nullptr));
  rows.Add(new GridLine(0, "股票代码", 0x8A00, DT_LEFT, GetTableColour(6), GetTableColour(7)));
  CDrawRTable::Create(0, 1, 1, 1, rforms::Font(kTitleFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 1;
  CRect client(0, 0, 0, 0);
  // Without a view the rectangle stays empty and the title width becomes 0. Otherwise the view's
  // own window is measured if it has a handle, and the view itself if not.
  if (view != nullptr) {
    CWnd* wnd = view->GetSelfWnd();
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->GetClientRect(&client);
    else view->GetClientRect(&client);
  }
  m_nRowTitleWidth = client.Width() / 2;
  return 1;
}

void CDrawRStockTitle::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
  GridLine* row = m_ayRowLine.Get(0);
  StockUserInfo* stock = GetStock();
  if (stock != nullptr) {
    char name[17] = {};
    // The name field may fill all 16 bytes without a terminator; the zeroed 17th byte ends the
    // string.
    std::memcpy(name, stock->m_stockName, 16);
    if (row != nullptr) row->SetCaption(stock->GetCode());
    SetCellText(CPoint(0, 0), name);
  } else {
    // With no stock both texts are blanked, so the previous stock's code and name do not stay in
    // the table.
    if (row != nullptr) row->SetCaption("");
    SetCellText(CPoint(0, 0), "");
  }
  RepaintIn(view);
}

// Paints the strip itself instead of calling the base table. Code, name and marks follow one
// another, each placed by the measured width of the text before it, so every extent has to be
// taken while that text's font is selected.
void CDrawRStockTitle::Draw(CKqBaseDC* dc, CRect& clip) {
  GridLine* row = m_ayRowLine.Get(0);
  StockUserInfo* stock = GetStock();
  if (dc == nullptr || row == nullptr || stock == nullptr) return;
  CRect area(clip.left + 4, m_rect.top, clip.right - 4, m_rect.bottom);
  dc->FillSolidRect(&area, *GetTableColour(4));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  const UINT format = row->m_wFormat | DT_VCENTER | DT_SINGLELINE;

  CFont* codeFont = rtable::FontOf(rforms::Font(kCodeFont));
  CFont* old = codeFont != nullptr ? dc->SelectObject(codeFont) : nullptr;
  const CString code = CPublicData::GetDispCode(&stock->m_stockCode);
  dc->SetTextColor(row->m_pValueColor != nullptr ? *row->m_pValueColor : *GetTableColour(7));
  CRect box = area;
  dc->DrawText(code, -1, &box, format);
  const int codeWidth = dc->GetTextExtent(code).cx;
  // The code font must go out before the table font comes in, so that old again receives the
  // context's own font and the restore at the end puts back the right one.
  if (old != nullptr) dc->SelectObject(old);

  CFont* tableFont = rtable::FontOf(m_pFont);
  old = tableFont != nullptr ? dc->SelectObject(tableFont) : nullptr;
  char nameText[17] = {};
  std::memcpy(nameText, stock->m_stockName, 16);
  const CString name = nameText;
  box = area;
  box.left += codeWidth + 4;
  dc->SetTextColor(*GetTableColour(6));  // the name text colour
  dc->DrawText(name, -1, &box, format);
  const int nameRight = box.left + dc->GetTextExtent(name).cx;

  // Emptied before the marks are considered, so MouseDown finds no clickable area when this pass
  // draws none.
  m_rcStatus.SetRectEmpty();
  // Marks belong to markets whose top hex digit is 1: 0x1101 passes, 0x2101 does not.
  if ((stock->m_stockCode.m_marketType & 0xF000) == 0x1000 && m_nStatus != 0) {
    char c[4];
    // Unpacks the low byte first. A word of 0x42002E41 holds 'A', '.', 0 and 'B', which is shown
    // as 'A', two blanks and 'B', so each mark keeps its position.
    for (int i = 0; i < 4; ++i) c[i] = Shown((char)((m_nStatus >> (8 * i)) & 0xFF));
    if (!(c[0] == ' ' && c[1] == ' ' && c[2] == ' ' && c[3] == ' ')) {
      CString marks;
      marks.Format(" %c%c%c%c", c[0], c[1], c[2], c[3]);
      const CSize ext = dc->GetTextExtent(marks);
      CRect marked(nameRight, area.top, nameRight + ext.cx + 8, area.bottom);
      dc->SetTextColor(kStatusBlue);
      dc->DrawText(marks, -1, &marked, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      m_rcStatus = marked;
      m_rcStatus.DeflateRect(2, 2);
      // The box is 8 wider than the text, so the underline runs from left + 4 to right - 2. Its
      // height is the lower edge of the centred text: a strip from 0 to 20 with text 12 high gives
      // y = 16.
      const int spare = marked.Width() - ext.cx;  // box width + 8 less the text
      const int y = (marked.top + marked.bottom + ext.cy) / 2;
      CPen pen(PS_SOLID, 1, kStatusBlue);
      CPen* oldPen = dc->SelectObject(&pen);
      dc->MoveTo(marked.left + spare / 2, y);
      dc->LineTo(marked.right - spare / 4, y);
      // The pen is a local object and has to leave the context before it is destroyed.
      dc->SelectObject(oldPen);
    }
  }
  if (old != nullptr) dc->SelectObject(old);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}

// Makes one line for each mark that is set, such as "[A] description". The lookup uses position
// and character together, so one letter can have a different text in each position. Without
// settings the line keeps its key and an empty description; with no marks the result is empty and
// MouseDown opens nothing.
CString CDrawRStockTitle::GetStatusTipText() const {
  const CString file = CKqFilePath::GetPath(4) + "tvqwel.ini";
  CPublicData* settings = GetZetPublicData();
  CString text;
  for (int i = 0; i < 4; ++i) {
    const char c = (char)((m_nStatus >> (8 * i)) & 0xFF);
    if (c == '.' || c == 0) continue;
    const char key[2] = {c, 0};
    CString description;
    if (settings != nullptr) settings->ReadConfigString(kPositions[i], key, description, file);
    text += "[" + CString(key) + "] " + description + "\r\n";
  }
  return text;
}

int CDrawRStockTitle::MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  return CDrawRTable::MouseMove(flags, pt, msg);
}

// Returns 1 when the click was used and 0 when it was not. The status area is tested before the
// buttons, and a title in history mode takes no clicks at all.
int CDrawRStockTitle::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg*) {
  if (IsStyle(RT_HISTORY)) return 0;
  if (!m_rcStatus.IsRectEmpty() && m_rcStatus.PtInRect(pt)) {
    const CString text = GetStatusTipText();
    if (text.IsEmpty()) return 0;
    if (s_pfnOpenTip != nullptr) s_pfnOpenTip(pt, text, "信息提示");
    return 1;
  }
  if (flags == kButtonFlags && m_rect.PtInRect(pt)) {
    static const long kCodes[] = {27, 59, 58, 57};
    // Buttons are 16 wide and counted from the right edge. With right = 400, x = 390 gives 0 and
    // code 27, x = 340 gives 3 and code 57, and x = 330 gives 4, which is no button.
    const int button = (m_rect.right - pt.x) / 16;
    if (button >= 0 && button < 4) {
      if (CKqBaseMainFrame* frame = ::GetMainWnd(GetView())) frame->SendMsg(kTitleToolMessage, kCodes[button]);
      return 1;
    }
  }
  return 0;
}

// Takes the status word from pushes and from requested answers, then repaints. An answer that is
// too short, is for another stock or does not suit the history mode returns early, leaving both
// the word and the screen as they were.
void CDrawRStockTitle::OnUpdateData(void* data, CKqView* view) {
  rforms::Answer answer;
  if (!rforms::TakeAnswer(this, data, answer)) return;
  auto* head = const_cast<DataHead*>(answer.head);
  const char* a = reinterpret_cast<const char*>(answer.head);
  const bool history = IsStyle(RT_HISTORY) != 0;
  StockUserInfo* stock = GetStock();
  if (answer.push) {
    if (history) return;
    CommRealTimeData* found = rforms::PushedRecord(this, head);
    if (found == nullptr) return;
    // The word is stored before the visibility test, so a hidden title is up to date when it is
    // next drawn.
    m_nStatus = StatusOf(found->m_cHead);
    if (!IsShow()) return;
  } else {
    if (!IsSelfData(head, stock)) return;
    switch (head->m_type) {
      case 0x0201: {
        if (history) return;
        // The status word lies in the first entry's other data.
        uint16_t count = 0;
        if (answer.length >= 20) std::memcpy(&count, a + 16, 2);
        // Needs the 20 bytes ahead of the entries and one 32-byte entry head, 52 in all. The other
        // data starts 8 bytes into that head, which leaves 24 bytes for it.
        if (count == 0 || answer.length < 20 + 32) return;
        const char* entry = a + 20;
        m_nStatus = StatusOf(entry + 8);
        break;
      }
      case 0x0301:
      case 0x0305: {
        if (history) return;
        // The other data starts at 20 for 0x0301 and at 16 for 0x0305; with its 24 bytes the
        // answer must have at least 44 or 40.
        const int at = head->m_type == 0x0301 ? 20 : 16;
        if (answer.length < at + 24) return;
        m_nStatus = StatusOf(a + at);
        break;
      }
      case 0x0304:
      case 0x0309: {
        if (!history) return;
        uint32_t date = 0;
        // A shorter answer leaves the date at 0, and IsOtherHistoryDay decides on that value.
        // These answers change no status; they just cause a repaint.
        if (answer.length >= 20) std::memcpy(&date, a + 16, 4);
        if (IsOtherHistoryDay(view, date)) return;
        break;
      }
      default: break;
    }
  }
  RepaintIn(view);
}
