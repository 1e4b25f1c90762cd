// CCutBase: the base of every page region of a chart page. A region owns the figures
// stacked in it, the splitters between them, the two axis tips and the cursor data box; it
// hands mouse events to the first child that takes them, shows one child alone on
// request, draws the cross-hair over its figures, passes answers on to its figures and
// turns a horizontal cell into a time text over the market's session table.
//
// Bodies: core/CutBase.cpp (construction, children, registration, maximising, the box),
// core/CutBase_cursor.cpp (the cross-hair, the time texts).
#pragma once

#include "KqDrawObj.h"

class CDrawTip;
class CDrawBox;
class CDrawTechKLine;
struct InterzoneData;

class CCutBase : public CKqDrawObj {
  DECLARE_SERIAL(CCutBase)

 public:
  CCutBase();
  // The stock and the style are for the regions that derive from this one.
  CCutBase(const CRect& rect, const StockUserInfo* stock, CKqView* view, DWORD style);
  ~CCutBase() override;
  CCutBase(const CCutBase&) = delete;
  CCutBase& operator=(const CCutBase&) = delete;

  void Serialize(CArchive& ar) override;
  BOOL IsKindOfThis() override;
  // Destroys the splitters, the figures, the tips and the box.
  void Delete() override;
  void RecalcLayout() override;
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  // To the first shown child of object type 1 or 8 under the point.
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  // To the first shown child of object type 1 or 16 under the point.
  int OnCursor(UINT flags, CPoint pt) override;
  // Registers the figures (and the region itself when self is non-zero) with the view.
  int AddObjToView(CKqView* view, int self) override;
  // The previous active state, but 0 after 2; the state becomes 0.
  int OnBack() override;
  int IsShowTitle() override;
  void ShowTitle(int show) override;
  void ShowBox(int show, CRect rect) override;
  void Active(int active) override;
  // Kinds: 1 "mm/dd-hh:mm", 3 and 4 "hh:mm" or "hh:mm/hh:mm", others "mmddhhmm".
  CString GetTimeByPos(int pos, CString& text, int kind) override;
  void OnUpdateData(void* data, CKqView* view) override;
  void OnHttpUpdateData(void* data, CKqView* view) override;

  using CKqDrawObj::OnOpen;

  // The order of these is a contract with the regions that derive from this class.
  virtual int ReSize(const CRect& rect, CKqView* view, int n);
  virtual int IsMax();
  // Hides every child but the given one; none shows them all.
  virtual void SetMax(CKqDrawObj* obj);
  // Maximises the object, or restores every child when one is maximised.
  virtual void OnOpen(CKqDrawObj* obj, int n, CKqView* view);
  virtual int AddObjToView(CKqDrawObj* obj);
  virtual void RemoveObjFromView(CKqDrawObj* obj, int self);
  virtual void RemoveSelectedStyle();
  virtual void AddGraphicAxesStyle(DWORD add, DWORD remove, DWORD unused);
  virtual int OnRButtonUp(UINT flags, CPoint pt);
  virtual void SetCursorPos(int pos, int n, CPoint& pt, CKqView* view);
  virtual void SetCursorPos(int pos, int n, CKqView* view);
  virtual void AddStockBufToWnd();
  virtual void AddStockWndToBuf(const StockUserInfo* stock);
  virtual int IsHaveAddStockInBuf();
  virtual int IsHaveAddStock();
  virtual void SetBoxData(CStringArray& texts, StockUserInfo* stock, int flags, CKqView* view, CPoint* pt);
  virtual int GetHorzCursorPos();
  virtual CDrawTechKLine* GetTopFigure();
  virtual CDrawTechKLine* GetBottomFigure();
  virtual CDrawTechKLine* GetCurrentFigure();
  virtual int PointFromCursor(int pos, CPoint& pt, CDrawTechKLine* figure);
  virtual int GetInterzoneData(InterzoneData* data);

  void CreateTip(CKqView* view);
  void CreateBox(int flags, CDrawBox*& box);
  // The figure across the first horizontal splitter: above for direction 512, else below.
  CDrawTechKLine* GetNeighbor(int direction, CKqBase* obj);
  CDrawTechKLine* FigureFromPoint(const CPoint& pt);
  // Exclusive-or, so drawing the same cross-hair twice erases it.
  void DrawCursorLine(CDC* dc, CPoint& pt, int horizontal);

  CDrawTip* GetHorTip() const { return m_pHorTip; }
  CDrawTip* GetVerTip() const { return m_pVerTip; }
  CDrawBox* GetBox() const { return m_pBox; }
  CKqDrawObj* GetMaxObj() const { return m_pMaxObj; }
  int GetActive() const { return m_nActive; }
  CPoint GetLastCursorPoint() const { return m_ptLastCursor; }
  void SetTipSwitch(char on) { m_cTip = on; }
  void SetBoxFlags(int flags) { m_nBoxFlags = flags; }
  int GetBoxFlags() const { return m_nBoxFlags; }
  INT_PTR GetFigureCount() const { return m_ayFigure.GetSize(); }
  CDrawTechKLine* GetFigure(INT_PTR i) const { return m_ayFigure[i]; }
  INT_PTR GetSplitterCount() const { return m_aySplitter.GetSize(); }
  CKqDrawObj* GetSplitter(INT_PTR i) const { return m_aySplitter[i]; }

 protected:
  // The first shown child passing the type test (0: any) whose rectangle holds the point.
  CKqBase* ChildFromPoint(CPoint pt, short types);

  CDrawTip* m_pHorTip = nullptr;
  CDrawTip* m_pVerTip = nullptr;
  CDrawBox* m_pBox = nullptr;
  StockUserInfo* m_pAddStockBuf = nullptr;  // not owned
  CKqDrawObj* m_pMaxObj = nullptr;
  int m_nShowTitle = -1;
  int m_nActive = 0;
  char m_cTip = 0;
  int m_nBoxFlags = 0;
  CArray<CKqDrawObj*, CKqDrawObj*> m_aySplitter;
  CArray<CDrawTechKLine*, CDrawTechKLine*> m_ayFigure;
  CPoint m_ptLastCursor{-1, -1};
};
