// CWnd: the C++ object of a window, its handle maps, and the ON_WM_* message map entries.
//
// A CWnd made by Create/CreateEx or attached by SubclassWindow is permanent: the window's
// messages go to its WindowProc, and FromHandle gives the object back. FromHandle of any
// other window gives a temporary object that lives until the thread is next idle.
#pragma once

#include "afx/msgmap.h"
#include "afx/menu.h"
#include "afx/types_ui.h"
#include "afx/gdi.h"

#ifndef afx_msg
#define afx_msg
#endif

// Ties a C++ object to a window handle and turns window messages into member calls. A message
// reaches AfxWndProc, which hands it to the permanent object's WindowProc; OnWndMsg tries the
// message map, and what stays unhandled goes to DefWindowProc and from there to a subclassed
// window's former procedure. The ON_WM_* macros at the end unpack wParam and lParam into the
// arguments of the matching On* handler, and store a result where the message wants one. The
// handle in m_hWnd is the state the wrappers share, so a window must be created or attached before
// they are of use.
class CScrollBar;
struct IUnknown;
class CFrameWnd;
struct CCreateContext;

// The framework's state bits of a window (m_nFlags): a modal loop runs on it, and that
// loop is to go on. EndModalLoop clears the second; the loop clears both when it ends.
#define WF_MODALLOOP 0x0008
// Both bits are set while a loop runs (0x0018); after EndModalLoop 0x0008 alone is left until the
// loop has unwound.
#define WF_CONTINUEMODAL 0x0010
// RunModalLoop: no WM_ENTERIDLE to the parent, no WM_KICKIDLE to the window, show the
// window once the loop first goes idle.
#define MLF_NOIDLEMSG 0x0001
// The MLF_ values are separate bits and may be joined: MLF_NOIDLEMSG | MLF_SHOWONIDLE is 0x0005.
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// The class name CWnd::Create uses when it is given none: plain windows that redraw on
// size changes and erase with the window colour.
#define AFX_WND_CLASS "AfxWnd"

// Many members carry the name of the Win32 call they wrap. Inside this class and its descendants
// an unqualified call finds the member, so code here that wants the API itself must write the ::
// prefix.
class CWnd : public CCmdTarget {
  // Creation by run-time class needs the default constructor below, and a matching implement macro
  // in one source file.
  DECLARE_DYNCREATE(CWnd)

 public:
  // Makes the object without a window: the handle and the former procedure start null and the
  // modal result at -1. Create, CreateEx or SubclassWindow supplies the window later.
  CWnd();
  // Explicit on purpose of overload choice: the class already converts to HWND, and a silent
  // conversion the other way would make wnd == hWnd ambiguous between the member operator and the
  // plain handle comparison.
  explicit CWnd(HWND hWnd);  // a temporary wrapper
  // Virtual through the base, so deleting by a CCmdTarget pointer runs the destructor of the real
  // class.
  ~CWnd() override;

  // Null while there is no window. Assigning it directly bypasses the handle maps, so FromHandle
  // would not lead back to this object; go through Attach and Detach.
  HWND m_hWnd = nullptr;
  // Lets a CWnd be passed where the API wants an HWND. It reads a member, so it must not be
  // applied through a null pointer; GetSafeHwnd covers that case.
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const;  // NULL for a null object
  // Compares windows, not objects: a temporary and a permanent object of one window are equal, and
  // so are two objects that have no window.
  BOOL operator==(const CWnd& w) const { return m_hWnd == w.m_hWnd; }
  BOOL operator!=(const CWnd& w) const { return m_hWnd != w.m_hWnd; }

  // ---- handle maps -------------------------------------------------------------------
  static CWnd* FromHandle(HWND hWnd);
  // Looks in the permanent map alone and makes no temporary object, so a null answer tells that no
  // lasting object stands for the window.
  static CWnd* FromHandlePermanent(HWND hWnd);
  // Ends the temporary objects, so a pointer FromHandle gave for a window without a permanent
  // object must not be kept past this point. Keep the HWND and ask again.
  static void DeleteTempMap();
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Puts the framework's procedure in place of the window's own and keeps the old one in
  // m_pfnSuper. Without that saved procedure a subclassed control would lose its built-in drawing
  // and input. The window already exists, so its WM_CREATE has passed and OnCreate does not run
  // for it.
  BOOL SubclassWindow(HWND hWnd);
  // Finds the control nID in pParent and subclasses it, so the parent's window and its controls
  // must exist first.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // Puts the procedure in m_pfnSuper back and gives up the handle; the window itself lives on.
  HWND UnsubclassWindow();

