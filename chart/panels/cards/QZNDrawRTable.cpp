// The large quote card: its buffer and fonts, its 0x0201 request, the record of its
// instrument out of answers and pushes, and its free-form paint.
#include "QZNDrawRTable.h"

#include <evalcore/expression.h>

#include <algorithm>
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
constexpr COLORREF kValue = RGB(0, 0, 0);
constexpr COLORREF kUp = RGB(255, 0, 0);
constexpr COLORREF kDown = RGB(0, 255, 0);
// The currency layout of a real-time record, at its place in the buffer.
constexpr int kOpen = 0, kHigh = 4, kLow = 8, kNew = 12, kBid = 16, kAsk = 20;

// The caller owns the font; the card deletes its fonts in the destructor.
CFont* MakeFont(const char* face, int height, int style) {
  return CPublicData::CreateFontA(const_cast<char*>(face), height, style);
}

// A price as the card shows it: the text without its colour character.
CString PriceText(double value, double reference, long unit, short decimals) {
  CString t = rforms::Price(value, reference, (double)unit, decimals);
  // The length test lets an empty text through unchanged, as there is no colour character to take
  // off.
  return t.GetLength() > 0 ? t.Mid(1) : t;
}

// Measures in the given font and puts the earlier one back. With a null font the text is measured
// in whatever font is selected.
CSize TextSize(CDC* dc, CFont* font, const CString& text) {
  CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
  const CSize size = dc->GetTextExtent(text);
  if (old != nullptr) dc->SelectObject(old);
  return size;
}

// Draws at a point and leaves the font as it was, but not the text colour. The box is sized from
// the text itself, so the format flags have little room to align it.
void TextAt(CDC* dc, CFont* font, COLORREF colour, int x, int y, const CString& text, UINT format = DT_SINGLELINE) {
  CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
  dc->SetTextColor(colour);
  const CSize size = dc->GetTextExtent(text);
  CRect r(x, y, x + size.cx + 1, y + size.cy);
  dc->DrawText(text, r, format | DT_NOCLIP);
  if (old != nullptr) dc->SelectObject(old);
}

}  // namespace

CQZNDrawRTable::CQZNDrawRTable(const CRect& rect) : CDrawRTable(rect) {
  m_pData = new char[kBufferSize];
  // Field() may be read before the first quote arrives and then yields 0 for each price.
  std::memset(m_pData, 0, kBufferSize);
  m_pTitleFont = MakeFont("楷体_GB2312", 24, 2);
  m_pBidFont = MakeFont("Arial Black", 22, 0);
  m_pAskFont = MakeFont("Arial Black", 24, 0);
  m_pChangeFont = MakeFont("Arial Black", 22, 0);
  m_pCaptionFont = MakeFont("楷体_GB2312", 20, 2);
  m_pValueFont = MakeFont("Arial Black", 18, 0);
  RemoveStyle(0xF00);
  AddStyle(0x4000000);
}

// The buffer and the six fonts belong to the card alone and end with it, so none of these fonts
// may be handed out for longer use.
CQZNDrawRTable::~CQZNDrawRTable() {
  delete[] m_pData;
  for (CFont* f : {m_pTitleFont, m_pBidFont, m_pAskFont, m_pChangeFont, m_pCaptionFont, m_pValueFont}) delete f;
}

// Goes straight to CKqDrawObj, so a move does not run through the table base.
int CQZNDrawRTable::MoveTo(const CRect& rect, CKqView* view) { return CKqDrawObj::MoveTo(rect, view); }

char* CQZNDrawRTable::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                     CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                     CArray<short, short>* lengths) {
  // A caller without a stock gets the card's own, and sees it too because the pointer is passed by
  // reference. When there is neither, the result is null with a length of 0.
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr) {
    length = 0;
    return nullptr;
  }
  return CDrawRTable::GetRequestData(stock, index, length, kind, stocks, requests, lengths);
}

// A null list changes nothing; otherwise the base takes the list over and the whole card is marked
// for repaint.
void CQZNDrawRTable::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  if (stocks == nullptr) return;
  CDrawRTable::SetStockInfo(stocks, count, view);
  SetInvalidRect(m_rect);
  if (view != nullptr) view->InvalObject(this);
}

