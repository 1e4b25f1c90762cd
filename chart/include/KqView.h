// CKqView: the view mixin. Not a window itself: the host's page views derive from it next
// to their window class. It holds the page descriptor, the period, the chart objects to
// draw and to feed with input, the page objects of the current page, the stock list the
// page pages through, and the commands of drawn objects. The order of its virtual
// operations is a contract with the host; most answer a neutral value here.
#pragma once

#include <evalcore/records.h>

#include "ChartTypes.h"
#include "KeyManager.h"

class CKqView : public CKeyManager {
 public:
  enum CutPageType { CutNone = 0, CutHor = 1, CutVer = 2 };
  // Page kinds that CreatePage stores.
  enum CutAtTimePageType : int {
    PageNone = 0,
    PageTable = 1,
    PageRanking = 2,
    PageTrend = 3,
    PageKLine = 4,
    PageIndexKLine = 5,
    PageIndexTrend = 6,
    PageIndexBreadth = 7,
    PageMultiIndex = 8,
    PageIndexTrendEx = 9,
    PageSidePanel = 10,
    PageStarField = 15,
    PageGann = 17,
  };
  enum CutViewType : int { ViewNone = 0, ViewNormal = 1, ViewSecond = 2 };
  // The page objects, in the view's order: its own, then the copies shared from another view.
  enum PageObject {
    ObjKLine = 0,
    ObjTrend,
    ObjIndexTrend,
    ObjIndexBreadth,
    ObjMultiIndex24,
    ObjMultiIndex33,
    ObjShSzIndex,
    ObjSidePanel,
    ObjBasicInfo,
    ObjStarField,
    ObjGann,
    ObjDDEReport,
    ObjSharedKLine,
    ObjSharedTrend,
    ObjSharedIndexTrend,
    ObjSharedIndexBreadth,
    ObjSharedMultiIndex24,
    ObjSharedMultiIndex33,
    ObjSharedShSzIndex,
    ObjPageObjectCount
  };
  struct DrawProperty;
  using StockArray = CArray<StockUserInfo*, StockUserInfo*>;

  CKqView();
  ~CKqView() override;
  CKqView(const CKqView&) = delete;
  CKqView& operator=(const CKqView&) = delete;

