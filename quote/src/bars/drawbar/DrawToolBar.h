// CDrawToolBar: the small floating window of line-drawing tools ("画线工具条", dialog 10033):
// one row of 20 buttons (bitmap 28605, 16 x 16) whose commands start the drawing tools on
// the active page. The page frame's ToggleDrawToolBar makes it once and then shows and
// hides it; while it shows, a 500 ms timer hides it once the active page is no K-line page.
#pragma once

#include <ZetBaseDialog.h>

class CMainToolBar;

class CDrawToolBar : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDrawToolBar)

 public:
  static constexpr UINT kTemplateId = 10033;
  static constexpr UINT kBitmapId = 28605;
  static constexpr UINT kTimerPeriod = 500;
  static constexpr UINT kCutCommand = 29790;
  // The tools' commands, in button order (button i shows image i).
  static const UINT kCommands[20];

  // Makes the modeless window, owned by pParent; *ppSelf is emptied when it goes.
  CDrawToolBar(CWnd* pParent, CDrawToolBar** ppSelf);
  ~CDrawToolBar() override;

  // The auto-hide timer's id: the bar object itself.
  UINT_PTR TimerId() const { return (UINT_PTR)this; }
  CMainToolBar* GetToolBar() const { return m_pToolBar; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CDrawToolBar** m_ppSelf = nullptr;
  CMainToolBar* m_pToolBar = nullptr;

 protected:
  void OnOK() override {}
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The page frames' one drawing bar, null until the first toggle and after it went.
extern CDrawToolBar* g_pDrawToolBar;
