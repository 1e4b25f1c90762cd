// CViewInfo: the information page of an instrument: its information categories as tabs over
// a text window that shows the chosen category's text, a title list of information items,
// and a browser page for HTML and web addresses. It works out from the page description
// what to ask the information server, shows the answers, and turns texts into HTML pages
// when a browser is wanted.
//
// By concern: ViewInfo.cpp (children, layout, keys, tabs, modes), ViewInfo_requests.cpp
// (requests, answers, the title list, the HTML page). Pure helpers: InfoHtml.h.
#pragma once

#include <afxtempl.h>

#include <cstdint>

#include "pages/cutpage/ViewCutPage.h"

class CInfoTextCtrl;
class CListCtrl;
class CZetCoolTab;
struct InfoIndex;
struct InfoIndexSub;
class InfoDataRet;

// The information page's browser: the client's browser page (`CKqHtmlManView`) through
// MakeBrowser, which the page templates' registration installs (tests put a recording one
// there).
class IInfoBrowser {
 public:
  virtual ~IInfoBrowser() = default;
  virtual CWnd* Window() = 0;
  virtual void Navigate(const CString& address) = 0;
  virtual void ShowAddressBar(int bShow) = 0;
  // The page's address template (its own stored address); "%s" stands for the code.
  virtual CString AddressTemplate() = 0;
  virtual void SetPageInfo(const PageViewInfo& info) = 0;
  virtual void SerializeEx(CArchive& ar) = 0;
};

class CViewInfo : public CViewCutPage {
  DECLARE_DYNCREATE(CViewInfo)

 public:
  // The window ids of the children.
  static constexpr UINT kTextId = 256, kBrowserId = 1001, kTitleListId = 30769;
  // The tab strip's mode word and the tab menu of the page.
  static constexpr DWORD kStripMode = 0x88004;
  static constexpr UINT kTabMenu = 31910;
  // The kinds of the page options.
  enum : int32_t {
    kStockInfo = 96,
    kStockInfoList = 101,
    kBrowserQuiet = 104,
    kBrowser = 28490,
    kUserFirst = 28513,
    kUserLast = 28690,
  };

  CViewInfo();
  ~CViewInfo() override;

  // The browser page when the view opens one; null: none can be made.
  static inline IInfoBrowser* (*MakeBrowser)(CViewInfo* pView) = nullptr;

