// CKqBase: the root of every chart element. An identity, a rectangle, a style word, a
// parent object and view, child links, and the virtual operations through which a view
// lays the element out, draws it, feeds it input, asks for its request and hands it
// answers. Also the request path shared by all elements (batching per server, the
// automatic-push subscriptions, the answer tests).
#pragma once

#include "ChartTypes.h"
#include "KqHelpID.h"
#include "KqSuperAsk.h"

class CommRealTimeData;

// Element kinds of the object-type byte.
enum : short {
  KQ_OBJ_MOUSE_AND_CURSOR = 0x01,
  KQ_OBJ_FIGURE_GROUP = 0x04,
  KQ_OBJ_MOUSE_DOWN = 0x08,
  KQ_OBJ_CURSOR = 0x10,
};

// Style bits.
enum : DWORD {
  KQ_STYLE_TIP_RIGHT = 0x2,
  KQ_STYLE_SELECTED = 0x4,
  KQ_STYLE_NO_HIT = 0x8,
  KQ_STYLE_TIP_DELAY = 0x1000,
  KQ_STYLE_TIP_HAXIS = 0x2000,
  KQ_STYLE_TIP_VAXIS = 0x4000,
  KQ_STYLE_FIGURE_SELECTED = 0x100000,
  KQ_STYLE_HIDDEN_BY_MAX = 0x2000000,
  KQ_STYLE_NO_TITLE = 0x4000000,
};

// Flags of SendCompData.
enum : int {
  KQ_SEND_NO_PUSH = 0x100,
  KQ_SEND_OPERATION_1 = 0x200,
  KQ_SEND_NO_PUSH_CLEAR = 0x800,
  KQ_SEND_NOW = 0x1000,
};

class CKqBase : public CObject, public CKqSuperAsk, public CKqHelpID {
  DECLARE_SERIAL(CKqBase)

 public:
  CKqBase();
  explicit CKqBase(const CRect& rect);
  ~CKqBase() override;