  // ---- creation ----------------------------------------------------------------------
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // For child windows: nID becomes the control id by which the parent finds the window and knows
  // its notifications.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
  // nIDorHMenu has two meanings, as in Win32: for a child window it is the control id cast to
  // HMENU, for a top-level window the menu handle.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                        int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  // Takes edges where the overload above takes a size: the rectangle 10, 20, 110, 70 is the same
  // as x 10, y 20, width 100, height 50. A derived class that declares just one CreateEx hides the
  // other.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // WM_DESTROY and WM_NCDESTROY are handled before this returns. If PostNcDestroy deletes the
  // object, the caller must not touch it afterwards.
  virtual BOOL DestroyWindow();
  // A control made by its class id (the platform knows the web browser's): the window is
  // a child of pParentWnd and this object is its CWnd; events go to this object's event
  // sink map, then to the parent's (entries of control id nID). FALSE for an unknown class.
  BOOL CreateControl(const GUID& clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                     CWnd* pParentWnd, UINT nID);
  // The control's object (not AddRef'ed), or NULL when this window is no such control.
  IUnknown* GetControlUnknown();

  // ---- the message path --------------------------------------------------------------
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // TRUE means the message was handled and *pResult holds the answer; FALSE makes WindowProc go on
  // to DefWindowProc.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The end of the path: a subclassed window's message goes to m_pfnSuper, so the control still
  // does its own work.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Sees a message from the queue before it is translated and dispatched; TRUE ends its handling
  // there. Messages sent straight to a window procedure do not pass through here.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // The low word of wParam is the command id, the high word the notification code: 0x000103E9 is
  // id 1001 with code 1. lParam is the control's window, or 0 for a menu or accelerator.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // lParam points to an NMHDR, often the head of a larger structure whose type depends on the
  // code, so check the code before casting.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Runs on the child's object for a message its parent received. TRUE means the child dealt with
  // it and the parent's own handling is skipped.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Offers a notification from the child window hWndChild to its object first.
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
  // Works from the message the thread is handling now, so it has meaning only inside the parent's
  // handler for that notification.
  BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
  // The place for set-up that must run for a subclassed window as well as a created one, since the
  // former gets no OnCreate. The base does nothing, so an override of a direct CWnd child loses
  // nothing by not calling it.
  virtual void PreSubclassWindow() {}
  // The last call after the window is gone, where an object made with new may delete itself.
  // Nothing may use the object after that.
  virtual void PostNcDestroy() {}
  // Works in place: the client rectangle passed in comes back grown by the borders and caption the
  // window's styles call for.
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
  virtual BOOL ContinueModal();
  // Records the result and clears WF_CONTINUEMODAL, then returns to its caller. The loop itself
  // ends only when it next checks the bit, so code after this call still runs.
  virtual void EndModalLoop(int nResult);
  // Returns what EndModalLoop was given. The flags are the MLF_ bits above.
  virtual int RunModalLoop(DWORD dwFlags = 0);
  // The message being handled on this thread.
  static const MSG* GetCurrentMessage();
  // Passes on the message as it arrived. A handler that changes its own arguments and then calls
  // this, or a base handler that ends here, does not pass on the changed values.
  LRESULT Default();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // Returns before the message is handled, so lParam must not point to a local variable or to
  // anything freed meanwhile.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // Waits like SendMessage for a window of the same thread, but not for one of another thread.
  BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const;
  // bDeep goes on to the children of children; bOnlyPerm limits the calls to windows that have a
  // permanent object.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);

