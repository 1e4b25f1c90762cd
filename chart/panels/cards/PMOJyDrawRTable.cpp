// The five-level trading panel: its quote buffer, the 0x0201 request of the table base,
// the record and other data of its stock out of answers and pushes, and its rows of
// levels, bars and day figures.
#include "PMOJyDrawRTable.h"

#include <evalcore/expression.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CommRealTimeData.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "../forms/FormText.h"

namespace {

constexpr COLORREF kTitle = RGB(150, 150, 150);
constexpr COLORREF kCaption = RGB(100, 100, 100);

// Falls back to the shared default font when no font property is set, so the drawing code needs no
// null check.
CFont* FontOf(FontProperty* f) { return f != nullptr ? f->GetFont() : CPublicData::GetDefaultFont(); }

// A value coloured by its first character, which is not shown.
void ValueAt(CDC* dc, CFont* font, int x, int y, const CString& value) {
  if (value.IsEmpty()) return;
  const char first = value[0];
  // The first character is a colour code: '+' takes table colour 9, '-' takes 10 and anything else
  // 11. A value "+12.34" is drawn as "12.34" in colour 9.
  dc->SetTextColor(*GetTableColour(first == '+' ? 9 : first == '-' ? 10 : 11));
  CFont* old = dc->SelectObject(font);
  const CString shown = value.Mid(1);
  const CSize size = dc->GetTextExtent(shown);
  // Values sit 3 pixels higher than the captions of the same row, which CaptionAt draws at y
  // itself.
  CRect r(x, y - 3, x + size.cx + 1, y - 3 + size.cy);
  dc->DrawText(shown, r, DT_SINGLELINE | DT_NOCLIP);
  dc->SelectObject(old);
}

void CaptionAt(CDC* dc, CFont* font, int x, int y, const CString& text) {
  dc->SetTextColor(kCaption);
  CFont* old = dc->SelectObject(font);
  const CSize size = dc->GetTextExtent(text);
  CRect r(x, y, x + size.cx + 1, y + size.cy);
  dc->DrawText(text, r, DT_SINGLELINE | DT_NOCLIP);
  dc->SelectObject(old);
}

}  // namespace

CPMOJyDrawRTable::CPMOJyDrawRTable(const CRect& rect) : CDrawRTable(rect) {
  m_pQuoteData = new char[kBufferSize];
  // Quote() and Other() read this buffer even before any data has come, so it must start as zeros.
  std::memset(m_pQuoteData, 0, kBufferSize);
  m_pTitleFont = rforms::Font(2508);
  m_pCaptionFont = rforms::Font(2003);
  m_pValueFont = rforms::Font(2003);
  // The rules between the level blocks in the panel's line colours.
  m_pen = rforms::FormPen();
}

CPMOJyDrawRTable::~CPMOJyDrawRTable() { delete[] m_pQuoteData; }

// Goes straight to CKqDrawObj, so a move does not run through the table base.
int CPMOJyDrawRTable::MoveTo(const CRect& rect, CKqView* view) { return CKqDrawObj::MoveTo(rect, view); }

// The length is cleared first, so a panel without a stock returns null together with a length of
// 0. With a stock, the table base builds the request.
char* CPMOJyDrawRTable::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                       CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                       CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  length = 0;
  if (GetStock() == nullptr) return nullptr;
  return CDrawRTable::GetRequestData(stock, index, length, kind, stocks, requests, lengths);
}

// A null list is ignored and the panel keeps its stock; otherwise the base stores the list and the
// whole panel is marked for repaint.
void CPMOJyDrawRTable::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  if (stocks == nullptr) return;
  CDrawRTable::SetStockInfo(stocks, count, view);
  SetInvalidRect(m_rect);
  if (view != nullptr) view->InvalObject(this);
}

// Quote() and Other() are views into m_pQuoteData, not copies: what they point to changes with the
// next OnUpdateData and ends with the panel.
const KqStockRealTime* CPMOJyDrawRTable::Quote() const {
  return reinterpret_cast<const KqStockRealTime*>(m_pQuoteData + kRecordAt);
}
const StockOtherData* CPMOJyDrawRTable::Other() const {
  return reinterpret_cast<const StockOtherData*>(m_pQuoteData + kOtherAt);
}

