// CExpertOnlineBar: the ask-an-expert bar along the bottom of the company-information
// frame. Panes "专家在线", the stock code, the question and "发送"; Enter in the question
// box sends the question on a worker thread, a second worker polls the answer list and new
// answers to the user's own questions pop up in the floating answer window and go to the
// day's store and favourites.
#pragma once

#include <afxext.h>

#include "ZetShadeButton.h"

class CKqFloatWnd;
class StockUserInfo;
struct ExpertOnlineItem;

class CExpertOnlineEdit : public CEdit {
 public:
  enum Kind { kCode = 1, kQuestion = 2 };
  int m_nKind = kCode;
  int m_bFocused = 0;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  // The type-ahead finder's answer: the instrument into the code box, then the question.
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CExpertOnlineButton : public CZetShadeButton {
 public:
  CExpertOnlineButton();
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  COLORREF m_clrFrame;
};

class CExpertOnlineBar : public CStatusBar {
  DECLARE_DYNAMIC(CExpertOnlineBar)

 public:
  static constexpr UINT kBarId = 0xE8F0;
  static constexpr UINT kCodeId = 4097, kQuestionId = 4098, kSendId = 4099;
  static constexpr UINT kPollTimer = 1;
  static constexpr int kListModule = 30759;

  CExpertOnlineBar();
  ~CExpertOnlineBar() override;

  // A bottom bar of the frame; FALSE when a pane control cannot be made.
  BOOL CreateBar(CFrameWnd* pFrame);

  virtual void SetStock(StockUserInfo* pStock);
  void SendQuestion();
  void FocusInput(BOOL bQuestion);
  // Processes the new part of a list (newest first); 1 handled, 0 not.
  int ProcessAnswerList(const char* pData, int nLength);
  void StartListRequest();
  void StopListRequest();
  // What a poll tick does: the list when the bar is shown in an F10 frame (or with no frame)
  // and the information server is connected.
  void OnListTimer();

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

  // The profile's "ShowExpertOnlineBar".
  int IsShownByProfile() const { return m_bVisible; }
  // A shorter poll (tests): the running timer starts again with it.
  void SetPollPeriod(UINT ms);
  int GetProcessedLength() const { return m_nProcessed; }
  CKqFloatWnd* GetFloatWnd() const { return m_pFloatWnd; }
  CExpertOnlineEdit& CodeBox() { return m_code; }
  CExpertOnlineEdit& QuestionBox() { return m_question; }
  CExpertOnlineButton& SendButton() { return m_send; }
  HANDLE GetListThread() const { return m_hListThread; }
  // The pending question of the bar's unit (null before the first send).
  static ExpertOnlineItem* PendingQuestion();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnListData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSendResult(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreatePaneControls();
  void SetPaneFonts();
  void RefreshUserName();
  void TellModules(int nModule, uint32_t nFlags, uint32_t nOperation, uint32_t lParam, void* pData);
  CFont* BarFont();

  CExpertOnlineButton m_send;
  CExpertOnlineEdit m_code, m_question;
  CWnd* m_paneControls[4] = {nullptr, nullptr, nullptr, nullptr};
  int m_bHandleAnswers = 1;
  COLORREF m_clrBack, m_clrText;
  CBrush m_brBack;
  CString m_strUser, m_strSpecialist, m_strLastCode, m_strLastQuestion;
  CKqFloatWnd* m_pFloatWnd = nullptr;  // deletes itself with its window; the slot is cleared
  UINT m_nPollMs = 300000;
  COLORREF m_clrFrame;
  int m_nTimer = -1;
  int m_nProcessed = 0;
  int m_bProxyMode = 0;
  HANDLE m_hListThread = nullptr;
  DWORD m_dwListThreadId = 0;
  int m_bVisible = 1;
  bool m_bStopping = false;
  CFont m_fallbackFont;
};