// Copies four bytes out of the record, so the offset need not be aligned for an int32_t. It is not
// range-checked: pass one of the layout constants above.
int32_t CQZNDrawRTable::Field(int offset) const {
  int32_t v = 0;
  std::memcpy(&v, m_pData + kRecordAt + offset, 4);
  return v;
}

// Takes the record of the card's instrument from a push or an answer into the buffer, then asks
// for a repaint. Data that does not match leaves the buffer and the screen unchanged.
void CQZNDrawRTable::OnUpdateData(void* data, CKqView* view) {
  rforms::Answer a;
  if (!rforms::TakeAnswer(this, data, a)) return;
  StockUserInfo* stock = GetStock();
  const char* record = nullptr;
  int size = 0;
  if (a.push) {
    CommRealTimeData* found = rforms::PushedRecord(this, a.head);
    if (found == nullptr) return;
    // A push holds the record in its body, while an entry of an answer has it 32 bytes in. From
    // here on both are handled alike.
    record = found->m_cBody;
    size = found->GetBodySize();
  } else {
    if (!IsSelfData(const_cast<DataHead*>(a.head), stock) || a.head->m_type != 0x0201) return;
    const char* entry = rforms::FindQuoteEntry(a.head, a.length, stock->m_stockCode, &size);
    if (entry == nullptr) return;
    record = entry + 32;
  }
  // The clamp makes a negative size copy nothing and stops a long record at the end of the buffer.
  std::memcpy(m_pData + kRecordAt, record, (size_t)std::clamp(size, 0, kBufferSize - kRecordAt));
  SetInvalidRect(m_rect);
  if (view != nullptr) view->InvalObject(this);
}

// Builds the sentence on the day's change and reports its direction, from which Draw picks the
// colour. It also works without a stock, using a unit of 1000, two decimals and a reference of 0.
CString CQZNDrawRTable::ChangeText(bool* up) {
  StockUserInfo* stock = GetStock();
  const long unit = stock != nullptr ? CStockManager::GetStockPriceUnit(&stock->m_stockCode) : 1000;
  const short decimals = stock != nullptr ? CStockManager::GetStockPriceDecimal(stock) : 2;
  const int32_t reference = stock != nullptr ? stock->m_prevClose : 0;
  const int32_t last = Field(kNew);
  // Without a last price the change counts as 0, so the previous close is not shown as a loss.
  const double change = last > 0 ? (double)last - reference : 0;
  CString number = rforms::Signed(change, (double)(unit > 0 ? unit : 1), decimals);
  // The first character is dropped because the direction is told by the word in the sentence.
  if (number.GetLength() > 0) number = number.Mid(1);
  // A reference of 10000 and a last price of 10500 give a change of 500 and "Up". The difference
  // is taken in 64 bits, so it cannot overflow. A price equal to or below the reference gets the
  // "Down" wording.
  const bool rising = (int64_t)last - reference >= 1;
  if (up != nullptr) *up = rising;
  CString sentence;
  sentence.Format(rising ? "Up %s On The Day" : "Down %s On The Day", (LPCSTR)number);
  return sentence;
}

// Draws two caption and value pairs centred in the rectangle, with widths counted in characters.
// It moves rect.left, so the caller passes a copy.
void CQZNDrawRTable::DrawItem(CKqBaseDC* dc, CRect& rect, CSize character, CString caption1, CString value1,
                              CString caption2, CString value2, CFont* captionFont, CFont* valueFont, int gap,
                              int captionWidth, int valueWidth) {
  // For a width of 400, a character of 16, widths 4 and 7 and a gap of -10, the pairs take 352 -
  // 10 = 342 pixels and start 29 from the left. A negative gap lets the second pair move in over
  // the unused end of the first value.
  rect.left += (rect.Width() - (captionWidth + valueWidth) * character.cx * 2 - gap) / 2;
  TextAt(dc, captionFont, kCaption, rect.left, rect.top, caption1);
  rect.left += captionWidth * character.cx;
  TextAt(dc, valueFont, kValue, rect.left, rect.top - 3, value1);
  rect.left += valueWidth * character.cx + gap;
  TextAt(dc, captionFont, kCaption, rect.left, rect.top, caption2);
  rect.left += captionWidth * character.cx;
  TextAt(dc, valueFont, kValue, rect.left, rect.top - 3, value2);
}

