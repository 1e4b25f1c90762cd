// The index trend page's requests and answers: the minute trend of the index (0x0703, or
// 0x0702 with the lead and the force counts on the lead pages), the real-time pushes that
// move its last minute, and the information marks of the day.
#include <algorithm>
#include <cstring>
#include <vector>

#include "AnalisysObjData.h"
#include "CommRealTimeData.h"
#include "CutMajorIndexTrend.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "../HttpInfoAnswer.h"
#include "IndexPageSupport.h"
#include "InfoPlugin.h"
#include "InfoRequests.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "MouseTipTextInfo.h"

using namespace indexpage;

// Fetches the day's trend and its information items, keeps both current and answers the mouse over
// the marks. Requests go out through RequestData and GetRequestData; OnUpdateData sorts the
// records into information answers, pushes and full answers, for SetInfoItems, MergePush and
// MergeAnswer. Marks live in the price points themselves, as a flag and a group number, so
// MarkInfoMinutes runs again whenever the points are rewritten by an answer or the item list
// changes. The tip and OpenInfo follow that group number back into m_pInfoItems.
char* CCutMajorIndexTrend::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                          CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                          CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  (void)kind;
  (void)stocks;
  length = 0;
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr) return nullptr;
  CKqView* view = GetView();
  // The information request rides along until an answer has come: m_cInfoRequested is set in
  // SetInfoItems, not here, so a lost answer is asked for again with the next request.
  if (!m_cInfoRequested && view != nullptr && requests != nullptr && lengths != nullptr) {
    StockUserInfo* info = &m_infoStock;
    short extra = 0;
    view->AddRequestData(info, n, extra, 96, *requests, *lengths);
  }
  Issue(m_issued, (uint8_t)n);
  return BuildRequest(IsLeadPage() ? 0x0702 : 0x0703, (uint8_t)n, GetAskKey(), *stock, length);
}

void CCutMajorIndexTrend::RequestData() {
  StockUserInfo* stock = GetStock();
  if (stock == nullptr) return;
  ForgetIssued(m_issued);  // a fresh request: earlier answers are no longer the page's
  const int index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  short length = 0;
  StockUserInfo* s = stock;
  char* main = GetRequestData(s, index, length, 0, &stocks, &requests, &lengths);
  if (main == nullptr) {
    // Without a main packet nothing is passed to SendPageRequests, so the extra packets already
    // built have to be freed here.
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    return;
  }
  SendPageRequests(GetView(), index, main, length, stock, requests, lengths, stocks);
}

void CCutMajorIndexTrend::OnUpdateData(void* record, CKqView* view) {
  if (record == nullptr) return;
  int length = 0;
  const DataHead* answer = GetAnswerData(record, &length);
  if (answer == nullptr) return;
  auto* head = const_cast<DataHead*>(answer);
  const bool push = CKqBase::IsEveryTimeData(head) != 0;
  // Another window's request takes a newer index from the shared counter; an answer to an
  // index this page issued for its current index is still the page's.
  if (!push && !CKqBase::IsLastIndex(head) && !(IsSelfThis(head) && WasIssued(m_issued, head->m_index))) return;
  if (view == nullptr) view = m_pParentView;
  StockUserInfo* stock = GetStock();
  if (stock == nullptr) return;
  // Handled before the type and key checks below, which fit trend answers only.
  if (!push && (head->m_type == kInfoIndexRequest || head->m_type == kInfoIndexRequest2)) {
    const CodeInfo& code = head->m_privateKey.m_code;
    // The answer may carry either form of the code, since m_infoStock can hold the rewritten one:
    // for a page on 1A0001, 000001 is accepted as well.
    if (!ZetCompareCode(&code, &m_infoStock.m_stockCode) && !ZetCompareCode(&code, &stock->m_stockCode)) return;
    auto* items = new InfoDataRet;
    if (!OnCommInfoData(96, (LPARAM)record, nullptr, items)) {
      delete items;
      return;
    }
    // From here the page owns the list; the failed branch above had to delete it itself.
    SetInfoItems(items, view);
    return;
  }
  if (push) {
    MergePush(head, view);
    return;
  }
  if (head->m_type != (IsLeadPage() ? 0x0702 : 0x0703)) return;
  if (!IsSelfThis(head) || !IsSelfData(head, stock)) return;
  MergeAnswer(head, length, view);
}

