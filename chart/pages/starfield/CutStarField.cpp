// The star-field page: its category's stocks, the dynamic-report request and answer, the
// pushes that move the stars and the selected star.
#include "CutStarField.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "AnalisysObjData.h"
#include "CommRealTimeData.h"
#include "DrawTip.h"
#include "DrawTStarField.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqTools.h"
#include "KqView.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "StarFieldProfile.h"

namespace {

constexpr uint16_t kDynReport = 0x0202;
constexpr uint16_t kCategoryList = 2048;
constexpr uint16_t kCategoryBlock = 1024;
constexpr int kBlockLength = 468;
constexpr int kMarketLength = 44;
// The answer holds its two masks at 16 and 20 and the declared length at 24, so the records start
// at byte 28.
constexpr int kAnswerHead = 28;

using starfield::kDefaultXColumns;
using starfield::kDefaultYColumns;
using starfield::kSectionX;
using starfield::kSectionY;
using starfield::CommandKey;
using starfield::Profile;
constexpr long kDefaultX = 11157;  // "流通A股"
constexpr long kDefaultY = 10049;  // "现价"

// Packs the eight bytes of a code into one integer so that codes can be sorted and searched. The
// resulting order has no meaning of its own, and two codes match only when all their bytes do.
uint64_t CodeKey(const CodeInfo& code) {
  uint64_t k = 0;
  static_assert(sizeof(CodeInfo) == 8);
  std::memcpy(&k, &code, 8);
  return k;
}

// Shanghai and Shenzhen (group 0x1000) and not an index: a non-zero exchange part with a
// kind of 0 or 0xE is an index.
bool IsListedStock(short marketType) {
  const int t = (unsigned short)marketType;
  if ((t & 0xF000) != 0x1000) return false;
  const int kind = t & 0x0F;
  // For example 0x1101 passes, 0x1100 and 0x110E are indexes, and 0x1000 passes because its
  // exchange part is zero.
  return !((t & 0x0F00) != 0 && (kind == 0 || kind == 0x0E));
}

}  // namespace

CCutStarField::CCutStarField() { Default(); }