  // ---- Win32 wrappers -----------------------------------------------------------------
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // Clears dwRemove first and then sets dwAdd, so a bit in both ends up set: 0x50010000 with
  // 0x00010000 removed and 0x00800000 added gives 0x50800000. Non-zero nFlags are passed to
  // SetWindowPos so the frame can be redrawn.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  // Takes (or stops taking) files dropped on the window: WS_EX_ACCEPTFILES.
  void DragAcceptFiles(BOOL bAccept = TRUE);
  // The handle form works on a window that has no object.
  static BOOL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  static BOOL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  CWnd* GetDlgItem(int nID) const;
  // Gives the bare handle, so no temporary object is made and the result can be kept past idle.
  void GetDlgItem(int nID, HWND* phWnd) const;
  // Returns 0 for the text 0 and for text that is no number; lpTrans tells them apart. A signed
  // value comes back in a UINT, so -5 reads as 4294967291 until cast to int.
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  // nMaxCount includes the closing null: with 16 the text is cut after 15. The CString form has no
  // such limit to mind.
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  void CheckDlgButton(int nIDButton, UINT nCheck);
  // Not a plain yes or no: a three-state button may answer 2, the undetermined state.
  UINT IsDlgButtonChecked(int nIDButton) const;
  // Both ends of the id range count, and the other buttons in it are cleared, so the group's ids
  // must be consecutive with no stranger between them.
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwnerWnd);
  CWnd* GetTopLevelParent() const;
  CWnd* GetTopLevelOwner() const;
  CWnd* GetParentOwner() const;
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetTopWindow() const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  CWnd* ChildWindowFromPoint(POINT point) const;
  static CWnd* WindowFromPoint(POINT point);
  // Answers for the calling thread: null when the focus is in a window of another thread.
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  static CWnd* GetForegroundWindow();
  static CWnd* GetCapture();
  static CWnd* GetDesktopWindow();
  static CWnd* FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
  // The calling thread's caret, in the client coordinates of the window that owns it.
  static CPoint GetCaretPos();
  // Returns the window that had the focus, which may be null or a temporary object; do not store
  // it.
  CWnd* SetFocus();
  CWnd* SetActiveWindow();
  BOOL SetForegroundWindow();
  CWnd* SetCapture();
  BOOL IsChild(const CWnd* pWnd) const;
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  // The result tells the state before the call: non-zero when the window was disabled, not when
  // the call worked.
  BOOL EnableWindow(BOOL bEnable = TRUE);
  // Returns whether the window was visible before, so 0 is no sign of failure.
  BOOL ShowWindow(int nCmdShow);
  BOOL BringWindowToTop();

  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* pMenu);
  void DrawMenuBar();
  CMenu* GetSystemMenu(BOOL bRevert) const;

  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  // A null pwndTo stands for the screen, which turns client coordinates into screen ones.
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  // Parts named by SWP_NOMOVE, SWP_NOSIZE or SWP_NOZORDER in nFlags are left alone and their
  // arguments ignored.
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  // Lays out the control bars (children answering WM_SIZEPARENT) between nIDFirst and
  // nIDLast, then gives the rest to nIDLeftOver (or returns it in lpRectParam with
  // reposQuery).
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2, reposNoPosLeftOver = 0x8000 };
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                      LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

  // Only marks the area; the painting comes with a later WM_PAINT, so several calls in a row lead
  // to one repaint. UpdateWindow asks for it at once.
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  // The default flags include RDW_UPDATENOW, so unlike Invalidate this paints before it returns.
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
  // Each DC taken here or by GetWindowDC must go back through ReleaseDC.
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  // For WM_PAINT alone, paired with EndPaint. It also validates the update area; a handler that
  // leaves the area invalid gets WM_PAINT again and again.
  HDC BeginPaint(LPPAINTSTRUCT lpPaint);
  void EndPaint(LPPAINTSTRUCT lpPaint);
  // After drawing is turned on again the window must be invalidated, since changes made meanwhile
  // were not drawn.
  void SetRedraw(BOOL bRedraw = TRUE);

  // With a null lpfnTimer the ticks arrive as WM_TIMER and reach OnTimer; with a function they go
  // to it instead.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
  BOOL KillTimer(UINT_PTR nIDEvent);

  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
  // TRUE moves the controls' contents into the members, FALSE the members into the controls. Both
  // run DoDataExchange; a failed check gives FALSE, with the members before it already set.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(class CDataExchange* pDX) { (void)pDX; }
  // Tests the handle for null and no more; it does not ask whether the window still exists.
  BOOL IsWindowDataValid() const { return m_hWnd != nullptr; }
  LONG_PTR GetWindowLongPtr(int nIndex) const { return ::GetWindowLongPtrA(m_hWnd, nIndex); }
  // The window keeps just the handle under this name. What it refers to stays the caller's to
  // free, and the property must be removed before the window goes.
  BOOL SetProp(LPCTSTR name, HANDLE h) { return ::SetPropA(m_hWnd, name, h); }
  HANDLE GetProp(LPCTSTR name) const { return ::GetPropA(m_hWnd, name); }

  // The procedure the window had before it was subclassed; DefWindowProc calls it.
  WNDPROC m_pfnSuper = nullptr;
  // Framework: the result of the modal loop, and the WF_ state bits.
  int m_nModalResult = -1;
  // Other bits may be in use, so test and clear with a mask rather than comparing or assigning the
  // whole value.
  DWORD m_nFlags = 0;

 protected:
  // ---- default handlers: each passes the message on to DefWindowProc ------------------
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  // These handlers are not virtual. A derived class's handler is reached through the ON_WM_ entry
  // in its own message map; without the entry it compiles but is not called.
  afx_msg void OnDestroy();
  // The window's last message, which leads to PostNcDestroy. An override should call the base last
  // and use no member afterwards, as the object may be deleted by then.
  afx_msg void OnNcDestroy();
  afx_msg void OnPaint();
  // Non-zero says the background is done; 0 leaves the area marked for erasing in the next
  // BeginPaint.
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClose();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  // pt is in screen coordinates, unlike the point of the button and move handlers.
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnMouseLeave();
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // The returned brush still belongs to the handler's side and must outlive the painting, so keep
  // it in a member rather than making a new one each time.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnInitMenu(CMenu* pMenu);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnEndSession(BOOL bEnding);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg void OnCancelMode();
  afx_msg void OnChildActivate();
  afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnSetFont(CFont* pFont, BOOL bRedraw);

  DECLARE_MESSAGE_MAP()

 private:
  // Tells a wrapper made for one look-up from an object that owns its place in the permanent map.
  bool m_bTemporary = false;
  // Gives this one helper the private members, so they need no public setter.
  friend struct CWndAccess;
};

