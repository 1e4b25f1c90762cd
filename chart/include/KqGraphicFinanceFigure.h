// CKqGraphicFinanceFigure: one financial item of a stock (a yearly figure of its
// statements, say) as a row of 3-D bars, one a reporting date, under a title that names
// the item and its unit. Each bar carries its value above and its date below; the tip
// over a bar gives the date and the exact value.
#pragma once

#include <afxwin.h>

#include "KqDrawObj.h"

class CKqBaseDC;
class CKqView;

// One bar; the figure owns each record.
struct GFFITEMEX {
  double m_dValue = 0;
  int m_nDate = 0;  // YYYYMMDD
  int m_nReserved1 = 15555;
  int m_nReserved2 = 7;
  int m_nReserved3 = 0;
  // 0: depth x is an eighth of the item width and depth y the same.
  short m_nDepthY = 0;
  short m_nDepthX = 0;
  COLORREF m_clBar = RGB(0, 0xC0, 0);
  // Kept for the caller; the painter derives its own faces from the bar colour.
  COLORREF m_clSide = RGB(0, 0xFF, 0);
  COLORREF m_clTop = RGB(0, 0xFF, 0);
  COLORREF m_clValueText = RGB(0, 0xD4, 0);
  CFont* m_pValueFont = nullptr;  // none: the figure font
  COLORREF m_clDateText = RGB(0, 0x80, 0x80);
  CFont* m_pDateFont = nullptr;
  COLORREF m_clTextBk = 0xFF000000;
};

// How the values count: 1000 amounts in thousands of yuan, 10000 quantities in ten
// thousands of shares, anything else a fixed unit.
struct tagUnitItem {
  int m_nUnit = 1;
  char m_szName[32] = {};
};

class CKqGraphicFinanceFigure : public CKqDrawObj {
  DECLARE_SERIAL(CKqGraphicFinanceFigure)

 public:
  explicit CKqGraphicFinanceFigure(CWnd* parent = nullptr);
  CKqGraphicFinanceFigure(int dataIndex, CWnd* parent);
  // The rectangle is not used: the figure is placed by MoveTo.
  CKqGraphicFinanceFigure(CRect rect, CWnd* parent);
  explicit CKqGraphicFinanceFigure(CKqView* view);
  ~CKqGraphicFinanceFigure() override;

