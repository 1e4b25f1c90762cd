#include "info/expert/ExpertOnlineItem.h"

#include "KqBourseInfo.h"

namespace {
// The Shanghai market's description carries the trading date.
constexpr short kDateMarket = 0x1100;
}  // namespace

ExpertOnlineItem::ExpertOnlineItem() : m_hOwner(nullptr) { Clear(); }

void ExpertOnlineItem::Clear() {
  m_nId = 0;
  m_strAsker.Empty();
  m_strCode.Empty();
  m_strQuestion.Empty();
  m_strExpert.Empty();
  m_strAnswer.Empty();
  m_nDate = 0;
  if (CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(kDateMarket)) m_nDate = (int)market->m_date;
}
