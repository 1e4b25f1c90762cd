// The K-line page's link to the history-replay window: the day under the K-line cursor is
// replayed there, with the page's instrument.
#include "AnalisysObjData.h"
#include "ConfigHelper.h"
#include "CutTechAnalysis.h"
#include "PublicData.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/history/HisMainWnd.h"

namespace {

// The chart settings' switch of the K-line page's small intraday chart.
constexpr int64_t kSmallTrendStyle = 0x200;

}  // namespace

int CViewCutPage::LinkSmallTrend() {
  if (!ConfigHelper::singleton().isMultiTrendEnabled()) return 0;
  CPublicData* settings = GetZetPublicData();
  if (!settings || !settings->IsStyle(kSmallTrendStyle)) return 0;
  auto* kline = dynamic_cast<CCutTechAnalysis*>(GetDispObj());
  if (!kline) return 0;
  StockUserInfo* stock = kline->GetStock();
  AnalisysObjData* data = stock ? kline->FindAddStock(stock->m_stockCode) : nullptr;
  if (!data || data->GetDayCount() <= 0) return 0;
  HisReplayRequest request;
  request.nDate = kline->GetSmallFenshiDate();
  request.pCursor = kline->GetCurPos();
  request.pStock = stock;
  SendMsg(KQ_MSG_HISTORY_REPLAY, reinterpret_cast<LPARAM>(&request));
  return 1;
}

long CViewCutPage::SendToHistoryWindow(LPARAM lParam) {
  const auto* request = reinterpret_cast<const HisReplayRequest*>(lParam);
  if (!request || request->nMessage != (int32_t)KQ_MSG_HISTORY_REPLAY) return 0;
  if (CHisFrameWnd* frame = OpenHistoryWindow(1)) frame->SendMsg(KQ_MSG_HISTORY_REPLAY, lParam);
  return 0;
}