  void Serialize(CArchive& ar) override;
  void OnUpdateData(void* data, CKqView* view) override;
  void Delete() override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  int UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) override;
  int GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) override;
  using CKqDrawObj::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  virtual int Load(const char* path);
  virtual int Save(const char* path);
  virtual void DrawItem(CKqBaseDC* dc, int index, CRect& rect);
  virtual void DrawItem(CKqBaseDC* dc, GFFITEMEX* item, CRect& rect);

  // The defaults, both fonts made, the help id; 0.
  int Default();

  // Each record: int32 date, then float columns; the value is the column after the data
  // index. A null record ends the list.
  void SetHisFinanceData(CPtrArray* records);
  void UpdateData(const int* dates, const int* values, int count);
  // The item of that date takes the value; a new date is appended.
  void UpdateData(int date, double value);
  // A non-empty title gets its unit in parentheses.
  void SetTitle(const char* title);
  void SetUnitInfo(const tagUnitItem* unit);
  void SetUnitAndDecimal(int unit, int decimals);
  // index -1: every item; side or top -1: the bar colour.
  void SetBarColors(int index, COLORREF bar, COLORREF side, COLORREF top, int repaint);
  void SetBarValueColor(COLORREF colour, int index, int repaint);
  void SetBarTimeColor(COLORREF colour, int index, int repaint);
  void SetBkColor(COLORREF colour, int repaint = 0);
  void SetBorderColor(COLORREF colour, int repaint = 0);
  void SetTitleColor(COLORREF text, COLORREF background, int repaint = 0);
  void SetTitleFont(const LOGFONT& font, int repaint);
  void SetDrawMode(int mode, int repaint);
  void SetMinMaxValue(double minValue, double maxValue);

  CArray<GFFITEMEX*, GFFITEMEX*>* GetItemArray() { return &m_ayItem; }
  int GetDataIndex() const { return m_nDataIndex; }
  void SetDataIndex(int index) { m_nDataIndex = index; }
  CFont* GetFont() { return &m_font; }
  int GetUnit() const { return m_nUnit; }
  int GetDecimal() const { return m_nDecimal; }
  int GetTitleHeight() const { return m_nTitleHeight; }
  int GetDrawMode() const { return m_nDrawMode; }
  COLORREF GetBorderColor() const { return m_clBorder; }
  StockUserInfo* GetStock() override { return m_pStockInfo; }
  // A null stock keeps the one there is.
  void SetStock(StockUserInfo* stock) override;
  void SetParentWnd(CWnd* wnd) { m_pParentWnd = wnd; }
  void SetView(CKqView* view);
  static CRect GetMargin() { return m_rcMargin; }
  int GetTitle(CString& text) const;
  const CString& GetUnitText() const { return m_strUnit; }
  // Largest and smallest absolute value over the items.
  void GetMinMaxValue(double& maxValue, double& minValue) const;
  int IsValidData() const;

  // -2 outside the figure, -1 in it but over no item.
  int ItemFromPoint(CPoint pt) const;
  CRect GetItemRect(int index) const;
  // 0 and an empty text outside the figure.
  int TipTextFromPoint(CString& text, CPoint pt) const;
  void Refresh(CWnd* wnd = nullptr);
  // The divisor of the unit rule for the items; 0 without items.
  int AutoUnit(int& divisor);

  static int StringFromDWord(CString& text, double value, int decimals, int unit, int percent);
  static void AdjustBarColors(COLORREF colour, COLORREF& side, COLORREF& top);
  static COLORREF InverseColor(COLORREF colour);

  // Not drawn this way; 0.
  int SetItemData(int index, GFFITEMEX* item);
  int Draw3DBar(CDC* dc, CRect rect, UINT flags);
  int Draw2DBar(CDC* dc, CRect rect, UINT flags);
  int DrawBar(CDC* dc, int index);
  int OnContextMenu(CWnd* wnd, CPoint pt);

 protected:
  void FreeItems();
  void Repaint(int repaint);
  // The unit rule: the divisor, and the unit text unless it is kept.
  void DecideUnit(int& divisor, CString& unitText) const;
  double SmallestValue() const;
  // Text sizes of an item (3 added to each side of a non-empty text).
  void GetTextSize(CDC* dc, const GFFITEMEX* item, CSize& date, CSize& value) const;
  void MeasureTitle(CDC* dc);
  void DrawTitle(CKqBaseDC* dc);
  // The painter: 1 when the bar was drawn, its top face's top in barTop.
  int Draw3DBar(CKqBaseDC* dc, int index, CRect area, int& barTop);

  CArray<GFFITEMEX*, GFFITEMEX*> m_ayItem;
  CFont m_font;
  CFont m_titleFont;
  CString m_strTitle;
  tagUnitItem m_unitItem;
  int m_nUnit = 10000;
  int m_nDecimal = 2;
  CString m_strUnit;
  CRect m_rcDraw;
  int m_nTitleHeight = 0;
  CWnd* m_pParentWnd = nullptr;
  CKqView* m_pView = nullptr;
  StockUserInfo* m_pStockInfo = nullptr;
  int m_nDataIndex = -1;
  COLORREF m_clBk = 0xFF000000;
  COLORREF m_clBorder = RGB(0x80, 0, 0);
  COLORREF m_clTitle = RGB(0x81, 0xC0, 0);
  COLORREF m_clTitleBk = RGB(0x80, 0, 0);
  int m_nDrawMode = 1;
  double m_dMinValue = 0;
  double m_dMaxValue = 0;

  static CRect m_rcMargin;
};
