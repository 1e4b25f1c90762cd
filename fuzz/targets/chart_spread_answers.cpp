// Answers and pushes as the price distribution, the large quote card and the five-level
// panel beside a chart read them: an instrument of one of four markets gets the answer in
// an event record of its own length, whatever its type: the day's and a history day's
// ticks, pushed ticks, pushed quotes of its market's record, 0x0201 quotes; then each is
// painted. Every count it claims is bounded by the bytes that arrived.
#include <afx.h>
#include <afxwin.h>

#include <DrawSpread.h>
#include <KqAnswer.h>
#include <KqBase.h>
#include <KqBaseDC.h>
#include <KqBaseMainFrame.h>
#include <KqView.h>
#include <PMOJyDrawRTable.h>
#include <QZNDrawRTable.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "market_fixture.h"

namespace {

struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

constexpr short kTypes[4] = {0x1101, 0x4501, (short)0x8101, 0x2101};
const char* const kCodes[4] = {"600000", "IF2601", "USDJPY", "00005"};

bool Market() {
  static const bool ready =
      sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                               {{0x1101, "600000", "浦发银行", 10000}}) != nullptr &&
      sysbench_test::AddMarket(0x4500, 20260105, {{0x4501, "股指", 1000, {{570, 690}, {780, 900}}, 3}},
                               {{0x4501, "IF2601", "股指2601", 41100}}) != nullptr &&
      sysbench_test::AddMarket((short)0x8100, 20260105, {{(short)0x8101, "外汇", 10000, {{0, 1440}}, 4}},
                               {{(short)0x8101, "USDJPY", "美元日元", 15000}}) != nullptr &&
      sysbench_test::AddMarket(0x2100, 20260105, {{0x2101, "港股", 1000, {{570, 690}, {780, 900}}, 3}},
                               {{0x2101, "00005", "汇丰控股", 60000}}) != nullptr;
  return ready;
}

CKqView* View() {
  static CKqBaseMainFrame frame;
  static CKqView view;
  view.SetMainWnd(&frame);
  return &view;
}

void Offer(CKqBase* obj, const std::vector<char>& answer) {
  Arrived rec;
  rec.total = (DWORD)answer.size();
  rec.data = answer.data();
  obj->OnUpdateData(&rec, View());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || !Market()) return 0;
  // Byte 0: bits 0-1 the market, bit 2 history mode, bit 3 a day answer first; the rest is
  // the answer in a buffer of its own size.
  const uint8_t mode = data[0];
  CodeInfo code{};
  code.m_marketType = kTypes[mode & 3];
  std::memcpy(code.m_code, kCodes[mode & 3], std::strlen(kCodes[mode & 3]));
  const StockUserInfo* stock = CStockManager::GetStockUserInfo(&code, 0);
  if (stock == nullptr) return 0;
  CKqView* view = View();
  CDrawSpread spread(CRect(0, 0, 0, 0), CRect(60, 30, 30, 40));
  spread.SetObjectStyle(CDrawSpread::kShortHeader);
  spread.SetStockInfo(stock, 1, view);
  spread.MoveTo(CRect(0, 0, 200, 300), nullptr);
  if (mode & 4) spread.AddStyle(CDrawSpread::kHistory);
  CQZNDrawRTable card(CRect(0, 0, 300, 200));
  card.SetStockInfo(stock, 1, nullptr);
  CPMOJyDrawRTable panel(CRect(0, 0, 300, 300));
  panel.SetStockInfo(stock, 1, nullptr);

  std::vector<char> answer(data + 1, data + size);
  // The answer claims the instrument and the latest packet index, so every one reads it.
  if (answer.size() >= 16) {
    std::memcpy(answer.data() + 8, &code, 8);
    answer[2] = (char)GetPacketIndex(0);
  }
  if ((mode & 8) && answer.size() >= 16) {
    // A day answer of the same bytes first, so that pushes have a day to add to.
    std::vector<char> day = answer;
    const uint16_t type = (mode & 4) ? 0x0604 : 0x0601;
    std::memcpy(day.data(), &type, 2);
    Offer(&spread, day);
  }
  Offer(&spread, answer);
  Offer(&card, answer);
  Offer(&panel, answer);

  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&mem, 300, 300);
  CBitmap* old = mem.SelectObject(&bitmap);
  {
    CKqBaseDC dc(&mem);
    CRect clip(0, 0, 300, 300);
    spread.Draw(&dc, clip);
    spread.OnChar(40, 1, 0, nullptr);
    spread.HitTest(CPoint(100, 150), nullptr, 1, 0);
    spread.Draw(&dc, clip);
  }
  mem.SelectObject(old);
  return 0;
}