void CCutMajorIndexTrend::MergeAnswer(const DataHead* head, int length, CKqView* view) {
  if (m_pPrice == nullptr || m_pVolumes == nullptr || m_nPoints <= 0) return;
  // The close, high and low sit in the answer's head: one cut inside it changes nothing kept.
  if (length < (int)kAnswerPoints) return;
  const uint16_t type = head->m_type;
  // Limited by the arrays as well as by the points the answer holds, so a long answer cannot write
  // past the end.
  const int n = std::min(m_nPoints, AnswerPoints(head, length, type));
  const size_t size = PointSize(type);
  const int32_t close = I32(head, 16);
  StockUserInfo* stock = GetStock();
  m_lReference = close >= 1 ? close : (stock != nullptr ? stock->m_prevClose : 0);
  const bool lead = IsLeadPage() && type == 0x0702;
  // Made with the first lead answer and kept for later ones; SetPoints renews them when the stock
  // changes.
  if (lead && m_pLead == nullptr) {
    m_pLead = NewBlock<int32_t>(m_hLead, m_nPoints);
    m_pForce = NewBlock<int32_t>(m_hForce, m_nPoints);
  }
  // Every slot is cleared, not just the first n, so that a shorter answer leaves no old minutes
  // behind. This wipes the information marks too.
  std::fill(m_pPrice, m_pPrice + m_nPoints, DrawFenShiData{});
  std::memset(m_pVolumes, 0, sizeof(int32_t) * (size_t)m_nPoints);
  m_dLastVolume = 0;
  m_dAmount = 0;
  const char* points = reinterpret_cast<const char*>(head) + kAnswerPoints;
  for (int i = 0; i < n; ++i) {
    const char* p = points + size * (size_t)i;
    // Each minute is read with the price before it, the first one with the reference.
    const long long volume =
        ReadAnswerMinute(p, i > 0 ? m_pPrice[i - 1].m_lNewPrice : m_lReference, m_dLastVolume, m_pPrice[i]);
    m_pVolumes[i] = (int32_t)volume;
    // Sums volume times price: 100 at 3000 and 50 at 3010 make 450500.
    m_dAmount += (double)volume * m_pPrice[i].m_lNewPrice;
    if (lead) {
      const int16_t l = I16(p, 8);
      // A zero lead repeats the previous minute's value, and before any value the reference is
      // used.
      m_pLead[i] = l != 0 ? LeadValue(l, m_lReference) : (i > 0 ? m_pLead[i - 1] : m_lReference);
      m_pForce[i] = (int32_t)I16(p, 10) - (int32_t)I16(p, 12);
    }
  }
  m_nValid = n;
  // Puts the marks back after the fill above, and before the figures are updated.
  MarkInfoMinutes();
  UpdateFigures(0, I32(head, 20), I32(head, 24), view);
}

