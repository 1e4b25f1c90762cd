// The workspace child frame: the MDI child that holds a page's views and splitter, the
// chart library's host frame, the communication manager's notification sink and the
// receiver of the program's registered messages; and the shell's program-wide page
// look-ups, the open-pages map and switches.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include <CommDataManager.h>

#include "KqBaseMainFrame.h"
#include "bars/base/FrameBarMap.h"

struct PageDefine;
class CViewCutPage;
class CKqBaseView;
class CKqSplitterWnd;
class CCutPageBox;
struct KqCurKeyInfo;

class CKqChildFrame : public CMDIChildWnd, public CKqBaseMainFrame, public CCommDataNotify {
  DECLARE_DYNCREATE(CKqChildFrame)

 public:
  using StockList = CArray<StockUserInfo*, StockUserInfo*>;
  using RequestList = CArray<char*, char*>;
  using LengthList = CArray<short, short>;

  CKqChildFrame();
  ~CKqChildFrame() override;

  // State bit 1: the frame is being switched away from (another page comes forward).
  static constexpr DWORD kStateSwitching = 0x2;
  // Page commands of this range are sent to the frame; others open an instrument's page.
  static constexpr int kFirstPageCommand = 26201;
  static constexpr int kLastPageCommand = 28401;
  // The split-view base page: its requests are collected from every sub-view.
  static constexpr int kSplitPageId = 26043;
  // The right column of a splitter and the least any column keeps.
  static constexpr int kRightColumnWidth = 200;

  // ---- MFC overrides -------------------------------------------------------------------------
  // Empty here; the page frame keeps its placement in the page file.
  void Serialize(CArchive& ar) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnUpdateFrameTitle(BOOL) override {}