// Paints from top to bottom: title, bid and ask, the change sentence, then two rows of day prices.
// r.top is the running position, so each block must add its own height before the next is drawn.
void CQZNDrawRTable::Draw(CKqBaseDC* dc, CRect& rect) {
  StockUserInfo* stock = GetStock();
  if (dc == nullptr || stock == nullptr) return;
  CRect r = rect;
  r.DeflateRect(10, 10);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CFont* oldFont = dc->SelectObject(m_pTitleFont);
  char name[17] = {};
  // Only 16 of the 17 zeroed bytes are filled, which keeps the name terminated.
  std::memcpy(name, stock->m_stockName, 16);
  CString title;
  title.Format("%.6s  %s", stock->m_stockCode.m_code, name);
  dc->SetTextColor(kTitle);
  CRect band(r.left, r.top, r.right - 10, r.bottom);
  dc->DrawText(title, band, DT_SINGLELINE | DT_RIGHT);
  const int titleHeight = dc->GetTextExtent(title).cy;
  // Leaves half a title line and 10 pixels below the title: a height of 24 moves the top by 46.
  r.top += titleHeight * 3 / 2 + 10;
  // Without a main frame the card shows its title only.
  if (GetMainWnd(m_pParentView) != nullptr) {
    const int32_t reference = stock->m_prevClose;
    long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    // A unit that is not positive is replaced before it is used as the scale of the prices below.
    if (unit <= 0) unit = 1000;
    const short decimals = CStockManager::GetStockPriceDecimal(stock);
    const CString bid = PriceText(Field(kBid), reference, unit, decimals);
    const CString ask = PriceText(Field(kAsk), reference, unit, decimals);
    const int bidWidth = TextSize(dc, m_pTitleFont, bid).cx, askWidth = TextSize(dc, m_pTitleFont, ask).cx;
    int x = r.left + (r.Width() - bidWidth - askWidth - 10) / 2;
    TextAt(dc, m_pBidFont, kValue, x, r.top, bid);
    x += TextSize(dc, m_pBidFont, bid).cx + 2;
    TextAt(dc, m_pAskFont, kValue, x, r.top, "/");
    x += TextSize(dc, m_pAskFont, "/").cx + 8;
    TextAt(dc, m_pAskFont, kValue, x, r.top, ask);
    r.top += TextSize(dc, m_pAskFont, ask).cy + 10;

    bool up = false;
    const CString sentence = ChangeText(&up);
    const int sentenceHeight = TextSize(dc, m_pChangeFont, sentence).cy;
    // The sentence stands half a line below the running top. With a height of 30 it covers 15 to
    // 45, and the top then moves by 70, leaving 25 pixels free below it.
    CRect line(r.left, r.top + sentenceHeight / 2, r.right, r.top + sentenceHeight / 2 + sentenceHeight);
    dc->SelectObject(m_pChangeFont);
    dc->SetTextColor(up ? kUp : kDown);
    dc->DrawText(sentence, line, DT_SINGLELINE | DT_CENTER);
    r.top += 2 * sentenceHeight + 10;

    // The column widths of the two rows are counted in the letter "A" of the change font, not of
    // the caption or value font.
    const CSize a = TextSize(dc, m_pChangeFont, "A");
    // DrawItem moves the left edge of its rectangle, so each row starts from a fresh copy of r.
    CRect row = r;
    DrawItem(dc, row, a, "最高", PriceText(Field(kHigh), reference, unit, decimals), "最低",
             PriceText(Field(kLow), reference, unit, decimals), m_pCaptionFont, m_pValueFont, -10, 4, 7);
    r.top += a.cy + 10;
    row = r;
    DrawItem(dc, row, a, "开盘", PriceText(Field(kOpen), reference, unit, decimals), "昨收",
             PriceText(reference, reference, unit, decimals), m_pCaptionFont, m_pValueFont, -10, 4, 7);
  }
  // The card's own fonts were selected during the paint. The earlier one must be put back so that
  // the device context does not hold a font the destructor deletes.
  dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
}