void CCutMajorIndexTrend::MergePush(const DataHead* head, CKqView* view) {
  if (m_pPrice == nullptr || m_pVolumes == nullptr || m_nPoints <= 0) return;
  PushFields f;
  // Pushes that FindPush does not accept, or whose minute lies beyond the arrays, are dropped
  // whole.
  if (!FindPush(*this, head, GetStock(), f) || f.minute >= m_nPoints) return;
  const int m = f.minute;
  long long diff = (long long)f.volume - (long long)m_dLastVolume;
  // A falling total (a corrected or restarted feed) adds nothing and keeps the last total.
  if (diff < 0) diff = 0;
  else m_dLastVolume = f.volume;
  const int before = m_nValid;
  const bool lead = IsLeadPage() && m_pLead != nullptr && m_pForce != nullptr;
  if (m < m_nValid) {
    // Only the price is replaced, so an information mark on this minute survives.
    m_pPrice[m].m_lNewPrice = f.price;
    // The push carries the day's total, so just the growth is added: after 1000, a total of 1200
    // adds 200 to the minute.
    m_pVolumes[m] += (int32_t)diff;
    m_dAmount += (double)diff * f.price;
    if (lead) {
      // A zero lead leaves the minute's present value as it is.
      if (f.lead != 0) m_pLead[m] = LeadValue(f.lead, m_lReference);
      m_pForce[m] = (int32_t)f.first - f.second;
    }
  } else {
    for (int k = m_nValid; k < m; ++k) {
      // Minutes without a push repeat the minute before; before any point, the close.
      if (k > 0) m_pPrice[k] = m_pPrice[k - 1];
      else m_pPrice[k] = DrawFenShiData{m_lReference, 0, 0};
      m_pVolumes[k] = 0;
      if (lead) {
        m_pLead[k] = k > 0 ? m_pLead[k - 1] : m_lReference;
        m_pForce[k] = 0;
      }
    }
    m_pPrice[m] = DrawFenShiData{f.price, 0, 0};
    m_pVolumes[m] = (int32_t)diff;
    m_dAmount += (double)f.price * diff;
    if (lead) {
      m_pLead[m] = f.lead != 0 ? LeadValue(f.lead, m_lReference) : (m > 0 ? m_pLead[m - 1] : m_lReference);
      m_pForce[m] = (int32_t)f.first - f.second;
    }
    m_nValid = m + 1;
  }
  if (m_dAmount < 0) m_dAmount = 0;
  // Starts at the last point filled before the push: with 10 filled and a push for minute 13, the
  // update begins at 9 and takes in the filled gap.
  UpdateFigures(before - 1, f.high, f.low, view);
}

// ---- information marks --------------------------------------------------------------------

void CCutMajorIndexTrend::SetInfoItems(InfoDataRet* items, CKqView* view) {
  // The check lets the present list be set again without deleting it first.
  if (items != m_pInfoItems) delete m_pInfoItems;
  m_pInfoItems = items;
  m_cInfoRequested = m_cInfoReceived = 1;
  MarkInfoMinutes();
  InvalObject(view != nullptr ? view : m_pParentView);
}

// Flags each minute that has an item and tags it with the number of the item's group. If several
// groups fall on one minute, the last one in the list keeps the tag.
void CCutMajorIndexTrend::MarkInfoMinutes() {
  if (m_pInfoItems == nullptr || m_pPrice == nullptr) return;
  StockUserInfo* stock = GetStock();
  const short type = stock != nullptr ? stock->m_stockCode.m_marketType : 0;
  for (INT_PTR g = 0; g < m_pInfoItems->GetSize(); ++g) {
    InfoIndexSub* group = m_pInfoItems->GetAt(g);
    if (group == nullptr) continue;
    for (INT_PTR k = 0; k < group->m_ayData.GetSize(); ++k) {
      const InfoIndex* item = group->m_ayData[k];
      if (item == nullptr) continue;
      // The division drops the last two digits of the time, 93015 becoming 930. A position below
      // zero counts as the first minute.
      const long at = std::max(0L, CKqBourseInfo::GetPosByTime(type, item->m_lTime / 100));
      if (at >= m_nPoints) continue;
      m_pPrice[at].m_nFlags |= 1;
      // The group's place in the page's list, so the tag fits the point's 32 bits.
      m_pPrice[at].m_lExtra = (uint32_t)g;
    }
  }
}

// Returns the marked minute at the point, or -1. With search set it also looks from three minutes
// before to two after and takes the earliest: for point 50 with marks at 48 and 51 the result is
// 48.
int CCutMajorIndexTrend::MarkedNear(int point, int search) const {
  if (m_pPrice == nullptr || point < 0 || point >= m_nPoints) return -1;
  if (m_pPrice[point].m_nFlags & 1) return point;
  if (!search) return -1;
  for (int k = std::max(0, point - 3); k <= std::min(m_nPoints - 1, point + 2); ++k)
    if (m_pPrice[k].m_nFlags & 1) return k;
  return -1;
}

void CCutMajorIndexTrend::OnHttpUpdateData(void* record, CKqView* view) {
  // A record that yields no items leaves the present list in place.
  if (InfoDataRet* items = kqinfo::ReadHttpInfo(record, 3)) SetInfoItems(items, view);
}