CCutStarField::CCutStarField(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style)
    : CCutBase(rect, stock, view, style) {
  // Default has to run before Create: it nulls m_pFigure, and Create returns early when a figure
  // is already there.
  Default();
  Create(stock, view);
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutStarField::~CCutStarField() { delete[] m_pStars; }

// Nulls the pointers without freeing what they held, so it suits construction only; on a live page
// the star array would be lost.
void CCutStarField::Default() {
  m_ptCursor = CPoint(-1, -1);
  m_pFigure = nullptr;
  m_pHitObj = nullptr;
  m_pStars = nullptr;
  m_nStars = 0;
  ReadColumns();
  SetKqHelpID("[星空图]");
  m_pageInfo = PageViewInfo();
  m_tip.Empty();
  m_stocks.RemoveAll();
}

void CCutStarField::ReadColumns() {
  m_lXColumn = kDefaultX;
  m_lYColumn = kDefaultY;
  CWinApp* app = Profile();
  if (app == nullptr) return;
  const struct {
    const char* section;
    UINT first, last;
    const long* defaults;
  } axes[] = {{kSectionX, kFirstXCommand, kLastXCommand, kDefaultXColumns},
              {kSectionY, kFirstYCommand, kLastYCommand, kDefaultYColumns}};
  for (const auto& a : axes) {
    // Counts the non-zero values of a section and stops at two. With one or none, for instance
    // just Current, the menu counts as never filled and its first ten commands get the defaults;
    // Current itself is not overwritten.
    int entries = app->GetProfileInt(a.section, "Current", 0) != 0 ? 1 : 0;
    for (UINT c = a.first; c <= a.last && entries < 2; ++c)
      entries += app->GetProfileInt(a.section, CommandKey(c), 0) != 0;
    if (entries <= 1)
      for (int i = 0; i < 10; ++i) app->WriteProfileInt(a.section, CommandKey(a.first + (UINT)i), (int)a.defaults[i]);
  }
  m_lXColumn = (long)app->GetProfileInt(kSectionX, "Current", (int)kDefaultX);
  m_lYColumn = (long)app->GetProfileInt(kSectionY, "Current", (int)kDefaultY);
  if (m_lXColumn == 0) m_lXColumn = kDefaultX;
  if (m_lYColumn == 0) m_lYColumn = kDefaultY;
}

void CCutStarField::WriteColumns() {
  CWinApp* app = Profile();
  if (app == nullptr) return;
  app->WriteProfileInt(kSectionX, "Current", (int)m_lXColumn);
  app->WriteProfileInt(kSectionY, "Current", (int)m_lYColumn);
}

int CCutStarField::Create(const StockUserInfo*, CKqView* view) {
  if (view != nullptr) m_pParentView = view;
  // A second call may still change the parent view above, but it keeps the existing figure.
  if (m_pFigure != nullptr) return 1;
  m_pFigure = new CDrawTStarField(CRect(0, 0, 0, 0), CRect(70, 0, 1, 0), 0, 4);
  if (CKqLinear<float>* g = m_pFigure->GetLinear()) {
    g->RemoveAxesStyle(0x40000);
    g->AddAxesStyle(0x30190);
  }
  m_pFigure->SetParent(m_pParentView);
  m_pFigure->SetParentObj(this);
  m_pHitObj = m_pFigure;
  m_ayFigure.Add(m_pFigure);
  AddObj(m_pFigure);
  return 1;
}

// Switches the page to another category. Stars, ordinals and stocks are dropped together because
// they index one another; the stock list is then refilled from the frame, but the stars stay
// absent until HandleAnsDynamicData builds them. A null info takes the view's own page info.
void CCutStarField::SetPageInfo(const PageViewInfo* info) {
  if (info == nullptr && m_pParentView != nullptr) info = m_pParentView->GetPageInfo();
  if (info != nullptr && info != &m_pageInfo) m_pageInfo = *info;
  delete[] m_pStars;
  m_pStars = nullptr;
  m_nStars = 0;
  m_starOrdinal.clear();
  m_ordinalStar.clear();
  m_stocks.RemoveAll();
  // The cross-hair and its value boxes belonged to the stars and axes that go.
  m_ptCursor = CPoint(-1, -1);
  m_tip.Empty();
  if (m_pHorTip != nullptr) m_pHorTip->ShowObject(0, m_pParentView);
  if (m_pVerTip != nullptr) m_pVerTip->ShowObject(0, m_pParentView);
  if (CKqBaseMainFrame* frame = GetMainWnd(m_pParentView)) {
    int count = 0;
    frame->GetStockUserInfo(&m_pageInfo, count, &m_stocks, nullptr);
  }
  IndexStocks();
  if (m_pFigure != nullptr) {
    CString name;
    const int kind = m_pageInfo.m_nOptions & 0x0F00;
    if (kind == 0x200 || kind == 0x300) {
      name = m_pageInfo.GetBlockName();
    } else if (m_pageInfo.m_nMarket & 0x40) {
      name = "所有" + CPublicData::GetStockTypeName(&m_pageInfo, 1);
    } else {
      name = CPublicData::GetStockTypeName(&m_pageInfo, 0);
    }
    m_pFigure->SetPKLineName(name);
    m_pFigure->SetVertCellHeight(0);
  }
  Repaint();
}

// The array stays the page's property. Pointers into it die with the next answer or page change,
// and after a sort the same slot may hold another stock's star.
StarFieldItem* CCutStarField::GetStarFieldItem(int& count) {
  count = m_pStars != nullptr ? m_nStars : 0;
  return count > 0 ? m_pStars : nullptr;
}

void CCutStarField::GetColumnID(long& xColumn, long& yColumn) const {
  xColumn = m_lXColumn;
  yColumn = m_lYColumn;
}

StarFieldItem* CCutStarField::GetSelectedStar() {
  for (int i = 0; i < m_nStars; ++i)
    if (m_pStars[i].IsSelected()) return &m_pStars[i];
  return nullptr;
}

// A given star wins over the stock; otherwise the star is looked up by code. When neither leads to
// a star, the old selection stays as it was.
void CCutStarField::SetSelectedStar(StockUserInfo* stock, StarFieldItem* star) {
  if (star == nullptr && stock != nullptr) {
    for (int i = 0; i < m_nStars && star == nullptr; ++i)
      if (m_pStars[i].m_pStock != nullptr && ZetCompareCode(&m_pStars[i].m_pStock->m_stockCode, &stock->m_stockCode))
        star = &m_pStars[i];
  }
  if (star == nullptr) return;
  // Clearing every flag first keeps at most one star selected, which GetSelectedStar relies on
  // when it returns the first match.
  for (int i = 0; i < m_nStars; ++i) m_pStars[i].m_nFlags &= ~StarFieldItem::kSelected;
  star->m_nFlags |= StarFieldItem::kSelected;
  if (star->m_pStock != nullptr) {
    SetStock(star->m_pStock);
    if (m_pFigure != nullptr) m_pFigure->SetDivide(1, CStockManager::GetStockPriceDecimal(star->m_pStock), 0);
    if (m_pParentView != nullptr) m_pParentView->SetAtTimeStock(star->m_pStock);
    RequestPanel(star->m_pStock);
  }
  Repaint();
}

void CCutStarField::RequestPanel(StockUserInfo* stock) {
  if (stock == nullptr || m_pParentView == nullptr || GetMainWnd(m_pParentView) == nullptr) return;
  CKqView* right = m_pParentView->GetRightView();
  CKqDrawObj* panel = right != nullptr ? right->GetAtTimeObj() : nullptr;
  if (panel == nullptr) return;
  const int index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  // GetRequestData takes the stock by reference and may replace it, so a copy is passed and the
  // original stays available for the registration below.
  StockUserInfo* asked = stock;
  short length = 0;
  char* record = panel->GetRequestData(asked, index, length, 40000, &stocks, &requests, &lengths);
  // The panel can deliver requests in two ways: added to the array, or as the returned record.
  // Both are gathered here, and a returned record without a length is freed instead of sent.
  if (record != nullptr && length > 0) {
    requests.Add(record);
    lengths.Add(length);
  } else {
    delete[] record;
  }
  if (requests.GetSize() == 0) return;
  // The send renews the push registrations: the stars keep theirs beside the panel's stock.
  stocks.Append(m_stocks);
  if (!IsInStockArray(stock, stocks)) stocks.Add(stock);
  CKqBase::SendCompData(index, requests, lengths, stocks, 1);
}

// ---- requests --------------------------------------------------------------------------------

char* CCutStarField::GetRequestData(StockUserInfo*& stock, int n, short& length, int,
                                    CArray<StockUserInfo*, StockUserInfo*>*, CArray<char*, char*>*,
                                    CArray<short, short>*) {
  // A null stock is replaced by the page's own, which the caller sees through the reference. Every
  // null return leaves the length at 0; otherwise the caller receives a buffer from new[] and must
  // pass it on or free it.
  if (stock == nullptr) stock = GetStock();
  length = 0;
  DWORD mask1 = 0, mask2 = 0;
  if (CPublicData::GetRequestMask(mask1, mask2, (int)m_lXColumn, (int)m_lYColumn, 0) == 0) {
    // Both axes are finance figures: the stars need no quotes.
    if (m_stocks.GetSize() > 0) HandleAnsDynamicData(nullptr, 0, 0, 0, 0);
    return nullptr;
  }
  mask1 |= 0x100;
  const int kind = m_pageInfo.m_nOptions & 0x0F00;
  const int count = (int)m_stocks.GetSize();
  int size = kMarketLength;
  if (kind == 0x300) {
    if (count == 0) return nullptr;
    // The codes start at byte 32 and take eight bytes each: three stocks give 8 * 3 + 44 = 68
    // bytes, with the codes in 32 to 55. The total has to fit the short length, which allows 4090
    // stocks.
    size = 8 * count + 44;
  } else if (kind == 0x200) {
    size = kBlockLength;
  }
  // The parentheses zero the buffer, so each field not written below goes out as zero.
  char* record = new char[size]();
  auto* head = reinterpret_cast<DataHead*>(record);
  head->m_type = kDynReport;
  head->m_index = (uint8_t)n;
  head->m_key = GetAskKey();
  // The key's code routes the request to its server: without a stock of its own the page
  // names its first listed one.
  const StockUserInfo* keyed = stock != nullptr ? stock : count > 0 ? m_stocks[0] : nullptr;
  if (keyed != nullptr) head->m_privateKey = keyed->m_stockCode;
  auto put16 = [&](int at, uint16_t v) { std::memcpy(record + at, &v, 2); };
  auto put32 = [&](int at, uint32_t v) { std::memcpy(record + at, &v, 4); };
  put32(20, mask1);
  put32(24, mask2);
  if (kind == 0x300) {
    put16(16, 1);
    put16(28, kCategoryList);
    put16(30, (uint16_t)count);
    // A null entry keeps its place as eight zero bytes, because the count written above includes
    // it.
    for (int i = 0; i < count; ++i) {
      if (m_stocks[i] != nullptr) std::memcpy(record + 32 + 8 * i, &m_stocks[i]->m_stockCode, 8);
    }
  } else if (kind == 0x200) {
    put16(16, 56);
    put16(28, kCategoryBlock);
    put16(30, 44);
    // At most 32 bytes are copied and a shorter name is padded with zeros. A name of the full 32
    // bytes is still followed by zeros from the cleared buffer.
    std::strncpy(record + 36, m_pageInfo.m_szBlockName, 32);
  } else {
    put16(16, 3);
    uint16_t market = (uint16_t)m_pageInfo.m_nMarket;
    // Bit 0x40 asks for that kind in every exchange.
    if (market & 0x40) market = (uint16_t)((market & 0xBF) | 0x1300);
    // With bit 0x40 set, 0x1141 goes out as 0x1301: the mask drops that bit and the whole upper
    // byte before 0x1300 is put in. The copy at 32 takes eight raw bytes from m_nMarket on,
    // unconverted, so it depends on the member layout of PageViewInfo.
    put16(28, market);
    std::memcpy(record + 32, &m_pageInfo.m_nMarket, 8);
  }
  length = (short)size;
  return record;
}

void CCutStarField::RequestData() {
  if (m_pParentView == nullptr) return;
  const int index = GetPacketIndex(1);
  short length = 0;
  StockUserInfo* stock = GetStock();
  char* record = GetRequestData(stock, index, length, 0, nullptr, nullptr, nullptr);
  // No record means there is nothing to send: the axes need no quotes and the stars were already
  // built locally, or a listed category is empty.
  if (record == nullptr || length <= 0) {
    delete[] record;
    return;
  }
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  requests.Add(record);
  lengths.Add(length);
  // Every star moves with the pushes: the category's stocks go with the request.
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  stocks.Copy(m_stocks);
  if (stocks.GetSize() == 0 && stock != nullptr) stocks.Add(stock);
  CKqBase::SendCompData(index, requests, lengths, stocks, 2);
}

// ---- answers ---------------------------------------------------------------------------------

int CCutStarField::WalkDynReport(const void* data, long length, long received, DWORD mask1, DWORD mask2, int limit,
                                 const DynRecordVisit& visit) {
  if (data == nullptr || length <= 0 || received <= 0 || limit <= 0) return 0;
  // The decoder reads these bits only, so the record size follows from them alone.
  long size = (long)sizeof(CodeInfo);
  // Each requested bit adds four bytes to the eight of the code. With mask1 = 0x103 and mask2 = 0,
  // three bits are set and a record takes 8 + 12 = 20 bytes.
  for (int i = 0; i < 28; ++i) size += (mask1 & (1UL << i)) ? 4 : 0;
  for (int i = 0; i < 6; ++i) size += (mask2 & (1UL << i)) ? 4 : 0;
  // The smaller of declared and received length bounds the walk, and a partial record at the end
  // is left unread: 50 bytes of 20-byte records give two visits and a result of 2.
  const long end = std::min(length, received);
  const auto* p = static_cast<const char*>(data);
  int n = 0;
  for (long at = 0; n < limit && end - at >= size; at += size, ++n) {
    KqStockRealTime quote{};
    StockOtherData other{};
    CodeInfo code{};
    CKqTools::FormatDynReport(p + at, (long)mask1, (long)mask2, &quote, &other, &code);
    if (visit) visit(code, quote, other);
  }
  return n;
}

void CCutStarField::CalculateValue(StarFieldItem* star, const KqStockRealTime* quote, const StockOtherData* other,
                                   StockUserInfo* stock) {
  if (star == nullptr || stock == nullptr) return;
  star->m_cState = 0;
  // The state compares the new price with the previous close: against 1000, a price of 990 gives
  // 1, 1000 gives 2 and 1010 gives 0. A missing quote or a zero price also gives 0. The flags are
  // not touched, so a selected star stays selected through a push.
  if (quote != nullptr && quote->m_lNewPrice != 0 && quote->m_lNewPrice <= stock->m_prevClose)
    star->m_cState = quote->m_lNewPrice < stock->m_prevClose ? 1 : 2;
  const long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  // Zeroed records stand in for missing ones, so finance columns can be computed from the stock
  // alone.
  static const KqStockRealTime kNoQuote{};
  static const StockOtherData kNoOther{};
  const KqStockRealTime* q = quote != nullptr ? quote : &kNoQuote;
  const StockOtherData* o = other != nullptr ? other : &kNoOther;
  star->m_xValue.m_dData = CPublicData::GetDataByColID(q, o, stock, unit, (int)m_lXColumn);
  star->m_yValue.m_dData = CPublicData::GetDataByColID(q, o, stock, unit, (int)m_lYColumn);
  star->m_pStock = stock;
}

// Builds the sorted table from code to position in m_stocks. It must run again after each change
// of that list, or StarOfCode resolves codes to outdated positions. Null entries are skipped, yet
// the others keep their true positions.
void CCutStarField::IndexStocks() {
  m_codeOrdinal.clear();
  m_codeOrdinal.reserve((size_t)m_stocks.GetSize());
  for (INT_PTR i = 0; i < m_stocks.GetSize(); ++i)
    if (m_stocks[i] != nullptr) m_codeOrdinal.emplace_back(CodeKey(m_stocks[i]->m_stockCode), (int)i);
  std::sort(m_codeOrdinal.begin(), m_codeOrdinal.end());
}

int CCutStarField::StarOfCode(const CodeInfo& code) const {
  const uint64_t key = CodeKey(code);
  // The -1 sorts before every real ordinal, so the search lands on the first pair with this code,
  // which is the lowest position when a code is listed twice.
  auto it = std::lower_bound(m_codeOrdinal.begin(), m_codeOrdinal.end(), std::make_pair(key, -1));
  if (it == m_codeOrdinal.end() || it->first != key) return -1;
  const int ordinal = it->second;
  // The second step goes from list position to star. A stock that is listed but has no star gives
  // -1, just like an unknown code.
  return ordinal >= 0 && ordinal < (int)m_ordinalStar.size() ? m_ordinalStar[(size_t)ordinal] : -1;
}

// Orders the stars by x and keeps both mappings in step: m_starOrdinal gives the list position of
// each star, m_ordinalStar the star of each list position. Whoever moves stars has to go through
// here, or pushes would reach the wrong ones.
void CCutStarField::SortStars() {
  if (m_pStars == nullptr || m_nStars <= 0) return;
  // When the sizes differ the ordinals cannot belong to these stars, so the current order is taken
  // as the list order.
  if ((int)m_starOrdinal.size() != m_nStars) {
    m_starOrdinal.resize((size_t)m_nStars);
    std::iota(m_starOrdinal.begin(), m_starOrdinal.end(), 0);
  }
  std::vector<int> order((size_t)m_nStars);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m_pStars[a].X() < m_pStars[b].X(); });
  // Both arrays are rewritten in place from order, so the old contents are read from copies;
  // otherwise slots would be overwritten before they are read.
  std::vector<StarFieldItem> stars(m_pStars, m_pStars + m_nStars);
  std::vector<int> ordinals(m_starOrdinal);
  for (int i = 0; i < m_nStars; ++i) {
    m_pStars[i] = stars[(size_t)order[(size_t)i]];
    m_starOrdinal[(size_t)i] = ordinals[(size_t)order[(size_t)i]];
  }
  const int most = m_starOrdinal.empty() ? 0 : *std::max_element(m_starOrdinal.begin(), m_starOrdinal.end());
  // List positions without a star stay -1. If two sorted stars have the ordinals 2 and 0, the
  // table becomes 1, -1, 0.
  m_ordinalStar.assign((size_t)most + 1, -1);
  for (int i = 0; i < m_nStars; ++i) m_ordinalStar[(size_t)m_starOrdinal[(size_t)i]] = i;
}