// The framework's window procedure: the permanent object of hWnd gets the message.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Registers (once) a class with these attributes for CWnd::Create and gives its name.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// The structure carries the class name, which the later Create call must use unchanged.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);
CWnd* AfxGetMainWnd();
// Ends what another window of the thread has under way before hWndRcvr takes a click: the
// capture another window holds gets WM_CANCELMODE and a combo box other than hWndRcvr
// folds its dropped list.
void AfxCancelModes(HWND hWndRcvr);
// Sets the text only when it differs, so a caption set on every idle pass neither repaints
// nor tells accessibility tools of a change.
void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew);
namespace kr::afx {
// The framework's own creation paths (dialogs, bars): the next window this thread creates
// becomes wnd's window; NULL clears it.
void SetPendingWindow(CWnd* wnd);
}  // namespace kr::afx

// ---- window message entries, with the handler signatures above --------------------------
#define ON_WM_CREATE() KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
// Entries for void handlers leave c.result alone; those whose handler returns a value assign it.
#define ON_WM_DESTROY() KR_MSG_ENTRY(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() KR_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_PAINT() KR_MSG_ENTRY(WM_PAINT, self->OnPaint())
#define ON_WM_ERASEBKGND() \
  KR_MSG_ENTRY(WM_ERASEBKGND, c.result = self->OnEraseBkgnd(CDC::FromHandle((HDC)c.wParam)))
// The two halves of lParam are the client width and height: 0x01E00280 gives cx 640 and cy 480.
#define ON_WM_SIZE() KR_MSG_ENTRY(WM_SIZE, self->OnSize((UINT)c.wParam, KR_LO(c.lParam), KR_HI(c.lParam)))
// The handler returns nothing, so the entry itself answers TRUE, which tells the system the
// rectangle was processed.
#define ON_WM_SIZING() KR_MSG_ENTRY(WM_SIZING, self->OnSizing((UINT)c.wParam, (LPRECT)c.lParam); c.result = TRUE)
#define ON_WM_MOVE() KR_MSG_ENTRY(WM_MOVE, self->OnMove(KR_LO(c.lParam), KR_HI(c.lParam)))
#define ON_WM_TIMER() KR_MSG_ENTRY(WM_TIMER, self->OnTimer((UINT_PTR)c.wParam))
#define ON_WM_DROPFILES() KR_MSG_ENTRY(WM_DROPFILES, self->OnDropFiles((HDROP)c.wParam))
#define ON_WM_CLOSE() KR_MSG_ENTRY(WM_CLOSE, self->OnClose())
// Shared by the button and move entries: wParam holds the key and button bits, lParam the point.
#define KR_MOUSE_ENTRY(msg, fn) KR_MSG_ENTRY(msg, self->fn((UINT)c.wParam, KR_PT(c.lParam)))
#define ON_WM_LBUTTONDOWN() KR_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() KR_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() KR_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KR_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() KR_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() KR_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() KR_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() KR_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() KR_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEHOVER() KR_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() KR_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave())
// The cast to short keeps the direction: a high word of 0xFF88 becomes -120, a notch towards the
// user, rather than 65416.
#define ON_WM_MOUSEWHEEL()                                                                          \
  KR_MSG_ENTRY(WM_MOUSEWHEEL, c.result = self->OnMouseWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam), \
                                                            KR_PT(c.lParam)))