  // ---- overrides -----------------------------------------------------------------------
  void OnInitialUpdate() override;
  // The browser page's tool bar asks the frame for its buttons' states, and the frame asks its
  // active view, this page: commands no one here takes are the shown browser's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The page's own background where no child covers it: the quiet browser before a title is
  // chosen shows neither its text window nor a browser.
  void OnDraw(CDC* pDC) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override;
  int ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList) override;
  void ShowBlockMenu(UINT nMenu, int x, int y) override;
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCoolTabClick(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) override;
  void Delete() override;
  void SetPageViewInfo(PageViewInfo* pInfo) override;
  void SetHtmlF10Info(int nFlag) override;
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
  void SerializeEx(CArchive& ar) override;
  CString GetTitle() override;
  int ResetTabItem() override;
  // Printing (ViewInfo_print.cpp): the text window prints; its preview; kind 2 of the
  // export saves the view's picture (-1 when that fails).
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnFilePrintPreview() override;
  // Zero parameters: the preview is over.
  LRESULT OnPrintNotify(WPARAM wParam, LPARAM lParam) override;
  int ExportPageImage(const char* path, int nKind, int nValue) override;

  // ---- public operations ---------------------------------------------------------------
  // The browser shows the address; 0 when there is no browser page.
  int OpenInBrowser(const CString& address, int = 1);
  // The text in the text window, or as an HTML page in the browser (mode 1; -1 is 0).
  void WriteInfoHtml(const CString& text, int nMode, const char* pszTitle = nullptr);
  // The title list of information items: from raw 520-byte records (pRaw, nRaw of them),
  // else from an item array, else from day groups.
  void FillInfoList(const CString& strPathKey, const InfoIndex* pSelected, const StockUserInfo* pStock,
                    InfoDataRet* pGroups, CArray<InfoIndex*, InfoIndex*>* pItems, const CString& strTitle,
                    const CString& strReq1, const CString& strReq2, const CString& strReq3, const void* pRaw,
                    int nRaw);
  CString GetCurrentText(BOOL* pbBrowser);
  void SetShowAddressBar(int bShow);
  // An index answer (a complete receive record) of the information kind; 0.
  LRESULT OnInfoIndexAnswer(WPARAM nKind, LPARAM lRecord);
  BOOL RecalcLayout(int nMode);
  IInfoBrowser* GetHtmlView();
  CString GetHomeUrl() const { return m_strHomeUrl; }
  void SetHomeUrl(const CString& url) { m_strHomeUrl = url; }
  void SetListMode(uint8_t bOn);
  void ClearInfo(int bKeepTabs);
  InfoIndex* GetCurTabItem();
  // The key the view's information requests carry and its answers come back with.
  uint32_t GetInfoKey() const { return (uint32_t)GetViewKey(); }

  // ---- state the tests and the owner read ----------------------------------------------
  CZetCoolTab* GetInfoTab() const { return m_pInfoTab; }
  CInfoTextCtrl* GetInfoText() const { return m_pInfoText; }
  CListCtrl* GetTitleList() const { return m_pTitleList; }
  int IsBrowserMode() const { return m_bBrowserMode; }
  uint8_t IsPreview() const { return m_bPreview; }
  int GetTabMode() const { return m_nTabMode; }
  uint8_t IsListMode() const { return m_bListMode; }
  CWnd* GetListShown() const { return m_pListShown; }
  int GetCategoryCount() const { return (int)m_ayInfoIndex.GetSize(); }
  const CString& GetPathKey() const { return m_strPathKey; }
  const CString& GetInfoTitle() const { return m_strTitle; }
  // The HTML page file of the page: "%d.htm" with positive options, else "content.htm".
  CString HtmlFileName();

  // Commands 28464-28489 go to the text window.
  void OnTextCommand(UINT nID);
  // The title list's notification (WM_USER+10): a double click opens the item.
  LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  // Sends a text request with the flags and frees it; the view then takes only the answer
  // of this request's packet index, so a text another window asks for goes through here.
  void SendRequest(char* request, short length, int nServer);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void CreateChildren();
  void LayoutChildren();
  void ChooseCategory();
  void FillCategoryTabs();
  void FreeCategories();
  void FreeListItems();
  // The request of the page's kind, or null; nothing is sent.
  char* BuildRequest(short& length);
  void ShowServerMenu();
  void ToggleListShown();
  void OpenListItem(int nLine);
  int InfoKind() const;
  int IndexKindOfPathKey() const;
  void SetText(const CString& text);

  CZetCoolTab* m_pInfoTab = nullptr;
  CInfoTextCtrl* m_pInfoText = nullptr;
  CString m_strTitle;
  uint8_t m_bPreview = 0;
  IInfoBrowser* m_pHtmlView = nullptr;  // owned
  int32_t m_bBrowserMode = 0;
  int32_t m_nTabSel = -1;
  CArray<InfoIndex*, InfoIndex*> m_ayInfoIndex;  // owned
  CString m_strPathKey;
  int32_t m_bShowAddressBar = 1;
  int32_t m_nTabMode = 0;
  CString m_strHomeUrl;
  uint8_t m_bListMode = 0;
  CListCtrl* m_pTitleList = nullptr;  // owned
  CWnd* m_pListShown = nullptr;
  const void* m_pCurItem = nullptr;
  // The records behind the list lines, each its own copy (256 or 520 bytes).
  CArray<uint8_t*, uint8_t*> m_ayListItem;
  CArray<int, int> m_ayListSize;
  const StockUserInfo* m_pListStock = nullptr;
  CString m_strReq1, m_strReq2, m_strReq3;
  // The packet index of the last request sent.
  uint8_t m_cTextIndex = 0;
};