// Finds the entry of this stock in a push or an answer, copies its two parts into the buffer and
// asks for a repaint. Each early return leaves the buffer as it was, so the last quote stays on
// screen.
void CPMOJyDrawRTable::OnUpdateData(void* data, CKqView* view) {
  rforms::Answer a;
  if (!rforms::TakeAnswer(this, data, a)) return;
  StockUserInfo* stock = GetStock();
  const char* entry = nullptr;
  int size = 0;
  if (a.push) {
    CommRealTimeData* found = rforms::PushedRecord(this, a.head);
    if (found == nullptr) return;
    entry = reinterpret_cast<const char*>(found);
    size = found->GetBodySize();
  } else {
    // An answer must belong to this panel and its stock and be of the type it requested; a push is
    // matched by PushedRecord instead.
    if (!IsSelfData(const_cast<DataHead*>(a.head), stock) || a.head->m_type != 0x0201) return;
    entry = rforms::FindQuoteEntry(a.head, a.length, stock->m_stockCode, &size);
    if (entry == nullptr) return;
  }
  // Pushed and answered entries are read with the same offsets: the other data begins at byte 8
  // and the quote record at byte 32.
  std::memcpy(m_pQuoteData + kOtherAt, entry + 8, sizeof(StockOtherData));
  // The clamp turns a negative size into an empty copy and cuts a long record at the end of the
  // buffer. A shorter record overwrites only its own length, and the bytes after it keep their
  // earlier content.
  std::memcpy(m_pQuoteData + kRecordAt, entry + 32, (size_t)std::clamp(size, 0, kBufferSize - kRecordAt));
  SetInvalidRect(m_rect);
  if (view != nullptr) view->InvalObject(this);
}

// Fills the eleven rows from the buffer: sell levels in rows 0 to 4, the best buy and sell prices
// in row 5, buy levels in rows 6 to 10. The stock is used unchecked, so the caller must have made
// sure there is one, as Draw does.
void CPMOJyDrawRTable::BuildRows(Row rows[11]) {
  StockUserInfo* stock = GetStock();
  const KqStockRealTime& q = *Quote();
  const int32_t p = stock->m_prevClose;
  long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  // A unit or hand size that is not positive is replaced by a default, as both are handed on as
  // the scale of a figure.
  if (unit <= 0) unit = 1000;
  const short decimals = CStockManager::GetStockPriceDecimal(stock);
  long hand = CStockManager::GetStockHand(&stock->m_stockCode, (short)q.m_nHand);
  if (hand < 1) hand = 100;
  auto price = [&](int32_t v) { return rforms::Price(v, p, (double)unit, decimals); };
  auto volume = [&](double v) { return rforms::Price(v, 0, (double)hand, 0); };
  // Starting at 1 keeps the division in share valid when all ten levels are empty.
  int64_t most = 1;
  for (int k = 0; k < 5; ++k) most = std::max({most, (int64_t)q.m_buy[k].m_lVolume, (int64_t)q.m_sell[k].m_lVolume});
  // The share of the largest level; its product needs 64 bits.
  auto share = [&](int32_t v, char sign) {
    // With a largest level of 4000, a level of 1000 gives 25 and the text "+25" on the sell side
    // or "-25" on the buy side. A level of 30 comes to 0 in whole percent and gets no bar.
    const int64_t s = (int64_t)v * 100 / most;
    if (s <= 0) return rforms::Empty();
    CString t;
    t.Format("%c%lld", sign, (long long)s);
    return t;
  };
  static const char* const kSell[5] = {"卖五", "卖四", "卖三", "卖二", "卖一"};
  static const char* const kBuy[5] = {"买一", "买二", "买三", "买四", "买五"};
  static const char* const kRight[11] = {"昨收", "今开", "总量", "现手", "成交", "涨跌", "最高", "最低", "涨停", "跌停", " "};
  for (int i = 0; i < 5; ++i) {
    // The sell side is read backwards, so row 0 shows m_sell[4] and row 4 shows m_sell[0]. The
    // best sell and the best buy thus lie on either side of row 5.
    const KqLevel& s = q.m_sell[4 - i];
    rows[i] = {kSell[i], price(s.m_lPrice), share(s.m_lVolume, '+'), volume(s.m_lVolume), kRight[i], ""};
    const KqLevel& b = q.m_buy[i];
    rows[6 + i] = {kBuy[i], price(b.m_lPrice), share(b.m_lVolume, '-'), volume(b.m_lVolume), kRight[6 + i], ""};
  }
  // Here the bar place carries a caption. DrawPmoItem tells the two apart by the first character,
  // so a caption put here must not begin with '+', '-' or a space.
  rows[5] = {"买入", price(q.m_buy[0].m_lPrice), "卖出", price(q.m_sell[0].m_lPrice), kRight[5], ""};
  rows[0].rightValue = rforms::Price(p, p, (double)unit, decimals);
  rows[1].rightValue = price(q.m_lOpen);
  // The total is shown with a scale of 1, while the level volumes and the current volume are
  // scaled by the hand size.
  rows[2].rightValue = rforms::Price((double)q.m_lTotal, 0, 1, 0);
  rows[3].rightValue = volume((double)Other()->m_lCurrent);
  rows[4].rightValue = price(q.m_lNewPrice);
  // A change needs both a last price and a previous close. With 10500 against 10000 the difference
  // of 500 is formatted; with either at 0 the cell stays empty, where a difference would show the
  // whole price as a move.
  rows[5].rightValue = q.m_lNewPrice >= 1 && p >= 1
                           ? rforms::Signed((double)q.m_lNewPrice - p, (double)unit, decimals)
                           : rforms::Empty();
  rows[6].rightValue = price(q.m_lMaxPrice);
  rows[7].rightValue = price(q.m_lMinPrice);
  rows[8].rightValue = rows[9].rightValue = rows[10].rightValue = " ";
}