void CCutStarField::HandleAnsDynamicData(const void* data, long length, long received, DWORD mask1, DWORD mask2) {
  if (m_stocks.GetSize() == 0) return;
  delete[] m_pStars;
  // The capacity has to be taken before the list is emptied below, since it sizes the star array
  // and caps what the walk may write.
  const int capacity = (int)m_stocks.GetSize();
  m_pStars = new StarFieldItem[(size_t)capacity];
  m_nStars = 0;
  m_starOrdinal.clear();
  if (data != nullptr) {
    // The answer's own order becomes the list: each stock it carries gets one star.
    m_stocks.RemoveAll();
    // The walk reads whatever whole records arrived; the stars stop at the list's size.
    WalkDynReport(data, length, received, mask1, mask2, 0x7FFFFFFF,
                  [&](const CodeInfo& code, const KqStockRealTime& quote, const StockOtherData& other) {
                    // The cap protects the star array when the answer carries more stocks than the
                    // category had.
                    if (m_nStars >= capacity || !IsListedStock(code.m_marketType)) return;
                    auto* stock = const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&code, 1));
                    // The stock found is used only if it really carries the requested code;
                    // otherwise the record gets no star.
                    if (stock == nullptr || !ZetCompareCode(&stock->m_stockCode, &code)) return;
                    CalculateValue(&m_pStars[m_nStars], &quote, &other, stock);
                    // Add returns the new list position, which is exactly the ordinal of this
                    // star.
                    m_starOrdinal.push_back((int)m_stocks.Add(stock));
                    ++m_nStars;
                  });
  } else {
    for (int i = 0; i < capacity; ++i) {
      if (m_stocks[i] == nullptr) continue;
      CalculateValue(&m_pStars[m_nStars], nullptr, nullptr, m_stocks[i]);
      // The ordinal is i and not m_nStars, since skipped null entries make the two drift apart.
      m_starOrdinal.push_back(i);
      ++m_nStars;
    }
  }
  IndexStocks();
  SortStars();
  StarFieldItem* chosen = nullptr;
  // The choice comes after the sort because it keeps a pointer into the array, whose entries the
  // sort moves.
  if (StockUserInfo* own = GetStock())
    for (int i = 0; i < m_nStars && chosen == nullptr; ++i)
      if (m_pStars[i].m_pStock != nullptr && ZetCompareCode(&m_pStars[i].m_pStock->m_stockCode, &own->m_stockCode))
        chosen = &m_pStars[i];
  // If the page's stock is not among the stars, the first one is taken, which after sorting has
  // the smallest x. Unlike SetSelectedStar, this path does not tell the view or request the panel.
  if (chosen == nullptr && m_nStars > 0) chosen = &m_pStars[0];
  if (chosen != nullptr) {
    for (int i = 0; i < m_nStars; ++i) m_pStars[i].m_nFlags &= ~StarFieldItem::kSelected;
    chosen->m_nFlags |= StarFieldItem::kSelected;
    if (chosen->m_pStock != nullptr) SetStock(chosen->m_pStock);
  }
  Relayout();
}