#define ON_WM_MOUSEACTIVATE()                                                                       \
  KR_MSG_ENTRY(WM_MOUSEACTIVATE, c.result = self->OnMouseActivate(CWnd::FromHandle((HWND)c.wParam), \
                                                                  LOWORD(c.lParam), HIWORD(c.lParam)))
// Splits lParam into repeat count and flags: 0x001E0001 gives nRepCnt 1 and nFlags 0x001E, whose
// low byte is the scan code.
#define KR_KEY_ENTRY(msg, fn) \
  KR_MSG_ENTRY(msg, self->fn((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_KEYDOWN() KR_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() KR_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() KR_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() KR_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() KR_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() KR_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SETFOCUS() KR_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle((HWND)c.wParam)))
#define ON_WM_KILLFOCUS() KR_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle((HWND)c.wParam)))
// The cast to short carries a negative position through the UINT parameter: 0xFFFB becomes -5 once
// the handler casts nPos back to int, not 65531. The position is 16 bits wide, so a longer range
// needs GetScrollInfo. CScrollBar is only declared in this header, which is why the pointer is
// cast with reinterpret_cast.
#define ON_WM_HSCROLL()                                                             \
  KR_MSG_ENTRY(WM_HSCROLL, self->OnHScroll(LOWORD(c.wParam), (short)HIWORD(c.wParam), \
                                           reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)c.lParam))))
#define ON_WM_VSCROLL()                                                             \
  KR_MSG_ENTRY(WM_VSCROLL, self->OnVScroll(LOWORD(c.wParam), (short)HIWORD(c.wParam), \
                                           reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)c.lParam))))
// WM_CTLCOLOR stands for every WM_CTLCOLOR* message; nCode carries the CTLCOLOR_ kind.
#define ON_WM_CTLCOLOR()                                                                       \
  KR_MSG_ENTRY(WM_CTLCOLOR, c.result = (LRESULT)self->OnCtlColor(CDC::FromHandle((HDC)c.wParam), \
                                                                 CWnd::FromHandle((HWND)c.lParam), c.nCode))
// A TRUE result ends the search for a cursor; otherwise the default handling may replace the one
// just set.
#define ON_WM_SETCURSOR()                                                                  \
  KR_MSG_ENTRY(WM_SETCURSOR, c.result = self->OnSetCursor(CWnd::FromHandle((HWND)c.wParam), \
                                                          LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_GETMINMAXINFO() KR_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo((MINMAXINFO*)c.lParam))
#define ON_WM_SHOWWINDOW() KR_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow((BOOL)c.wParam, (UINT)c.lParam))
#define ON_WM_ACTIVATE()                                                                         \
  KR_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(c.wParam), CWnd::FromHandle((HWND)c.lParam), \
                                             (BOOL)HIWORD(c.wParam)))
#define ON_WM_ACTIVATEAPP() KR_MSG_ENTRY(WM_ACTIVATEAPP, self->OnActivateApp((BOOL)c.wParam, (DWORD)c.lParam))
#define ON_WM_NCACTIVATE() KR_MSG_ENTRY(WM_NCACTIVATE, c.result = self->OnNcActivate((BOOL)c.wParam))
#define ON_WM_CONTEXTMENU() \
  KR_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle((HWND)c.wParam), KR_PT(c.lParam)))
// Answers TRUE for the void handler, which marks the item as drawn.
#define ON_WM_DRAWITEM() \
  KR_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem((int)c.wParam, (LPDRAWITEMSTRUCT)c.lParam); c.result = TRUE)
#define ON_WM_MEASUREITEM()                                                                  \
  KR_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem((int)c.wParam, (LPMEASUREITEMSTRUCT)c.lParam); \
               c.result = TRUE)
