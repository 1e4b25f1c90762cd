// The client's main window: chrome (caption strip, trade bar, drawing bar, dialog bars),
// the quick-hide key, the routing of keys, commands and registered messages to the
// active page frame, the outside messages other programs send, and the ordered close.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <controlbars/ControlBars.h>

#include "bars/base/FrameBarMap.h"

class CKrTradeBar;
class CKqChildFrame;
class StockUserInfo;

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  // The window class other programs find the client by.
  static constexpr const char* kClassName = "CKqMainFrame";
  // The menu base and market class the frame's menu comes from (the stock-market menu).
  static constexpr UINT kMenuBase = 24100;
  static constexpr UINT kMenuMarket = 4096;
  static constexpr UINT kMenuId = 24101;
  static constexpr int kQuickHideHotKey = 99998;
  static constexpr UINT kCaptionBarId = 10314;
  static constexpr UINT kDrawBarId = 59423;
  static constexpr UINT kDrawBarResource = 10162;
  static constexpr UINT kStatusBarId = 4099;
  // The private messages of other programs: open a page by key, show a stock.
  static constexpr UINT kMsgOpenPageByKey = 0x97EA;
  static constexpr UINT kMsgShowStock = 0x97EC;

  // ---- own virtuals, in slot order -------------------------------------------------------
  virtual void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  virtual LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnWindowDataExchange(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnReservedQuery(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnDownloadNotify(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnGetZetMain(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMenuSelectMsg(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnDirectExit(WPARAM wParam, LPARAM lParam);
  virtual void OnTimer(UINT_PTR nIDEvent);
  virtual LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnTabRightButtonUp(WPARAM wParam, LPARAM lParam);
  virtual void ChildShowLoginDialog();
  virtual void ChildDisconnectAll();
  // length is set to 0 first; the active page frame's answer, null without one.
  virtual char* ChildForwardToPageView(StockUserInfo*& stock, int packetIndex, short& length, int option,
                                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                       CArray<short, short>* lengths);
  virtual int ChildGetEveryStockDataForDll(CArray<StockUserInfo*, StockUserInfo*>& stocks, int option,
                                           CArray<char*, char*>* requests, CArray<short, short>* lengths);
  // The record's 32-bit fields; the third.
  virtual long GetRecordThirdField(const void* pRecord, long a2, long a3, long a4);
  virtual long QueryNothing(long a1);

  // ---- framework overrides ---------------------------------------------------------------
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The menu comes from the menu library whatever the name; 0 when it or the window fails.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // The side dock bars are laid out last, inside the caption strip, the status line and
  // whatever else is docked at the top or the bottom, whenever those were made.
  void RecalcLayout(BOOL bNotify = TRUE) override;
  CFrameWnd* GetActiveFrame() override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- operations for the rest of the client ---------------------------------------------
  // Hot key, data tip and page-cycle settings; again when the system settings are confirmed.
  void ApplySettings();
  // Signals a running updater, else starts "Patchrun.exe" of the program folder.
  void LaunchUpdater(int nArg);
  // WM_CLOSE to every other frame of the thread (not the main window, pKeep, history replay).
  BOOL CloseOtherFrames(CFrameWnd* pKeep);
  // The last activity level of the communication side; passed to the status window.
  void NotifyCommActivity(float fLevel);
  float GetCommActivity() const { return m_fCommActivity; }
  void ToggleDrawBar();
  // The close without a question, in its fixed order; the process ends in it.
  void DoClose();
  // The framework's own close of the frame (documents asked, window destroyed).
  void CloseFrameWindow();

  WORD GetFrameState() const { return m_wFrameState; }
  void SetFrameState(WORD w) { m_wFrameState = w; }
  CKrTradeBar* GetTradeBar() { return m_wndTradeBar; }
  CExtToolControlBar& GetDrawBar() { return m_wndDrawBar; }
  CWnd* GetCaptionBar();
  // True once OnCreate has got past the module state (outside messages are taken from then).
  bool IsCreated() const { return m_pModuleThreadState != nullptr; }
  const CString& GetProductTitle() const { return m_strProductTitle; }

  CExtToolControlBar m_wndDrawBar;
  CKrTradeBar* m_wndTradeBar = nullptr;  // owned; made with the frame
  CFrameBarMap m_mapBars;
  WORD m_wFrameState = 0;
  CString m_strProductTitle;

 protected:
  void LoadProductTitle(bool bSetCaption);
  // The active page frame when there is one and it is not this frame.
  CKqChildFrame* ActiveChild();
  LRESULT Forward(UINT message, WPARAM wParam, LPARAM lParam);
  void OnUrlCommand(UINT nID);
  void OnHelpTopics();
  void OnHomePage();
  void OnPagePopupMenu();
  // 16905 "全屏显示": the frame without its caption and edges over the whole screen, and
  // back to its place.
  void OnFullFrame();
  void OnUpdateFullFrame(CCmdUI* pCmdUI);
  bool m_bFullFrame = false;
  WINDOWPLACEMENT m_fullFramePlacement{};
  LONG m_fullFrameStyle = 0;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  // The flat popup menus (controls/menuxp): the four menu messages go to the module.
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg LRESULT OnMenuCharXP(WPARAM wParam, LPARAM lParam);
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg LRESULT OnHotKeyMessage(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenPageByKey(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowStock(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowCodeNumber(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnForward(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnForwardZero(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextHelp();
  afx_msg void OnUpdateKeepAsIs(CCmdUI* pCmdUI);
  // Builders A to E of the placeholders 28573, 28513, 41122, 28895 and 57649.
  afx_msg void OnUpdateMenuBuilder(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void* m_pModuleThreadState = nullptr;  // the module state whose frame list is walked
  float m_fCommActivity = 0.0f;
};

// The frame state word through the application's main window; the test answers 0 without one.
void SetMainFrameState(WORD wState);
WORD TestMainFrameState(WORD wMask);
// The one main frame (set by its constructor), or null.
CMainFrame* GetMainFrame();

namespace kr::quote {
// The quick-hide key's modifiers and key from setting 26228's value.
struct HotKeyChoice {
  UINT modifiers;
  UINT vk;
};
HotKeyChoice HotKeyFromSetting(long value);
}  // namespace kr::quote
