// CDefMassData: the big-order panel (40033) beside a chart: the class range as its title
// strip with the settings button (4097, "大单级别设置") at its left, the CGridMassData below.
// The grid's Enter, paging and function keys go to the page, Up and Down page the grid, and
// the page's request collection takes the grid's request.
#pragma once

#include "pages/right/DefRightBase.h"

class CZetButton;
class CGridMassData;

class CDefMassData : public CDefRightBase {
  DECLARE_DYNCREATE(CDefMassData)

 public:
  static constexpr UINT kGridId = 1001;
  static constexpr UINT kSettingButton = 4097;
  static constexpr UINT kButtonImage = 10105;
  static constexpr int kStripHeight = 18;

  ~CDefMassData() override;

  void DestroyGrid() override;
  CKqGridTable* CreateGrid() override;
  // The view's request record for 40033: the grid's request for the record's stock.
  LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam) override;
  void LayoutGrid(const CRect& rc) override;
  // " >= %i手 < %i手的大单" right of the button, in the background colour's inverse.
  void PaintPanel(CDC* pDC, const CRect& rc) override;

  CGridMassData* GetMassGrid() const;
  CZetButton* GetSettingButton() const { return m_pSettingButton; }
  // The strip's text for the grid's range.
  CString TitleText() const;
  // The range dialog over the grid's bounds; OK stores, writes the profile and asks again.
  // The dialog's run is a hook so that a test can answer it.
  void OnSettingCommand(UINT nId);
  static int (*s_runSettingDialog)(CWnd* pParent, short* pRange);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg LRESULT OnGridKey(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CZetButton* m_pSettingButton = nullptr;
};