  void Serialize(CArchive& ar) override;
  // The parent view or, failing that, the host frame's current view.
  CKqView* GetView() override;
  void AssertValid() const override {}
  void Dump(CDumpContext& dc) const override { (void)dc; }
  virtual BOOL IsKindOfThis();
  virtual short IsObjType(short bits);
  virtual void SetObjType(short bits);
  virtual void SetParent(CKqView* view);
  virtual void SetParentObj(CKqBase* obj);
  virtual int SaveData(CString path);
  virtual void Delete();
  virtual void SetSize(CRect rect);
  virtual CRect GetRect();
  virtual int MoveTo(const CRect& rect, CKqView* view);
  virtual int MouseWheel(UINT flags, short delta, CPoint pt);
  virtual void ShowObject(int show, CKqView* view);
  virtual CRect GetPosition();
  virtual CRect GetMinPosition();
  virtual CRect GetInvalidRect();
  virtual DWORD GetObjectStyle();
  virtual void Unbind();
  virtual int AttachAsLeftPane(DWORD id);
  virtual int AttachAsRightPane(DWORD id);
  virtual int AttachAsAbovePane(DWORD id);
  virtual int AttachAsBelowPane(DWORD id);
  virtual int SetParame();
  virtual void SetMinWidth(int width, int height);
  virtual int GetMouseClipRect(RECT* rect, CPoint pt);
  virtual void RecalcLayout();
  virtual void Refresh(CKqView* view, UINT msg, LPARAM lParam);
  virtual void SplitterUp(void* child);
  virtual void DrawTrace();
  virtual void UnDrawTrace();
  virtual void InvalObject(CRect rect);
  virtual void InvalObject(CKqView* view = nullptr);
  virtual int OutPutToFile(CString path, int mode, CWnd* wnd);
  virtual int SameUpdate(ZetSameParam* param, int n);
  virtual void DrawMultiTitle(void* dc, CArray<CToptextType<double>*, CToptextType<double>*>* titles);
  virtual void Draw(CKqBaseDC* dc);
  virtual int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg);
  virtual int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg);
  virtual int MouseUp(UINT flags, CPoint pt, jwRefMouseMsg* msg);
  virtual int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg);
  virtual int RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg);
  virtual int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg);
  virtual int OnCursor(UINT flags, CPoint pt);
  virtual int OnKey(UINT key, UINT repeat, UINT flags);
  virtual StockUserInfo* GetStock();
  virtual int AddObjToView(CKqView* view, int n);
  virtual void RequestData();
  virtual char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                               CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                               CArray<short, short>* lengths);
  virtual int IsMyEverytimeData(AnsAutoTick* answer, StockUserInfo* stock);
  virtual int IsMyEverytimeData(AnsHKBrokerAutoPushData* answer, StockUserInfo* stock);
  virtual int IsMyEverytimeData(AnsKqAutoPushData* answer, CommRealTimeData** found, StockUserInfo* stock,
                                CArray<CommRealTimeData*, CommRealTimeData*>* all, ShareRealTimeData* unused);
  virtual int IsSelfData(DataHead* head, StockUserInfo* stock);
  virtual int IsSelfThis(DataHead* head);
  virtual long OnDragData(UINT msg, LPARAM lParam);
  virtual long OnSetHotDivider(UINT msg, LPARAM lParam);
  virtual int DrawObjOperate(CKqView* view, DrawOperate op, int n);
  virtual int UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data);
  virtual int GetTipText(MouseTipTextInfo* info, int n, CPoint& pt);
  virtual int OnBack();
  virtual int IsShowTitle();
  virtual void ShowTitle(int show);
  virtual void ShowTitleEx(int show);
  virtual void ShowBox(int show, CRect rect);
  virtual CString GetPath();
  virtual long MenuMsg(UINT msg, LPARAM lParam);
  virtual int OnMenu(CMenu* menu);
  virtual UINT GetMenuID(UINT msg, CPoint pt);
  virtual void Active(int active);
  virtual void* GetDynNewsData();
  virtual int CalcMaxDownUpPercent();
  virtual double GetMaxPercent();
  virtual double GetMinPercent();
  virtual CString GetTimeByPos(int pos, CString& text, int n);
  virtual int UpdateStock(StockUserInfo* stock);

  // Identity. SetID takes an id only above the counter; Default never hands out an id
  // that SetID gave, so two elements never share one.
  void Default();
  int SetID(DWORD id, SplitterType type);
  DWORD GetID() const { return m_dwID; }
  int IsID(DWORD id) const { return m_dwID == id; }
  static DWORD GetIDCounter();

  // The 32-bit key this element's requests carry; answers echo it. Taken from a handle
  // table at construction and released at destruction, so a later element never takes
  // the answers of one that is gone.
  uint32_t GetAskKey() const { return m_nAskKey; }
  // The live element of a key, none when it is gone.
  static CKqBase* FromAskKey(uint32_t key);

  void SetSplitterType(char type) { m_cSplitterType = type; }
  char GetSplitterType() const { return m_cSplitterType; }
  int IsHor() const { return m_cSplitterType == SplitterHor; }
  int IsVer() const { return m_cSplitterType == SplitterVer; }
  void AddStyle(DWORD bits) { m_dwStyle |= bits; }
  void SetStyle(DWORD bits) { m_dwStyle |= bits; }
  void RemoveStyle(DWORD bits) { m_dwStyle &= ~bits; }
  DWORD IsStyle(DWORD bits) const { return m_dwStyle & bits; }
  DWORD GetStyle() const { return m_dwStyle; }
  // Not virtual: every answer walks a page's objects asking this first, and no element
  // shows by any other rule than its flag and the maximised pane's hiding bit.
  int IsShow() const { return (m_dwStyle & KQ_STYLE_HIDDEN_BY_MAX) ? 0 : m_cShow; }
  void SetStatus(short status) { m_cStatus = (signed char)status; }
  int IsStatus(short status) const { return (short)m_cStatus == status; }
  CKqBase* GetParentObj() const { return m_pParentObj; }
  CKqView* GetObjectView() const { return m_pParentView; }
  void AddObj(CKqBase* child) { m_ayObj.Add(child); }
  short GetObjCount() const { return (short)m_ayObj.GetSize(); }
  CKqBase* GetObj(DWORD id);
  CKqBase* GetAtObj(short index);
  int IsDraw() const;
  void SetRect(const CRect& rect) { m_rect = rect; }
  void SetInvalidRect(const CRect& rect) { m_rcInvalid = rect; }

  // The request path. SendCompData owns every buffer it is given.
  static int SendCompData(int key, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                          CArray<StockUserInfo*, StockUserInfo*>& stocks, int flags);
  static int IsEveryTimeData(DataHead* head, int type = 0);
  static int IsEveryTimeTickData(DataHead* head);
  static int IsEveryTimeBorkerData(DataHead* head);
  static int IsEveryTime(DataHead* head);
  static int IsLastIndex(DataHead* head);
  static int IsInStockArray(StockUserInfo* stock, CArray<StockUserInfo*, StockUserInfo*>& stocks);
  static int GetEveryCodeAy(CArray<StockUserInfo*, StockUserInfo*>& in, CArray<StockUserInfo*, StockUserInfo*>& out,
                            long server);
  static int GetEveryGzCodeAy(CArray<StockUserInfo*, StockUserInfo*>& in, CArray<StockUserInfo*, StockUserInfo*>& out,
                              long server);
  static char* GetEveryReqData(CArray<StockUserInfo*, StockUserInfo*>& stocks, int index, short& length, int unused,
                               long server);
  static char* GetEveryGzReqData(CArray<StockUserInfo*, StockUserInfo*>& stocks, int index, short& length, int unused,
                                 long server);

 protected:
  uint32_t m_nAskKey = 0;
  DWORD m_dwID = 0;
  CArray<CKqBase*, CKqBase*> m_ayObj;
  char m_cSplitterType = SplitterNone;
  char m_cObjType = 0;
  CKqBase* m_pParentObj = nullptr;
  CKqView* m_pParentView = nullptr;
  CRect m_rect;
  CRect m_rcInvalid;
  int m_nMinWidth = 0;
  int m_nMinHeight = 0;
  DWORD m_dwStyle = 0;
  char m_cShow = 1;
  signed char m_cStatus = 0;

 private:
  void TakeAskKey();
};

// Packet index of the request generations: adds step (modulo 256) and returns the result.
BYTE GetPacketIndex(char step);
// 1 when both codes are given, of one market type, and equal ignoring case.
int ZetCompareCode(const CodeInfo* a, const CodeInfo* b);
// 1 at load; nothing here changes it.
int IsOldDataMode();

// Switches the host sets: test wrapping of composite members (0 at load).
extern char g_cIsUseTestRequest;