// Kind 1024 draws the top edge of the rectangle and kind 256 its left edge; other kinds draw
// nothing.
void CPMOJyDrawRTable::DrawPmoBorder(CKqBaseDC* dc, const CRect& rect, int kind) {
  if (kind != 1024 && kind != 256) return;
  COLORREF* colour = kind == 1024 ? m_pen.lopnHorColor : m_pen.lopnVerColor;
  CPen pen(m_pen.lopnStyle, m_pen.lopnWidthX, colour != nullptr ? *colour : RGB(128, 128, 128));
  CPen* old = dc->SelectObject(&pen);
  if (kind == 1024) {
    dc->MoveTo(rect.left, rect.top);
    // LineTo leaves out its end point, hence the extra pixel.
    dc->LineTo(rect.right + 1, rect.top);
  } else {
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.left, rect.bottom + 1);
  }
  // The pen is local, so the old one must be back in the device context before the pen is
  // destroyed.
  dc->SelectObject(old);
}

// Draws one row as three caption and value pairs, moving rect.left along as it goes. The rectangle
// is changed for the caller, so pass a copy. n and m are the widths of a caption and a value in
// characters of width c.cx.
void CPMOJyDrawRTable::DrawPmoItem(CKqBaseDC* dc, CRect& rect, CSize c, const CString& caption1,
                                   const CString& value1, const CString& bar, const CString& value2,
                                   const CString& caption2, const CString& value3, CFont* captionFont,
                                   CFont* valueFont, int, int n, int m) {
  // The width left over by the text is shared out in three gaps of at least 10 pixels. For a width
  // of 700, c.cx 8, n 4 and m 7 the text takes 264, so e is (700 - 264 - 70) / 3 = 122 and g is
  // 61.
  const int e = std::max(10, (rect.Width() - (n + m) * (int)c.cx * 3 - 70) / 3);
  const int g = e / 2;
  rect.left += g + 10;
  CaptionAt(dc, captionFont, rect.left, rect.top, caption1);
  rect.left += n * c.cx + 10;
  ValueAt(dc, valueFont, rect.left, rect.top, value1);
  rect.left += m * c.cx;
  rect.left += e;
  if (!bar.IsEmpty() && bar[0] != ' ') {
    if (bar[0] == '+' || bar[0] == '-') {
      const int p = std::atoi((LPCSTR)bar + 1);
      // The right end of a strip is fixed and its left end moves with the share. With n * c.cx =
      // 32 and g = 61, a share of 100 starts 61 pixels left of rect.left and is 93 wide; a share
      // of 25 starts at 69 - 61 = 8 and is 24 wide.
      const int from = rect.left + (n * (int)c.cx + g) * (100 - p) / 100 - g;
      const CRect strip(from, rect.top, rect.left + n * c.cx, rect.top + c.cy);
      dc->FillSolidRect(strip, *GetTableColour(bar[0] == '+' ? 9 : 10));
      // The strip is kept under the level Draw has set in m_nBarRow; -1 means that no strip is to
      // be kept.
      if (m_nBarRow >= 0 && m_nBarRow < 10) m_bars[m_nBarRow] = strip;
    } else {
      CaptionAt(dc, captionFont, rect.left, rect.top, bar);
    }
  }
  rect.left += n * c.cx + 10;
  ValueAt(dc, valueFont, rect.left, rect.top, value2);
  rect.left += m * c.cx;
  rect.left += std::max(g, 3);
  DrawPmoBorder(dc, CRect(rect.left, rect.top, rect.right, rect.top + c.cy), 256);
  rect.left += std::max(g, 3);
  CaptionAt(dc, captionFont, rect.left, rect.top, caption2);
  rect.left += n * c.cx + 10;
  ValueAt(dc, valueFont, rect.left, rect.top, value3);
  rect.left += m * c.cx;
}

