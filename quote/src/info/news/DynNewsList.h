// The small pop-up list of what a chart bar carries besides prices: its day's ex-rights
// event and news titles. It fills at once and shows 500 ms after the last call that found
// something, without taking the activation; keys it does not use go on to the active page
// view, so the chart under it keeps reacting.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "settings/lists/KqListBox.h"

struct StockDay;
struct ChuQuanData;

class CDynNewsList : public CZetBaseDialog {
 public:
  enum { IDD = 10017 };
  static constexpr UINT kShowDelay = 500;

  explicit CDynNewsList(CWnd* pParent = nullptr);
  ~CDynNewsList() override;

  // The first value is not read; the last is kept.
  void ShowDayMarks(long unused, const StockDay* bar, long key, long value);
  void HideList();

  // The row text of an ex-rights event ("06月15日除权(每十股:送5股,红利1.2元)").
  static CString ExRightsText(const ChuQuanData& ev);

  CKqListBox& List() { return m_wndList; }
  UINT_PTR TimerId() const { return (UINT_PTR)this; }
  long ShownKey() const { return m_lShownKey; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg LRESULT OnNotifyNothing(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

 private:
  void OnShowTimer();

  CKqListBox m_wndList;
  long m_lValue = 0;
  long m_lShownKey = -1;
  long m_lPendingKey = -1;
};
