// CKqDrawObj: the chart element a view draws and lets the user select, move and resize.
// Every page region, figure, splitter, title, tip, side-panel table and drawing tool
// derives from it. Over CKqBase it adds eight resize handles with their cursors, the
// tracker of a selected object, hit and intersection tests, its own copy of the stock it
// shows, its document, and number formatting for its subclasses.
#pragma once

#include "KqBase.h"

struct DataOfCurrentPoint;

class CKqDrawObj : public CKqBase {
  DECLARE_SERIAL(CKqDrawObj)

 public:
  // How a view asks for the tracker: handles are drawn for selected and active.
  enum TrackerState { normal = 0, selected = 1, active = 2 };

  CKqDrawObj() = default;
  explicit CKqDrawObj(const CRect& rect) : CKqBase(rect) {}
  ~CKqDrawObj() override;
  CKqDrawObj(const CKqDrawObj&) = delete;
  CKqDrawObj& operator=(const CKqDrawObj&) = delete;

  void Serialize(CArchive& ar) override;
  BOOL IsKindOfThis() override;
  // Frees the stock copy.
  void Delete() override;
  // Without a view the rectangle is just replaced; with one, the old and the new place
  // are both invalidated. 1.
  int MoveTo(const CRect& rect, CKqView* view) override;
  void ShowObject(int show, CKqView* view) override;
  StockUserInfo* GetStock() override;
  // Takes the 52 bytes only when the copy is of the same code; 1 then, else 0.
  int UpdateStock(StockUserInfo* stock) override;

  // Handles 1 to 8 run clockwise from the top-left corner.
  virtual int GetHandleCount();
  virtual CPoint GetHandle(int handle);
  virtual HCURSOR GetHandleCursor(int handle);
  using CKqBase::Draw;
  virtual void Draw(CKqBaseDC* dc, CRect& rect);
  // True when the object's rectangle, grown by `margin`, lies wholly outside the DC's clip
  // box: a repaint of a damaged rectangle leaves it alone. Never for an object without a
  // rectangle, nor on a DC without a clip box.
  bool MissesClip(CDC* dc, int margin) const;
  virtual void DrawTracker(CDC* dc, TrackerState state, CRect& rect);
  virtual void ResetSize(const CSize& size, CKqView* view);
  // The first handle whose square holds the point, 0 for none.
  virtual int HitTest(CPoint point, CKqView* view, int selected, UINT flags);
  // Hidden and 0x8 objects never intersect; an empty rectangle neither.
  virtual BOOL Intersects(const CRect& rect);
  virtual void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags);
  virtual void OnOpen(int handle, CKqView* view);
  // Deletes the object.
  virtual void Remove();
  virtual int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view);
  virtual void SetStock(StockUserInfo* stock);
  virtual int SetStockInfo(const StockUserInfo* stock);
  virtual int GetDataByPoint(UINT flags, CPoint point, DataOfCurrentPoint* data);

  void Invalidate() {}
  // The 6 x 6 square about the handle in client pixels, in document coordinates; empty
  // for a handle at (-1, -1).
  CRect GetHandleRect(int handle, CKqView* view);

  // Formatting through the chart settings: unsigned, double and long double take the
  // floating rule, int the integer rule.
  static int LongToString(unsigned int value, unsigned int reference, unsigned int divisor, short decimals,
                          char* out, short flags = 0);
  static int LongToString(double value, double reference, double divisor, short decimals, char* out,
                          short flags = 0);
  static int LongToString(long double value, long double reference, long double divisor, short decimals,
                          char* out, short flags = 0);
  static int LongToString(int value, int reference, int divisor, short decimals, char* out, short flags = 0);

  CDocument* m_pDocument = nullptr;

 protected:
  StockUserInfo* m_pStock = nullptr;
};