int CCutStarField::HandlePush(const void* answer, int length) {
  if (answer == nullptr || m_pStars == nullptr || m_nStars <= 0 || length < 20) return 0;
  if ((int)m_starOrdinal.size() != m_nStars) {
    // Stars given without an answer: their order is their ordinal.
    m_stocks.RemoveAll();
    // Null stocks are added too, so that list position and star index agree when SortStars falls
    // back to the plain order.
    for (int i = 0; i < m_nStars; ++i) m_stocks.Add(m_pStars[i].m_pStock);
    IndexStocks();
    m_starOrdinal.clear();
    SortStars();
  }
  const auto* bytes = static_cast<const char*>(answer);
  int32_t count = 0;
  std::memcpy(&count, bytes + 16, 4);
  int changed = 0;
  bool moved = false;
  int at = 20;
  // The head must fit before GetSize reads it, and then the whole record must fit before its body
  // is used. The first record that fails either test ends the walk, and earlier updates stay in
  // force.
  for (int n = 0; n < count && at + CommRealTimeData::kHeadSize <= length; ++n) {
    const auto* record = reinterpret_cast<const CommRealTimeData*>(bytes + at);
    const int size = record->GetSize();
    if (size <= 0 || at + size > length) break;
    at += size;
    const int i = StarOfCode(record->m_ciStockCode);
    if (i < 0) continue;
    StarFieldItem& star = m_pStars[i];
    // The body is the market's quote: the common part is read, the rest left.
    KqStockRealTime quote{};
    std::memcpy(&quote, record->m_cBody, std::min<size_t>(sizeof quote, (size_t)record->GetBodySize()));
    StockOtherData other{};
    std::memcpy(&other, record->m_cHead, std::min(sizeof other, sizeof record->m_cHead));
    // CalculateValue overwrites the star, so the old values are kept to tell a real change from a
    // repeated quote. The result is 1 only if at least one x, y or state changed.
    const StarFieldItem before = star;
    CalculateValue(&star, &quote, &other, star.m_pStock);
    if (before.X() != star.X() || before.Y() != star.Y() || before.m_cState != star.m_cState) ++changed;
    if (before.X() != star.X()) moved = true;
  }
  // A star that moved along x is put back in order: the searches stop at the first star
  // past the point.
  if (moved) SortStars();
  return changed > 0 ? 1 : 0;
}