#define ON_WM_INITMENU() KR_MSG_ENTRY(WM_INITMENU, self->OnInitMenu(CMenu::FromHandle((HMENU)c.wParam)))
#define ON_WM_INITMENUPOPUP()                                                                   \
  KR_MSG_ENTRY(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle((HMENU)c.wParam),      \
                                                       LOWORD(c.lParam), (BOOL)HIWORD(c.lParam)))
// When the menu closes, nFlags is 0xFFFF and hSysMenu null. For an item that opens a submenu
// nItemID is its position, not a command id.
#define ON_WM_MENUSELECT() \
  KR_MSG_ENTRY(WM_MENUSELECT, self->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), (HMENU)c.lParam))
#define ON_WM_NCHITTEST() KR_MSG_ENTRY(WM_NCHITTEST, c.result = self->OnNcHitTest(KR_PT(c.lParam)))
#define ON_WM_NCCALCSIZE() \
  KR_MSG_ENTRY(WM_NCCALCSIZE, self->OnNcCalcSize((BOOL)c.wParam, (NCCALCSIZE_PARAMS*)c.lParam))
#define ON_WM_NCPAINT() KR_MSG_ENTRY(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_NCLBUTTONDOWN() \
  KR_MSG_ENTRY(WM_NCLBUTTONDOWN, self->OnNcLButtonDown((UINT)c.wParam, KR_PT(c.lParam)))
#define ON_WM_NCLBUTTONDBLCLK() \
  KR_MSG_ENTRY(WM_NCLBUTTONDBLCLK, self->OnNcLButtonDblClk((UINT)c.wParam, KR_PT(c.lParam)))
// nID comes through whole, and the system uses its low four bits itself. Mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() KR_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand((UINT)c.wParam, c.lParam))
#define ON_WM_GETDLGCODE() KR_MSG_ENTRY(WM_GETDLGCODE, c.result = self->OnGetDlgCode())
#define ON_WM_WINDOWPOSCHANGING() \
  KR_MSG_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging((WINDOWPOS*)c.lParam))
#define ON_WM_WINDOWPOSCHANGED() KR_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged((WINDOWPOS*)c.lParam))
#define ON_WM_CAPTURECHANGED() \
  KR_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle((HWND)c.lParam)))
#define ON_WM_COPYDATA()                                                                 \
  KR_MSG_ENTRY(WM_COPYDATA, c.result = self->OnCopyData(CWnd::FromHandle((HWND)c.wParam), \
                                                        (COPYDATASTRUCT*)c.lParam))
#define ON_WM_ENABLE() KR_MSG_ENTRY(WM_ENABLE, self->OnEnable((BOOL)c.wParam))
// The message is WM_HELP although the macro is named after the handler.
#define ON_WM_HELPINFO() KR_MSG_ENTRY(WM_HELP, c.result = self->OnHelpInfo((HELPINFO*)c.lParam))
#define ON_WM_QUERYENDSESSION() KR_MSG_ENTRY(WM_QUERYENDSESSION, c.result = self->OnQueryEndSession())
#define ON_WM_ENDSESSION() KR_MSG_ENTRY(WM_ENDSESSION, self->OnEndSession((BOOL)c.wParam))
#define ON_WM_PARENTNOTIFY() KR_MSG_ENTRY(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(c.wParam), c.lParam))
#define ON_WM_CANCELMODE() KR_MSG_ENTRY(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_CHILDACTIVATE() KR_MSG_ENTRY(WM_CHILDACTIVATE, self->OnChildActivate())
#define ON_WM_STYLECHANGED() \
  KR_MSG_ENTRY(WM_STYLECHANGED, self->OnStyleChanged((int)c.wParam, (LPSTYLESTRUCT)c.lParam))
// lParam is the child being activated and wParam the one losing activation. Both get the message,
// so bActivate comes from comparing lParam with the receiver's own handle.
#define ON_WM_MDIACTIVATE()                                                                      \
  KR_MSG_ENTRY(WM_MDIACTIVATE, self->OnMDIActivate((HWND)c.lParam == self->m_hWnd,              \
                                                   CWnd::FromHandle((HWND)c.lParam),            \
                                                   CWnd::FromHandle((HWND)c.wParam)))
// Only the low word of lParam says whether to redraw, hence LOWORD before the cast to BOOL.
#define ON_WM_SETFONT() \
  KR_MSG_ENTRY(WM_SETFONT, self->OnSetFont(CFont::FromHandle((HFONT)c.wParam), (BOOL)LOWORD(c.lParam)))