  virtual void Delete();
  virtual void Default();
  virtual void DocToClient(CPoint&) {}
  virtual void DocToClient(CRect&) {}
  virtual void ClientToDoc(RECT*) {}
  virtual void ClientToDoc(CPoint&) {}
  virtual void MakeRectVisible(CRect) {}
  virtual void MakePointVisible(CPoint) {}
  virtual void SetPageViewInfo(PageViewInfo* info);
  virtual PageViewInfo* GetPageInfo() { return &m_pageInfo; }
  virtual PageViewInfo* GetCurPageInfo();
  virtual int SetPeriod(short period);
  virtual short GetPeriod() { return (short)(m_pageInfo.m_nOptions & 0xFF); }
  virtual short GetNextPeriod(short period);
  virtual short GetPreviousPeriod(short period);
  virtual int SetGannParam(long, void*) { return 0; }
  virtual void SetHtmlF10Info(int) {}
  virtual void GetClientRect(RECT*) {}
  virtual void RefreshWindow() {}
  virtual void SetPageSize(CSize, int) {}
  virtual void InvalObject(CKqBase* obj);
  virtual void OnPrepareDC(CDC*, CPrintInfo*) {}
  virtual void AddObject(CKqDrawObj* obj);
  virtual void RemoveObject(CKqDrawObj* obj);
  virtual void RemoveAllObj();
  virtual CPtrList* GetObj() { return &m_lsObj; }
  virtual int IsSplitterView() { return 0; }
  virtual int IsSplitterChildView() { return 0; }
  virtual CDocument* GetDocument() { return nullptr; }
  virtual HWND GethWnd() { return nullptr; }
  virtual CWnd* GetSelfWnd() { return nullptr; }
  virtual int CreatePopupMenu(UINT, CPoint, CMenu&, CWnd*, int, char) { return 0; }
  virtual StockArray* GetAyStock();
  virtual int AddPageStock(const PageViewInfo* info, StockArray* list, int index);
  virtual StockUserInfo* GetPrevNextStock(StockUserInfo* stock, char next);
  virtual void DrawBack(CDC* dc, CRect rect);
  virtual void SetAtTimeStock(const StockUserInfo*) {}
  virtual void SetRequestIndex() {}
  virtual int IsActive() { return 0; }
  virtual void Active(int active);
  virtual void ShowBox(int show);
  virtual void ShowToolBar(PageViewInfo*, int, int, void*) {}
  virtual void SetBoxData(CStringArray&, StockUserInfo*, int, CKqView*, CPoint*) {}
  virtual int IsRightFloating() { return 0; }
  virtual int IsTabType(char) { return 0; }
  virtual void ShowMaiMai(int, CRect) {}
  virtual void ShowRightTab(int) {}
  virtual int IsRightView() { return 0; }
  virtual int IsReportView() { return 0; }
  virtual int IsMultiView() { return IsSplit(2) ? 1 : 0; }
  virtual int IsMultiType(int) { return 0; }
  virtual void SetMuliType(int) {}
  virtual CKqDrawObj* GetChart(int) { return nullptr; }
  virtual DWORD IsSplit(long bits) { return IsViewStyle((DWORD)bits); }
  virtual long SendMsg(UINT, LPARAM) { return 0; }
  // Shares the other view's page objects and history; 0 for none, else 1.
  virtual int ChangeOwner(CKqView* other);
  virtual void AddOpenObj(CKqDrawObj*, StockUserInfo*, int) {}
  using OpenObjArray = CArray<CreatedDrawObjInfo*, CreatedDrawObjInfo*>;
  // The first record of the object, or of a descriptor equal byte for byte; then the
  // owner's history.
  virtual CreatedDrawObjInfo* FindOpenObj(OpenObjArray* history, CKqDrawObj* obj, const PageViewInfo* info);
  // Direction 0 the record after the object's, 1 the one before (the object's record
  // leaves the history and comes out through removed), 2 the object's record itself.
  // The answer is that record's descriptor (its stock code filled in), none for none.
  virtual PageViewInfo* GetPreNextObj(OpenObjArray* history, CKqDrawObj* obj, CreatedDrawObjInfo*& removed,
                                      int direction);
  virtual int DeleteCurOpenObj(int);
  virtual CutAtTimePageType GetType(PageViewInfo* info);
  virtual void SetType(CutAtTimePageType kind) { m_nPageKind = kind; }
  virtual int IsType(CutAtTimePageType kind) { return GetType(nullptr) == kind; }
  virtual void SetViewType(CutViewType type) { m_nViewType = type; }
  virtual int IsViewType(CutViewType type) { return m_nViewType == type; }
  virtual int OnBack(int);
  virtual void SetRight(PageViewInfo*) {}
  virtual void OnInitialUpdate() {}
  // keep 0 destroys the page objects (each once; what they own goes with them).
  virtual void RemovePageObj(int keep);
  virtual void DeleteTable(int) {}
  virtual StockUserInfo* GetCurStock(PageViewInfo* info);
  virtual void SetStock(StockUserInfo* stock);
  virtual StockUserInfo* GetStock() { return GetCurStock(nullptr); }
  virtual int GetStock(StockArray* list, char);
  virtual StockUserInfo* GetTableStock() { return nullptr; }
  virtual CKqDrawObj* GetAtTimeObj() { return m_pPageObj[ObjSidePanel]; }
  virtual CKqDrawObj* GetDispObj() { return m_pCurObj; }
  virtual CKqDrawObj* GetDrawObject(int kind);
  virtual void SetSize(CRect, int) {}
  virtual void RequestData() {}
  virtual char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                               CArray<char*, char*>* requests, CArray<short, short>* lengths);
  virtual char* GetRequestData_Union(StockUserInfo*&, int, short&, int, StockArray*, CArray<char*, char*>*,
                                     CArray<short, short>*) {
    return nullptr;
  }
  virtual void AddRequestData(StockUserInfo*& stock, int n, short& length, int pageType,
                              CArray<char*, char*>& requests, CArray<short, short>& lengths);
  virtual void SynchronizationStock(StockUserInfo*) {}
  virtual int IsTableValid() { return 0; }
  virtual CWnd* GetFloatWnd() { return nullptr; }
  virtual void SetCutSplType(CutPageType type) { m_nCutSplType = type; }
  virtual int GetCutSplType() { return m_nCutSplType; }
  virtual int IsCutHor() { return m_nCutSplType == CutHor; }
  virtual int IsCutVer() { return m_nCutSplType == CutVer; }
  virtual int IsCutNone() { return m_nCutSplType == CutNone; }
  // Only the K-line pages; the host allows its own.
  virtual int IsSupport(PageViewInfo* info);
  virtual int IsObject(CKqDrawObj* obj, int);
  virtual int IsObject(CKqDrawObj* a, CKqDrawObj* b, CKqDrawObj* c);
  virtual CKqView* GetLeftView() { return nullptr; }
  virtual CKqView* GetRightView() { return nullptr; }
  virtual DWORD IsViewStyle(DWORD bits) { return bits & m_dwViewStyle; }
  virtual void AddViewStyle(DWORD bits, int redraw);
  virtual void RemoveViewStyle(DWORD bits, int redraw);
  virtual DWORD IsObjectStyle(DWORD bits);
  virtual void AddObjectStyle(DWORD bits, int current);
  virtual void RemoveObjectStyle(DWORD bits, int current);
  virtual void ShowDrawObjTitle(int) {}
  // Turns the descriptor's page type into the page objects; always 0.
  virtual int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend);
  // The library's builders: 1 with the page object in place, 0 on failure.
  virtual int AddPanHouObj(const StockUserInfo* stock, char arg);
  virtual int AddFenshiObj(const StockUserInfo* stock);
  virtual int AddDaPanObj(const StockUserInfo* stock);
  virtual int AddDaPanADMObj(const StockUserInfo* stock);
  virtual int AddMulIndexObj(CCutMulIndex*& own, const StockUserInfo* stock);
  virtual int AddShSzIndexObj(const StockUserInfo* stock);
  virtual int AddAtTimeObj(const StockUserInfo* stock, CutAtTimePageType kind);
  virtual int AddBvqJBZL(const StockUserInfo* stock);
  virtual int AddDDEReportObj(const StockUserInfo* stock);
  virtual void CreateIndexWindow(long pageType);
  virtual int AddMultiTable(const StockUserInfo*) { return 0; }
  virtual int AddMultiPaiMingTable(const StockUserInfo*) { return 0; }
  virtual int AddDetailTable(const StockUserInfo*) { return 0; }
  virtual int AddReportAnysisTable(const StockUserInfo*) { return 0; }
  virtual int AddCaiWuReport(const StockUserInfo*) { return 0; }
  virtual int AddJBZLReport(const StockUserInfo*) { return 0; }
  virtual int AddPhaseSortReport(const StockUserInfo*) { return 0; }
  virtual int AddTable(PageViewInfo*, int, int) { return 0; }
  virtual int AddMultiSptTable(PageViewInfo*) { return 0; }
  virtual int AddMaiMaiTable() { return 0; }
  virtual int AddMultiChart(PageViewInfo*) { return 0; }
  // The host's news page: the address of the news page's view, 0 when none opened.
  virtual INT_PTR AddNews(PageViewInfo*) { return 0; }
  virtual int AddStarFieldObj(const StockUserInfo* stock);
  virtual int AddGannObj(const StockUserInfo* stock);
  virtual CWnd* GetDetail(int) { return nullptr; }
  virtual int OnDrawObjProperty() { return DrawObjCommand(::DrawProperty, 0); }
  virtual int OnDrawObjCopy() { return DrawObjCommand(DrawCopy, 0); }
  virtual int OnDrawObjDelete() { return DrawObjCommand(DrawDelete, 0); }
  virtual int OnDrawObjDeleteAll() { return DrawObjCommand(DrawDeleteAll, 1); }
  virtual int OnDrawObjList() { return DrawObjCommand(DrawList, 1); }
  virtual int OnRectInfo() { return DrawObjCommand(DrawRectInfo, 1); }
  virtual int OpenDrawPreperty(DrawProperty*) { return 0; }
  virtual void Serialize(CArchive& ar);
  virtual void SerializeEx(CArchive& ar);
  virtual CString GetTitle() { return CString(); }
  virtual void SetTitle() {}
  virtual int ShowAsixText(UINT, CPoint, MouseTipTextInfo*) { return 0; }
  virtual void DrawSelRect(CDC*) {}
  virtual void SetSelRect(CRect rect);
  virtual int ResetTabItem() { return 0; }
  virtual int ResetDuiTabItem() { return 0; }
  virtual int AddTabItem(const char*, long, int, int, int) { return 0; }
  virtual int SetTabItemText(const char*, long) { return 0; }
  virtual int CreateTab(long, void*) { return 0; }
  virtual void SetTitleTabSize() {}
  virtual void CreateSupperTitle() {}
  virtual int UpdateStock(StockUserInfo* stock);
  virtual int IsUsedDLL(long) { return 0; }

  void SetMainWnd(CKqBaseMainFrame* frame) { m_pMainFrame = frame; }
  CKqBaseMainFrame* GetMainWnd() const { return m_pMainFrame; }
  CKqView* GetZetView() { return m_pOwnView; }
  DWORD IsMouseStatus(UINT status) const { return m_dwMouseStatus == status; }
  void SetMouseStatus(DWORD status) { m_dwMouseStatus = status; }
  WORD IsUserDrawObj() const { return m_wUserDraw; }
  // The drawing-tool word: the active tool in the low half; a figure that placed a line
  // clears the tool and leaves 30094 in the high half, which tells the view a tool finished.
  DWORD GetUserDrawWord() const { return MAKELONG(m_wUserDraw, m_wUserDrawDone); }
  void SetUserDrawWord(DWORD word) {
    m_wUserDraw = LOWORD(word);
    m_wUserDrawDone = HIWORD(word);
  }
  CRect GetSelRect() const { return m_rcSel; }
  int IsShowTitle() const { return m_cShowTitle; }
  void SetShowTitle(int show);
  void EmptyPageStock();
  // The background every view of the process paints: solid in the settings' background
  // colour while the switch is non-zero, else a gradient of mode nWay from start to end.
  void GetBackColorMode(int& nWay, float& start, float& end, int& bBKColor);
  // An argument of -1 leaves its value (and its profile key) alone.
  void SetBackColorMode(int nWay, float start, float end, int bBKColor);
  int IsBKColor();
  COLORREF GetBKColor();
  COLORREF GetActiveBKColor();
  void* GetData() { return m_pData != nullptr ? m_pData : m_pData2; }
  int SetData(void*) { return m_nViewType == 1 ? 1 : 0; }
  short GetPageStockIndex() const { return m_nPageStockIndex; }
  void SetCurObj(CKqDrawObj* obj) { m_pCurObj = obj; }
  CKqDrawObj* GetPageObj(PageObject which) const { return m_pPageObj[which]; }
  // A page object made by run-time class for the page kind, with the slots it goes to.
  struct PageClassInfo {
    int m_nReserved = 0;
    CKqDrawObj** m_ppObj = nullptr;
    CKqDrawObj** m_ppShared = nullptr;
  };
  // A new record the caller owns; the own slot of the kind gets a default-made object.
  PageClassInfo* GetClass(PageViewInfo* info);
  OpenObjArray* GetOpenObjArray() { return &m_ayOpenObj; }
  void SetPageObj(PageObject which, CKqDrawObj* obj) { m_pPageObj[which] = obj; }

 protected:
  int DrawObjCommand(DrawOperate op, int n);
  // Registers the page object, makes it current and records it in the history.
  int ShowPageObj(CKqDrawObj* obj);
  // A page object the view owns: its Delete, then destroyed; the slot cleared.
  void DestroyPageObj(PageObject which);
  static void FreeOpenObj(CreatedDrawObjInfo* record);
  // Frees a record that has left the history, and forgets its page object when it owned it.
  void ReleaseOpenObj(CreatedDrawObjInfo* record);

  WORD m_wUserDraw = 0;
  WORD m_wUserDrawDone = 0;
  PageViewInfo m_pageInfo;
  CPtrList m_lsObj;
  CPtrList m_lsObj2;
  CKqView* m_pOwnView = nullptr;
  DWORD m_dwMouseStatus = 0;
  StockArray* m_pPageStock = nullptr;
  short m_nPageStockIndex = -1;
  void* m_pData = nullptr;
  void* m_pData2 = nullptr;
  CKqDrawObj* m_pPageObj[ObjPageObjectCount] = {};
  CArray<CreatedDrawObjInfo*, CreatedDrawObjInfo*> m_ayOpenObj;
  CArray<CreatedDrawObjInfo*, CreatedDrawObjInfo*>* m_pOwnerOpenObj = nullptr;
  int m_nCutSplType = CutNone;
  int m_nPageKind = PageNone;
  int m_nViewType = ViewNormal;
  CKqDrawObj* m_pCurObj = nullptr;
  PageViewInfo m_createdPageInfo;
  DWORD m_dwViewStyle = 0x30;
  CRect m_rcSel;
  char m_cShowTitle = 1;
  CKqBaseMainFrame* m_pMainFrame = nullptr;
  DWORD m_dwReserved = 0;
};