void CCutStarField::Repaint() {
  m_rcInvalid = m_rect;
  InvalObject(m_pParentView);
}

void CCutStarField::Relayout() {
  if (m_pFigure != nullptr) m_pFigure->SetVertCellHeight(0);
  Repaint();
}

void CCutStarField::OnUpdateData(void* data, CKqView* view) {
  if (data == nullptr) return;
  int length = 0;
  auto* head = const_cast<DataHead*>(GetAnswerData(data, &length));
  if (head == nullptr || length < (int)sizeof(DataHead)) return;
  if (view == nullptr) view = m_pParentView;
  // Pushes are handled ahead of the type and key checks below, which apply only to the answer to
  // this page's own request.
  if (CKqBase::IsEveryTimeData(head)) {
    if (m_pStars != nullptr && HandlePush(head, length)) {
      Relayout();
      if (view != nullptr) view->InvalObject(this);
    }
    return;
  }
  if (head->m_type != kDynReport || !IsSelfThis(head) || length < kAnswerHead) return;
  const auto* bytes = reinterpret_cast<const char*>(head);
  DWORD mask1 = 0, mask2 = 0;
  int32_t declared = 0;
  std::memcpy(&mask1, bytes + 16, 4);
  std::memcpy(&mask2, bytes + 20, 4);
  std::memcpy(&declared, bytes + 24, 4);
  // An earlier answer may have cut the list down to the stocks it carried. The full category is
  // loaded again so that the star capacity matches the category and not the previous answer.
  m_stocks.RemoveAll();
  if (CKqBaseMainFrame* frame = GetMainWnd(m_pParentView)) {
    int count = 0;
    frame->GetStockUserInfo(&m_pageInfo, count, &m_stocks, nullptr);
  }
  HandleAnsDynamicData(bytes + kAnswerHead, declared, length - kAnswerHead, mask1, mask2);
  if (view != nullptr) view->InvalObject(this);
}
