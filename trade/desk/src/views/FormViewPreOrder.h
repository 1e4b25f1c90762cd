// The pre-orders kept on this machine until the user sends the ticked ones over the HTTP
// channel; filed by the order forms and the quick close entry.
#pragma once

#include "grid/KrReportCtrl.h"
#include "toolkit/XTPButton.h"
#include "views/BaseFormView.h"

namespace exchg {
class ReqOrderInsert;
}
namespace Json {
class Value;
}

class CFormViewPreOrder : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewPreOrder)

 public:
  CFormViewPreOrder();
  ~CFormViewPreOrder() override;
  void OnInitialUpdate() override;
  void ResetView() override;
  // Rebuilds from the cache's pre-order map, in number order.
  void RefreshPreOrders();
  // Files a copy under the next number and rebuilds.
  void AddPreOrder(const exchg::ReqOrderInsert& order);
  CKrReportCtrl& Grid() { return m_grid; }
  // Replies still awaited from the last send.
  int Outstanding() const { return m_nOutstanding; }

  // One reply of a send, as the HTTP channel's worker hands it to the window's thread.
  struct SendReply {
    int number = 0;
    bool failed = false;
    CString message;
  };
  // The completion of one send: a refused pre-order stays (and is logged), an accepted one
  // leaves the map; the last awaited reply rebuilds the list.
  void CompleteSend(const SendReply& reply);

 protected:
  afx_msg void OnSend();
  afx_msg void OnRemove();
  afx_msg void OnSelectAll();
  afx_msg LRESULT OnSendReply(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void Unhook();

  CKrReportCtrl m_grid;
  CXTPButton m_buttons[3];
  int m_nOutstanding = 0;
};

// Reads a reply of "OrderInsert2": failed when "Result" or the first of "Ddrets" is
// negative; the message is the first of "Ddmsgs" when it is a text.
CFormViewPreOrder::SendReply ReadPreOrderReply(int number, const Json::Value& reply);
