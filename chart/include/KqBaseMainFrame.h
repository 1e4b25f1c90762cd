// CKqBaseMainFrame: what the chart library knows of the host's main frame: where request
// packets go, stock look-ups and a page's stock list, the current page and view, the
// typed-input buffer, the shared data-file manager and the user's rights record.
#pragma once

#include <evalcore/records.h>

#include "ChartTypes.h"
#include "StockManager.h"

// The user's rights as the server sends them. Until a record arrives it is not valid and
// every question answers "allowed": the record lists restrictions.
class SrvCheckInfoEx {
 public:
  SrvCheckInfoEx();
  ~SrvCheckInfoEx();
  SrvCheckInfoEx(const SrvCheckInfoEx&) = delete;
  SrvCheckInfoEx& operator=(const SrvCheckInfoEx&) = delete;

  int IsInfoClassType(int) const { return 0; }
  int IsInfoOperator(int bits) const { return bits & m_nInfoOperator & 7; }
  int IsUserAttribute(int bits) const { return bits & m_nUserAttribute & 0x0FFFFFFF; }
  int IsSalesDepartmentNum(int n) const { return n == m_nSalesDepartment; }
  int IsAreaNum(int n) const { return n == m_nArea; }
  int IsSenderNum(int n) const { return n == m_nSender; }
  int IsOperatorUser() const { return (int)((unsigned)m_nUserAttribute & 0xF0000000u); }
  int IsOperatorUser(int v) const { return (int)((unsigned)v & 0xF0000000u); }
  int IsHeadQuarters() const { return m_nSalesDepartment == m_nHeadQuarters; }
  int IsHeadQuarters(int n) const { return n == m_nHeadQuarters; }
  int IsValid() const { return m_cValid; }
  void SetValid(char valid) { m_cValid = valid; }
  int IsSubItemCount(CString name);
  int IsClassName(CString a, CString b);
  int IsShowTitle(CString name);
  int IsShowTitle(int id);
  void DeleteMap();
  void Empty();

  // The information-service word: not 0, member grades and star levels are shown.
  DWORD m_dwReserved = 0;
  int32_t m_nInfoOperator = 0;
  int32_t m_nUserAttribute = 0;
  int32_t m_nSalesDepartment = 0;
  int32_t m_nSender = 0;
  int32_t m_nArea = 0;
  char m_cReserved[54] = {};
  char m_cValid = 0;
  // Records of the string maps begin with an i32 value; the maps own them.
  CMapStringToPtr m_mapClass;
  CMap<long, long, long, long> m_mapTitle;
  CMapStringToPtr m_mapSubItem;
  int32_t m_nReserved1[2] = {};
  int32_t m_nHeadQuarters = 0;
  int32_t m_nReserved2[2] = {};
  int32_t m_nLast = 1;
  // The information tree's hover descriptions ("w,h,text" by item text), the first map
  // asked first; kept only while the switch is on. Emptied with the maps.
  int32_t m_bDescriptions = 0;
  CMapStringToString m_mapDescription;
  CMapStringToString m_mapDescription2;
};

class CKqBaseMainFrame : public CStockManager {
 public:
  CKqBaseMainFrame();
  ~CKqBaseMainFrame() override;
  CKqBaseMainFrame(const CKqBaseMainFrame&) = delete;
  CKqBaseMainFrame& operator=(const CKqBaseMainFrame&) = delete;

