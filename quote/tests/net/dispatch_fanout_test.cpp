// The order in which one answer reaches the windows: the frame's view, side bar 4097, then
// the signed-up windows from the last one.
#include "dispatch_support.h"
#include "page_frame_support.h"
#include "pages/base/KqBaseView.h"

namespace kr::quote::test {
namespace {

// Takes the notify message without passing it on and logs it as "view", with type 0 because only
// the order matters here. Everything else goes to the real view class.
class RecordingBaseView : public CKqBaseView {
 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == g_nNotifyMessage && l) {
      Deliveries().push_back({"view", 0, reinterpret_cast<CNI_ReceiveData*>(l)->m_nTotal, w});
      return 0;
    }
    return CKqBaseView::WindowProc(m, w, l);
  }
};

TEST(DispatchFanOut, ViewThenSideBarThenTheListLastFirst) {
  PageFrameWindows w;
  ASSERT_NO_FATAL_FAILURE(w.Open());
  CKqChildFrame* frame = w.frame;
  auto* view = new RecordingBaseView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, AFX_IDW_PANE_FIRST,
                           nullptr));
  RecordingWndOf<CControlBar> bar("bar");
  RecordingWnd first("first"), second("second");
  // 0x1001 is 4097, the side bar's key in the map.
  frame->GetBarMap()[0x1001] = &bar;
  RegisterNotifyWindow(&first);
  RegisterNotifyWindow(&second);
  // The log is shared by all recording windows and tests, so older entries are dropped before the
  // dispatch.
  Deliveries().clear();

  const Bytes p = Answer(0x0201, 20);
  CNI_ReceiveData rec{};
  rec.m_nSize = 36;
  rec.m_nEvent = kCommData;
  rec.m_lKind = kCommComplete;
  rec.m_nTotal = rec.m_nReceived = 20;
  rec.m_pData = p.b.data();
  kr::quote::net::DispatchAnswer(frame, &rec);

  std::vector<std::string> order;
  for (const Delivery& d : Deliveries()) order.push_back(d.window);
  // The windows signed up as first, then second, and are served in reverse.
  EXPECT_EQ(order, (std::vector<std::string>{"view", "bar", "second", "first"}));
  ASSERT_EQ(Deliveries().size(), 4u);
  EXPECT_EQ(Deliveries()[1].wParam, (WPARAM)&bar);  // the bar is told who it is

  // The list and the bar map hold plain pointers to windows on this stack, so both let go of them
  // before they are destroyed.
  UnregisterNotifyWindow(&first);
  UnregisterNotifyWindow(&second);
  frame->GetBarMap().RemoveAll();
  w.Close();
}

}  // namespace
}  // namespace kr::quote::test