void CPMOJyDrawRTable::DrawItem(CKqBaseDC* dc, CRect& rect, CSize c, CString caption1, CString value1,
                                CString caption2, CString value2, CFont* captionFont, CFont* valueFont, int gap,
                                int n, int m) {
  rect.left += (rect.Width() - (n + m) * c.cx * 2 - gap) / 2;
  CaptionAt(dc, captionFont, rect.left, rect.top, caption1);
  // Both values are drawn whole and in black: no colour character is taken off here, unlike in
  // ValueAt.
  dc->SetTextColor(RGB(0, 0, 0));
  CFont* old = dc->SelectObject(valueFont);
  dc->TextOut(rect.left + n * c.cx, rect.top - 3, value1);
  dc->SelectObject(old);
  rect.left += (n + m) * c.cx + gap;
  CaptionAt(dc, captionFont, rect.left, rect.top, caption2);
  old = dc->SelectObject(valueFont);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->TextOut(rect.left + n * c.cx, rect.top - 3, value2);
  dc->SelectObject(old);
}

// Paints the title, a rule and then the rows from top to bottom, with work.top as the running
// position. It uses only the buffer and the stock.
void CPMOJyDrawRTable::Draw(CKqBaseDC* dc, CRect& rect) {
  StockUserInfo* stock = GetStock();
  if (dc == nullptr || stock == nullptr) return;
  // Strips of the last paint are cleared first, because a level whose share is now 0 writes no new
  // one.
  for (CRect& b : m_bars) b.SetRectEmpty();
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect work = rect;
  work.DeflateRect(10, 10);
  char name[17] = {};
  // The name is copied as 16 bytes into 17 zeroed ones, so it ends properly even when it fills the
  // whole field.
  std::memcpy(name, stock->m_stockName, 16);
  CString title;
  title.Format("%s  %.6s", name, stock->m_stockCode.m_code);
  CFont* oldFont = dc->SelectObject(FontOf(m_pTitleFont));
  dc->SetTextColor(kTitle);
  const CSize titleSize = dc->GetTextExtent(title);
  CRect t(work.left + 10, work.top, work.right, work.top + titleSize.cy);
  dc->DrawText(title, t, DT_SINGLELINE | DT_NOCLIP);
  work.top += titleSize.cy;
  // The title font is still selected here, so its letter "A" sets the cell size for the columns
  // and the row height.
  const CSize c = dc->GetTextExtent("A");
  // The height that eleven lines of text leave free is split into 13 gaps. With 400 pixels and
  // c.cy 16 that is (400 - 176) / 13 = 17. In a low panel k is held at half a character, and the
  // rows may then run past the bottom.
  int k = (work.bottom - 11 * (int)c.cy - work.top) / 13;
  if (c.cy / 2 >= k) k = c.cy / 2;
  work.top += k / 2;
  DrawPmoBorder(dc, work, 1024);
  work.top += k;
  // Without a main frame only the title and the first rule are painted.
  if (GetMainWnd(m_pParentView) != nullptr) {
    Row rows[11];
    BuildRows(rows);
    for (int i = 0; i < 11; ++i) {
      CRect line = work;
      // Rows 0 to 4 keep their index and rows 6 to 10 become 5 to 9, which gives the ten levels
      // consecutive places in m_bars. Row 5 has no strip.
      m_nBarRow = i < 5 ? i : i > 5 ? i - 1 : -1;
      DrawPmoItem(dc, line, c, rows[i].caption, rows[i].price, rows[i].bar, rows[i].volume, rows[i].rightCaption,
                  rows[i].rightValue, FontOf(m_pCaptionFont), FontOf(m_pValueFont), -10, 4, 7);
      if (i == 4 || i == 5) {
        // The best levels stand apart between two rules.
        work.top += c.cy + k / 2;
        DrawPmoBorder(dc, work, 1024);
        work.top += k;
      } else {
        work.top += k + c.cy;
      }
    }
    m_nBarRow = -1;
  }
  dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
}