  // The position-map operations come from the stock manager's base, in its order.
  using CStockManager::GetStockUserInfo;
  // The stock-list provider of a page.
  virtual const StockUserInfo* GetStockUserInfo(PageViewInfo* info, int& count,
                                                CArray<StockUserInfo*, StockUserInfo*>* list, int* position);
  virtual const StockUserInfo* GetNextStockUserInfo(const char* code, short market, int option);
  virtual const StockUserInfo* GetPrevStockUserInfo(const char* code, short market, int option);
  virtual CString GetPopupCurText();
  virtual int SetActCutView(void* view, int n);
  virtual int GetEveryStockData(CArray<StockUserInfo*, StockUserInfo*>& stocks, int n, CArray<char*, char*>* requests,
                                CArray<short, short>* lengths);
  virtual int GetEveryStockDataForDll(CArray<StockUserInfo*, StockUserInfo*>& stocks, int n,
                                      CArray<char*, char*>* requests, CArray<short, short>* lengths);
  virtual void SendData(void* data, int length, int flags, long server);
  // Sends a packet on the connection of the server; non-zero on success. The caller frees
  // the packet afterwards whatever the result.
  virtual int SendUnit(void* packet, int length, int flags, long server);
  virtual void HttpSendData(void* data, int length, int flags, long server);
  virtual CWnd* GetPage();
  virtual CKqView* GetView();
  virtual void SetView(CKqView* view);
  virtual CWnd* GetCurMDIChild();
  virtual PageViewInfo* GetCurPageInfo();
  virtual PageViewInfo* GetCreatePageInfo();
  virtual void ShowBox(int show);
  virtual int IsDisk(CNI_General* record);
  virtual HWND GethWnd();
  virtual CWnd* GetSelfWnd();
  virtual void RequestData();
  virtual long SendMsg(UINT msg, LPARAM lParam);
  virtual void Serialize(CArchive& ar);
  virtual void ShowHisChart();
  virtual void* OpenKqinfoData(CString name, InfoIndex* index, StockUserInfo* stock, InfoDataRet* ret,
                               CArray<InfoIndex*, InfoIndex*>* list, CString a, CString b, CString c, CString d,
                               FavoritesSearchIndex* search, int n, char x, char y);
  virtual void OnPageCreated(PageViewInfo* info, int n);

  CKqBaseMainFrame* GetMainWnd() { return m_pSelf; }
  CKqDisk* GetZetDisk();

  static const StockUserInfo* GetMainIndexInfo(short type) { return CStockManager::GetMainIndexInfo(type); }
  // The stock of a code, or of the typed-input buffer's code for none.
  static const StockUserInfo* GetStockUserInfo(const CodeInfo* code, int option);
  static void SetInputBuffer(const char* text);
  static void SetInputBuffer(const CodeInfo* code);
  static void SetInputBuffer(const KqCurKeyInfo* key);
  static CString GetInputBuffer();
  static const CodeInfo* GetInputPtr();
  static KqCurKeyInfo* GetInput();
  static int GetInputLength();
  static void EmptyInputBuffer();
  static int IsUsedMultiSrv() { return m_bUsedMultiSrv; }
  static int IsDelayUser() { return m_bDelayUser; }
  static int IsUserLoginType(long) { return 0; }
  // Releases the shared data at shutdown.
  static void CloseShareData();
  // The frame of last construction, none when it was destroyed.
  static CKqBaseMainFrame* GetLastFrame();

  static int m_bUsedMultiSrv;
  static int m_bDelayUser;
  static KqCurKeyInfo m_strInput;
  static CKqDisk* m_pZetDisk;
  static SrvCheckInfoEx m_sSrvCheckInfo;

 protected:
  CKqBaseMainFrame* m_pSelf = nullptr;
  PageViewInfo m_createPageInfo;
  CKqView* m_pView = nullptr;
  DWORD m_dwReserved = 0;

 private:
  // Collects the stocks of one market (t & 0xFFF0) into list; the count of stocks.
  const StockUserInfo* CollectMarket(short type, int& count, CArray<StockUserInfo*, StockUserInfo*>* list);
};

// OpenKqinfoData of the host frame (GetMainWnd with no view); none without a frame. The
// window is not passed on.
void* OpenKqinfoDataEx(CWnd* wnd, CString name, InfoIndex* index, StockUserInfo* stock, InfoDataRet* ret,
                       CArray<InfoIndex*, InfoIndex*>* list, CString a, CString b, CString c, CString d,
                       FavoritesSearchIndex* search, int n, char x, char y);

// The host frame: the view's when a view is given; otherwise the main window's answer to
// "ZET_GET_ZETMAIN", or the frame of last construction.
CKqBaseMainFrame* GetMainWnd(CKqView* view = nullptr);
