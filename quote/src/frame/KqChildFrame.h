// The page child frame as the pages use it: the page it shows, its views, kind word and
// state bits, the clamped placement record of page files; and the shell's program-wide
// page look-ups and switches. The client frames complete the frame (bars, menus, keys).
#pragma once

#include <afxwin.h>

#include "KqBaseMainFrame.h"

struct PageDefine;
class CViewCutPage;
class CKqBaseView;
struct KqCurKeyInfo;

class CKqChildFrame : public CMDIChildWnd, public CKqBaseMainFrame {
  DECLARE_DYNCREATE(CKqChildFrame)

 public:
  CKqChildFrame();
  ~CKqChildFrame() override;

  // State bit 1: the frame is being switched away from (another page comes forward).
  static constexpr DWORD kStateSwitching = 0x2;
  // Page commands of this range are posted to the frame; others open an instrument's page.
  static constexpr int kFirstPageCommand = 26201;
  static constexpr int kLastPageCommand = 28401;

  // The page definition of the page shown; made empty with the frame, never null.
  PageDefine* GetPageDefine();
  // Takes a copy of the definition (null: nothing). nFlag 1: the page was opened by name.
  void UpdatePageInfo(const PageDefine* pDefine, int nFlag);

  void SetFrameKind(DWORD dwKind);
  DWORD GetFrameKind() const { return m_dwFrameKind; }
  DWORD m_dwState = 0;
  // 26043 a page built from its own file, 29849 the multi-stock page, -1 technical analysis.
  int m_nViewType = 26043;

  // The views of the page, in the order they joined.
  CPtrList& GetViewList() { return m_viewList; }
  CViewCutPage* GetActiveCutPageView();
  CView* GetActivePageView();
  CView* GetCurrentView();
  void SetCurrentView(CView* pView);
  // Only a view inside this frame becomes active; null clears the active view.
  void SetActiveView(CView* pView, BOOL bNotify = TRUE);
  void AttachPageView(CView* pView, int bAddToDocument);
  PageViewInfo* GetPageViewInfo();
  // *pCommand in 26201..28401: posted to the frame as WM_COMMAND; other values open the
  // instrument's page. Answers 1 when something was done.
  int OpenDefaultStock(int* pCommand, long lParam1, long lParam2, KqCurKeyInfo* pKey);

  // The window placement after the views of a page file (44 bytes); read back clamped.
  void Serialize(CArchive& ar) override;
  // The frame created last, as the page document and GetActiveChildFrame know it.
  static CKqChildFrame* GetLastCreated();
  void ForgetLastCreated();

  CWnd* GetSelfWnd() override { return this; }
  HWND GethWnd() override { return m_hWnd; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  PageDefine* m_pPageDefine = nullptr;  // owned
  DWORD m_dwFrameKind = 0;
  CPtrList m_viewList;
  CView* m_pCurrentView = nullptr;
  CView* m_pPageView = nullptr;
};

// Every page template's frame class.
class CChildFrame : public CKqChildFrame {
  DECLARE_DYNCREATE(CChildFrame)
};

namespace kr::quote {
// The normal rectangle of a placement read from a page file, kept on the screen: limits
// 800 x 600 on screens less than 800 wide, else 1024 x 768; a left out of 0..limit becomes
// 0 with right = limit - 40, a top out of range 0 with bottom = limit - 130.
void ClampPlacementRect(RECT& rc, bool screenLess800);
}  // namespace kr::quote

// ---- the shell's page look-ups and switches ----------------------------------------------------

// The open page frame that shows the page of that name (compared without case), or null.
CKqChildFrame* FindOpenPageByName(LPCTSTR lpszName);
// Nonzero while all pages are being closed, or when more than one page frame is open.
int HasMultipleFrames();
// The base view that owns pWnd (itself, else its first base-view parent up to the frame);
// for a frame, its first child base view. Null when none.
CKqBaseView* FindOwnerBaseView(CWnd* pFrameOrWnd, CWnd* pView = nullptr);
// The active page frame of pFrame, or of the main frame when null; else the frame created last.
CKqChildFrame* GetActiveChildFrame(CFrameWnd* pFrame = nullptr);

// While set, the shell closes every page and the last page may close.
void SetClosingAllPages(bool closing);
bool IsClosingAllPages();
// Set from start until the main window is first shown: page files that fail are not reported.
void SetStartingUp(bool starting);
bool IsStartingUp();
// The program-wide switch the request sender tests (on at start).
void EnableSendData(int bEnable);
int IsSendDataEnabled();

// Once per run before the first page opens: the login or the automatic connection.
void EnsureUserAuthenticated(CFrameWnd* pFrame);
// The keyboard finder over pWnd for a plain character key; 0 when it does nothing.
int OpenKeyboardWizardOnKey(CWnd* pWnd, MSG* pMsg);