int CCutMajorIndexTrend::UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) {
  (void)msg;
  (void)wnd;
  (void)data;
  if (m_pMain == nullptr || m_pInfoItems == nullptr || m_pPrice == nullptr) return 0;
  const CRect chart = m_pMain->GetLinear() != nullptr ? m_pMain->GetLinear()->GetChartRect() : CRect();
  // Tips appear only in the top 17 pixels of the chart area, the same strip in which a double
  // click opens the information.
  if (pt.y < chart.top || pt.y >= chart.top + 17 || pt.x < chart.left || pt.x >= chart.right) return 0;
  // One is added to the position, so a result of -1 becomes 0 and ends the call below.
  const int h = m_pMain->GetHoriPos(pt, 0) + 1;
  if (h <= 0) return 0;
  int at = MarkedNear(h, 1);
  if (at < 0) at = h;
  if (at < 0 || at >= m_nPoints || !(m_pPrice[at].m_nFlags & 1)) return 0;
  const uint32_t g = m_pPrice[at].m_lExtra;
  // The tag is an index into the list, so it is checked against the present size before use.
  if (g >= (uint32_t)m_pInfoItems->GetSize() || m_pInfoItems->GetAt(g) == nullptr) return 0;
  InfoIndexSub* group = m_pInfoItems->GetAt(g);
  StockUserInfo* stock = GetStock();
  const short type = stock != nullptr ? stock->m_stockCode.m_marketType : 0;
  CString text;
  int number = 0;
  for (INT_PTR k = 0; k < group->m_ayData.GetSize(); ++k) {
    const InfoIndex* item = group->m_ayData[k];
    // A group can hold items of several minutes, and only those of the marked one are listed. The
    // position is clamped just as in MarkInfoMinutes, so the two agree on the first minute.
    if (item == nullptr || std::max(0L, CKqBourseInfo::GetPosByTime(type, item->m_lTime / 100)) != at) continue;
    // One byte more than the 64 copied, so the title is terminated even when it fills its field.
    char title[65] = {};
    std::memcpy(title, item->m_szTitle, 64);
    CString line;
    // Counts the lines shown rather than the place in the group, so the numbering starts at 1
    // without gaps.
    line.Format("%i、%s", ++number, title);
    line.Trim();
    text += line;
    if (k + 1 < group->m_ayData.GetSize()) text += "\r\n";
  }
  if (text.IsEmpty() || m_pParentView == nullptr) return 0;
  MouseTipTextInfo info;
  info.m_strTitle = "大盘信息地雷";
  info.m_strText = text;
  m_pParentView->SendMsg(30003, (LPARAM)&info);
  return 1;
}

void CCutMajorIndexTrend::OpenInfo(int point, int search) {
  if (m_pInfoItems == nullptr || m_pParentView == nullptr) return;
  const int at = MarkedNear(point, search);
  // Stays null when no marked minute is found or its group is empty; the window is still opened
  // with the whole list.
  InfoIndex* first = nullptr;
  if (at >= 0) {
    const uint32_t g = m_pPrice[at].m_lExtra;
    if (g < (uint32_t)m_pInfoItems->GetSize() && m_pInfoItems->GetAt(g) != nullptr &&
        m_pInfoItems->GetAt(g)->m_ayData.GetSize() > 0)
      first = m_pInfoItems->GetAt(g)->m_ayData[0];
  }
  OpenKqinfoDataEx(m_pParentView->GetSelfWnd(), "%s分时资讯路径", first, GetStock(), m_pInfoItems, nullptr, "", "", "",
                   "infopath.ini", nullptr, 0, 0, 0);
}

int CCutMajorIndexTrend::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  if (m_pMain != nullptr && m_pInfoItems != nullptr && m_pMain->GetLinear() != nullptr) {
    const CRect chart = m_pMain->GetLinear()->GetChartRect();
    if (pt.y >= chart.top && pt.y < chart.top + 17 && pt.x >= chart.left && pt.x < chart.right) {
      // Searches around the cursor's minute, not the clicked x position. With no cursor,
      // MarkedNear gives -1 and no item is preselected.
      OpenInfo(m_nCursor, 1);
      return 1;
    }
  }
  return CCutBase::MouseDBDown(flags, pt, msg);
}