  // ---- the frame's own virtuals, in slot order -----------------------------------------------
  virtual LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);          // 1
  virtual LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam);           // 2
  virtual LRESULT OnDragData(WPARAM wParam, LPARAM lParam);             // 3
  virtual LRESULT HandleFinderCode(WPARAM code, LPARAM record);         // 4
  virtual LRESULT OnInitData(WPARAM wParam, LPARAM lParam);             // 5
  // lParam: three i32 {code, a, b}.
  virtual LRESULT PreTranslateKeyWizard(WPARAM wParam, LPARAM lParam);  // 6
  virtual LRESULT OnDownloadRequest(WPARAM wParam, LPARAM lParam);      // 7
  virtual LRESULT OnMainThreadService(WPARAM wParam, LPARAM lParam);    // 8
  virtual void SendToActiveView();                                      // 9
  virtual void SendPrintToActiveView();                                 // 10
  virtual CView* GetActiveViewPtr();                                    // 11
  virtual void RecalcSplitLayout();                                     // 12
  virtual long RefreshViews();                                          // 13
  virtual long NotifyPageViews();                                       // 14
  virtual void ReservedHook15(long, long, long) {}                      // 15
  virtual long ForgetFrame() { return 0; }                              // 16
  // *pPageId: 0 the home page, 29849/29850 a multi-chart layout of pCellClass, 26201..28401
  // a command to the frame, 30017/30005/30006 a command to the page, else the page opens
  // the stock. Answers 1 when something was done.
  virtual int OpenDefaultStock(int* pPageId, PageViewInfo* pInfo = nullptr, CRuntimeClass* pCellClass = nullptr,
                               KqCurKeyInfo* pKey = nullptr);  // 17
  virtual char* ForwardToPageView(StockUserInfo*& stock, int packetIndex, short& length, int option,
                                  StockList* stocks, RequestList* requests, LengthList* lengths);  // 18
  virtual int ShowLoginDialog();                                        // 19
  virtual void DisconnectAll();                                         // 20
  virtual void OnLoginCommand();                                        // 21
  virtual LRESULT CommRequest(WPARAM wParam, LPARAM lParam);            // 22
  virtual int LinkTradeStock(StockUserInfo*) { return 0; }              // 23
  virtual void SendToBaseFrame(void* data, int length, int unused);     // 24
  virtual void UpdateFrameMenu(int) {}                                  // 25
  virtual StockUserInfo* GetCurStock();                                 // 26
  virtual long ReservedHook27(long, long, long, long) { return 0; }     // 27

  // ---- host-frame interface -------------------------------------------------------------------
  const StockUserInfo* GetNextStockUserInfo(const char* code, short market, int option) override;
  const StockUserInfo* GetPrevStockUserInfo(const char* code, short market, int option) override;
  CString GetPopupCurText() override { return CString(); }
  int SetActCutView(void* view, int n) override;
  // The quote requests and stocks of the page's views; the number of stocks afterwards.
  int GetEveryStockData(StockList& stocks, int option, RequestList* requests, LengthList* lengths) override;
  // The same without the order-entry bar's stocks.
  int GetEveryStockDataForDll(StockList& stocks, int option, RequestList* requests, LengthList* lengths) override;
  CWnd* GetPage() override;
  HWND GethWnd() override { return m_hWnd; }
  CWnd* GetSelfWnd() override { return this; }
  void RequestData() override;
  // Requests and the local store's session (quote/src/net/CommSend.cpp).
  void SendData(void* data, int length, int flags, long server) override;
  int SendUnit(void* packet, int length, int flags, long server) override;
  int IsDisk(CNI_General* record) override;
  // Information requests over HTTP: a download task of the information site
  // (quote/src/net/InfoHttp.cpp). Flags and server are not used.
  void HttpSendData(void* data, int length, int flags, long server) override;
  // The page description of the active cut page view; null without one.
  PageViewInfo* GetCurPageInfo() override;
  long SendMsg(UINT msg, LPARAM lParam) override;
  void* OpenKqinfoData(CString name, InfoIndex* index, StockUserInfo* stock, InfoDataRet* ret,
                       CArray<InfoIndex*, InfoIndex*>* list, CString a, CString b, CString c, CString d,
                       FavoritesSearchIndex* search, int n, char x, char y) override;

  // The data-job message (m_ZET_DOWNLOADDATA_MSG): progress, day-file jobs, notices, the
  // restart (quote/src/frame/jobs/).
  LRESULT OnDownloadData(WPARAM wParam, LPARAM lParam);
  // Starts a day-file job on a worker thread and returns once the worker has copied the
  // record; while a job runs it only asks whether to stop that one.
  void StartDayFileJob(void* record);

  // The push requests of the windows outside the pages (alert list, ticker, order-entry
  // bar), appended to the two lists; 0.
  int CollectAuxiliaryRequests(RequestList& requests, LengthList& lengths);

  // The start-up load of the first frame (quote/src/net/InitialLoad.cpp): 1 when it ran,
  // 0 when the data were already loaded.
  static int LoadInitialData(CKqChildFrame* frame);

  // ---- the page -------------------------------------------------------------------------------
  // The page definition of the page shown; made empty with the frame, never null.
  PageDefine* GetPageDefine();
  // Takes a copy of the definition (null: nothing); bRegister puts its name in the open-pages map.
  void UpdatePageInfo(const PageDefine* pDefine, int bRegister);
  // The definition of the frame's page id, read from the page settings by its name.
  int LoadPageDefine(PageDefine* pDefine = nullptr);
  int GetPageId() const { return m_nPageId; }
  void SetPageId(int id) { m_nPageId = id; }
  void SetFrameKind(DWORD dwKind);
  DWORD GetFrameKind() const { return m_dwFrameKind; }
  DWORD m_dwState = 0;
  // Style word the page views add and remove bits of.
  void AddStyle(DWORD bits) { m_dwStyleBits |= bits; }
  void RemoveStyle(DWORD bits) { m_dwStyleBits &= ~bits; }
  DWORD GetStyleBits() const { return m_dwStyleBits; }
  int IsPageDefined();
  int GetAutoZoom();

  // ---- views ----------------------------------------------------------------------------------
  // The page views, in the order they joined.
  CPtrList& GetViewList() { return *m_pPageList; }
  CView* GetActivePageView();
  CViewCutPage* GetActiveCutPageView();
  CViewCutPage* GetTopPageView();
  // The remembered current view while its window lives; a dead one is forgotten.
  CView* GetCurrentView();
  void SetCurrentView(CView* pView);
  int ActivatePageView(CView* pView);
  CView* ResetActiveView(CView* pView);
  // Only a view inside this frame becomes active; null also forgets the current view.
  void SetActiveView(CView* pView, BOOL bNotify = TRUE);
  void AttachPageView(CView* pView, int bMove);
  void AddPageView(CView* pView);
  // The remembered page view while its window lives.
  CView* PageView();
  CWnd* GetMainPane() const { return m_pMainPane; }
  void SetMainPane(CWnd* pPane) { m_pMainPane = pPane; }
  CWnd* GetClientView() const { return m_pClientView; }
  PageViewInfo* GetPageViewInfo();
  CViewCutPage* GetRightBarPage();
  CViewCutPage* GetFirstPane();
  CWnd* FindSplitViewBase();
  // The pending view the next activation makes current (forgotten when taken).
  void SetPendingView(CView* pView);
  CView* TakePendingView();

  // ---- splitter and right column --------------------------------------------------------------
  CKqSplitterWnd* GetSplitter() const { return m_pSplitter; }
  // Takes ownership.
  void SetSplitter(CKqSplitterWnd* pSplitter);
  int GetRightColumnState() const { return m_nRightColumn; }
  // 0 hide, 2 re-apply the state, other values show.
  void ShowRightColumn(int nRequest, int nArg = 0);
  // The line-drawing bar (one for all page frames): made on the first call over the active
  // page view (else the frame) at the parent's top right, then hidden when shown and shown
  // when hidden; each show starts its auto-hide timer.
  void ToggleDrawToolBar();
  // The side bars keyed by bar id (4096 the right bar, 4097 the information dialog bar).
  CFrameBarMap& GetBarMap() { return m_barMap; }

  // ---- the floating data box of the frame's chart pages ----------------------------------------
  // The frame's box, made on the first call (and again after its window went) with the frame
  // as parent and owner; null while the frame has no window or the box's cannot be made.
  CCutPageBox* GetPageBox();
  // The box when one was made; never makes one.
  CCutPageBox* FindPageBox() const { return m_pPageBox; }
  // Destroys the box (nothing when there is none); the next GetPageBox makes a new one.
  void DeletePageBox();

  // ---- open-pages map, and the last-created frame ---------------------------------------------
  // The frame already holding that name, else pFrame once registered; null frame: null.
  static CKqChildFrame* RegisterOpenPage(LPCTSTR lpszName, CKqChildFrame* pFrame);
  static BOOL RemoveOpenPage(LPCTSTR lpszName);
  static int OpenPageCount();
  void ForgetOpenPageEntries();
  // The frame created last, as the page document and GetActiveChildFrame know it.
  static CKqChildFrame* GetLastCreated();
  void ForgetLastCreated();
  // Every CKqChildFrame of the thread's frame list refreshed, then the shared bars.
  long RefreshAllFrames();

  // ---- connection control and window styles ----------------------------------------------------
  // Reconnects a connection without a session: all = 0 connects it; otherwise with the
  // options, a changed window style applied on this frame and the automatic connection of
  // the main server type, through the frame that shows the style's page. The frame may be
  // gone when this returns (the style closes the frames it does not show).
  void ReconnectSession(int all, CCommunicationDllConnect* connection);
  // The current window style on this frame: every other frame closed, the style's page
  // opened for the page's stock (else the style's own), the key template reloaded. The
  // frame that shows the page, or null; this frame is closed when another one shows it.
  CKqChildFrame* ApplyWindowStyle();
  // The named page (a system page, else a user page) showing the instrument; this frame for
  // an empty name or when it shows the page; null when the page does not open.
  CKqChildFrame* ShowPageForStock(const CString& name, const CodeInfo* code);

  // ---- window styles, schemes and display options (quote/src/frame/styles/, menus/) ------------
  // Style number id - 40613 of the style list: written as the current one, reread and, when
  // it is another style, applied on this frame (which may be gone afterwards).
  void ChooseWindowStyle(UINT nID);
  // Colour scheme id - 28872, font scheme id - 28883: saved and applied to every page.
  void ChooseColourTemplate(UINT nID);
  void ChooseFontTemplate(UINT nID);
  // The current schemes loaded into the chart settings, the pages refreshed with refresh;
  // 0 when previous is the current font (fontFlag) or colour scheme: nothing changed.
  int ApplyTemplates(const CString& previous, int refresh, int fontFlag);
  // One font zoom step (-1, +1; 0 back to 1) and the schemes again; 1 when the zoom changed.
  int ApplyFontZoom(int level);
  // The split-view items of a context menu ("窗口操作"); 1 when added.
  int AppendWindowMenu(CMenu* pMenu, CWnd* pView, int bForce);
  // Six control colour pairs of the chart settings shared, and with the formula library.
  static void ApplyTableColours(int nFlag);
  static void SetFontSize(int nValue);
  // The page's settings locked or opened again (Ctrl+Alt+Shift+Enter), said in a message box.
  void TogglePageSettingsMode();

  // ---- pages (quote/src/frame/pages/) ----------------------------------------------------------
  // A new user page named in the new-page dialog; written to the page table when saved.
  static void NewPage();
  // A user page by name (empty: chosen in the open dialog); the frame that shows it, or null.
  static CKqChildFrame* OpenPage(const CString& name, int bRequest);
  // The same without a dialog, the page's views sending nothing while they are built.
  static CKqChildFrame* OpenPageByName(const CString& name, int bRequest);
  // The page commands 40500-40820: new, save, save as, open, close the current page.
  void OnPageFileCommand(UINT nID);
  // A unit command or module choice to the analysis unit around the active view.
  void ForwardToUnit(UINT nID);

  // ---- the command router (quote/src/frame/commands/, states/, blocks/) ----------------------
  // The function commands 29787-30287 and 51021-51024 of menus, tool bars and keys; other
  // windows call it directly with a command id.
  void OnFunctionCommand(UINT nID);
  // Their menu and button states.
  void OnUpdateFunctionCommand(CCmdUI* pCmdUI);
  // The finance chart items 30641-30647: only 30641 is decided.
  void OnUpdateFinanceChart(CCmdUI* pCmdUI);
  // The block, market and class commands 26201-28401.
  void OnBlockMenuCommand(UINT nID);
  void OnUpdateBlockMenuCommand(CCmdUI* pCmdUI);
  int GetLastBlockCommand() const { return m_nLastBlockCommand; }
  // A block filled from a text file of "market code" lines the user chooses; the name given
  // is not read (the target is the current tab's block, else "自选股").
  void ImportBlockFromText(const CString& strBlock);
  // The modal system settings sheet at a page (position, else page key, else the first).
  int ShowSystemSettings(int nPage);

  // ---- information items (quote/src/frame/info/) ----------------------------------------
  // Carries out an item description ("target;kind;..."); group and caption name it on the
  // information server. trusted: the user's own lists, whose programs run as configured;
  // the server's file starts only confirmed programs of the program folder.
  void OpenInfoItem(const CString& item, const CString& group, const CString& caption, bool trusted = false);
  // The service page, InfoTree.ini's service entries and the rights record's service maps
  // from the user's service table (the 0x0C0A answer); nothing for a null packet.
  void BuildServicePage(const CTypedPtrMap<CMapStringToPtr, CString, CStringArray*>& table, const void* packet);
  // Context help: the program folder's help file (the history page and the status window
  // call it as well).
  void ShowContextHelp() { OnContextHelp(); }

  // The window handle kept with the current view: a pointer whose window is gone is never
  // looked at again.
  HWND GetCurrentViewHandle() const { return m_hCurrentView; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  // Keystrokes of the frame itself (quote/src/frame/keys/FrameKeys.cpp).
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The flat popup menus (controls/menuxp): the four menu messages go to the module.
  afx_msg void OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg LRESULT OnMenuCharXP(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNoAction();
  afx_msg void OnNoActionRange(UINT nID);
  afx_msg void OnMenuCommand(UINT nID);
  afx_msg void OnUpdateSettingsMenu(CCmdUI* pCmdUI);
  afx_msg void OnInfoCommand(UINT nID);
  // The commands of the information range that are no items.
  void OnInfoMenuCommand(UINT nID);
  // The shortcuts of OnMenuCommand other than the page lists (quote/src/frame/commands/).
  void OnFurtherMenuCommand(UINT nID);
  // The main frame's information tree bar (4101) shown or hidden; nothing without the bar.
  void ToggleInfoTreeBar(int tabPage);
  // The information menu's own entries and the user functions (quote/src/frame/links/).
  afx_msg void OnUpdateInfoMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateUserFunctions(CCmdUI* pCmdUI);
  afx_msg void OnInfoPopupCommand(UINT nID);
  afx_msg void OnFinanceChart(UINT nID);
  afx_msg void OnPageViewRange(UINT nID);
  afx_msg void OnReservedRange(UINT nID);
  afx_msg void OnVersionFile();
  // Help and the forum (quote/src/frame/info/HelpLinks.cpp).
  afx_msg void OnContextHelp();
  afx_msg void OnHelpTopics();
  afx_msg void OnOnlineHelp();
  afx_msg void OnUpdateOnlineHelp(CCmdUI* pCmdUI);
  afx_msg void OnForum();
  afx_msg void OnPrintPreview();
  afx_msg void OnPrint();
  afx_msg void OnUpdatePrintRange(CCmdUI* pCmdUI);
  afx_msg void OnUpdateLeftAlone(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNothing(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 protected:

  // The page's right bar (4096), when it lives.
  CWnd* GetRightBar();
  // Column widths for showing or hiding the right column now.
  void ApplyRightColumn(bool shown);
  // One view's request and stocks appended the way the collection wants them.
  void CollectFrom(CKqView* view, int option, StockList& stocks, RequestList* requests, LengthList* lengths,
                   bool passLists);
  int CollectRequests(StockList& stocks, int option, RequestList* requests, LengthList* lengths);
  void RememberPageView(CView* pView);

  CView* m_pPageView = nullptr;
  HWND m_hPageView = nullptr;
  CPtrList* m_pPageList = nullptr;  // owned
  CWnd* m_pMainPane = nullptr;
  CWnd* m_pClientView = nullptr;
  CKqSplitterWnd* m_pSplitter = nullptr;  // owned
  int m_nRightColumn = -1;
  int m_nPageId = -1;
  CView* m_pCurrentView = nullptr;
  HWND m_hCurrentView = nullptr;
  CView* m_pPendingView = nullptr;
  HWND m_hPendingView = nullptr;
  PageDefine* m_pPageDefine = nullptr;  // owned
  CFrameBarMap m_barMap{10};
  int m_nLastBlockCommand = 0;
  StockUserInfo* m_pCurStock = nullptr;
  CDocument* m_pDocument = nullptr;
  CCutPageBox* m_pPageBox = nullptr;  // owned
  DWORD m_dwStyleBits = 0;
  DWORD m_dwFrameKind = 0;
  int m_nDefineRead = 0;
};

namespace kr::quote {
// The normal rectangle of a placement read from a page file, kept on the screen: limits
// 800 x 600 on screens less than 800 wide, else 1024 x 768; a left out of 0..limit becomes
// 0 with right = limit - 40, a top out of range 0 with bottom = limit - 130.
void ClampPlacementRect(RECT& rc, bool screenLess800);

// Splitter widths: row height = client height / rows; the first column client width - 200
// (not below 0), the others 200.
struct SplitLayout {
  int rowHeight;
  int firstColumn;
  int otherColumns;
};
SplitLayout ComputeSplitLayout(int clientWidth, int clientHeight, int rows);

// What ShowRightColumn does with its state and what the splitter shows now.
enum class RightColumnAction { None, Show, Hide };
// state: the frame's (-1 initially; nonzero = shown); columnHasWidth: column 1 now.
RightColumnAction DecideRightColumn(int& state, int request, bool columnHasWidth);

// The program is closing: frames close and go without asking or tidying the map.
bool IsApplicationClosing();
}  // namespace kr::quote

// ---- the shell's page look-ups and switches ----------------------------------------------------

// The open page frame registered under that name, or null.
CKqChildFrame* FindOpenPageByName(LPCTSTR lpszName);
// Nonzero while all pages are being closed, or when more than one page is registered open.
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
// The frame's pending view (else its current view) made current again.
void ActivatePendingView(CKqChildFrame* pFrame);

// Every page template's frame class.
#include "frame/ChildFrame.h"
