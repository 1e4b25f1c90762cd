// CCutStarField: the star-field page region, also the DDE report page. Every stock of a
// category (a market type, a block, or the page's own list) is one star placed by two quote
// columns; the page asks once for the category's dynamic report, moves the stars with the
// real-time pushes, follows the selected star with a cross-hair and lets the user step
// between stocks, change the axes from its menu and export the stars as text.
//
// Bodies: pages/starfield/CutStarField.cpp (categories, requests, answers and pushes),
// pages/starfield/CutStarField_input.cpp (cursor, keys, menu, export, drawing).
#pragma once

#include <afxtempl.h>

#include <functional>
#include <vector>
#include <evalcore/records.h>

#include "CutBase.h"
#include "MouseTipTextInfo.h"

struct StarFieldItem;
struct CodeInfo;
struct KqStockRealTime;
struct StockOtherData;
class CDrawTStarField;

class CCutStarField : public CCutBase {
  DECLARE_SERIAL(CCutStarField)

 public:
  // The members only: no figure (the class factory and the tests).
  CCutStarField();
  // The style word is not read.
  CCutStarField(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style);
  ~CCutStarField() override;

  // The figure and its axis object; nothing when it exists.
  int Create(const StockUserInfo* stock, CKqView* view);
  // Takes a copy of the page descriptor (none: the view's) and the stocks its category
  // holds; the stars come with the answer.
  virtual void SetPageInfo(const PageViewInfo* info);
  const PageViewInfo& GetPageInfo() const { return m_pageInfo; }
  CDrawTStarField* GetFigure() const { return m_pFigure; }

  // The stars, sorted by ascending x, and their count (0 and NULL without stars).
  StarFieldItem* GetStarFieldItem(int& count);
  void GetColumnID(long& xColumn, long& yColumn) const;
  int GetStockCount() const { return (int)m_stocks.GetSize(); }
  // The dynamic-report request for the category's stocks with the two columns' fields:
  // 8 bytes a listed stock + 44 for a stock list (none when it is empty), 468 for a block,
  // 44 for a market; none when neither column needs the server (the stars are then made
  // from the list at once).
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void RequestData() override;
  // The dynamic report (0x0202) and the real-time pushes.
  void OnUpdateData(void* data, CKqView* view) override;
  // Walks a dynamic-report record area: each record is a code, one quote word per set bit
  // 0..27 of the first mask and one other-data word per set bit 0..5 of the second. Only
  // whole records inside both the declared length and the bytes received are read, at
  // most limit of them; each goes to visit. The records read.
  using DynRecordVisit = std::function<void(const CodeInfo&, const KqStockRealTime&, const StockOtherData&)>;
  static int WalkDynReport(const void* data, long length, long received, DWORD mask1, DWORD mask2, int limit,
                           const DynRecordVisit& visit);
  // One star per listed stock: from the record area (Shanghai and Shenzhen stocks that are
  // not indices), or without quotes when there is no data; then sorted by x.
  void HandleAnsDynamicData(const void* data, long length, long received, DWORD mask1, DWORD mask2);
  // The stars of the pushed stocks recomputed from their quotes, the order by x kept; 1
  // when any star changed.
  int HandlePush(const void* answer, int length);
  // The star's state, values and stock from the quote (none: no quote).
  void CalculateValue(StarFieldItem* star, const KqStockRealTime* quote, const StockOtherData* other,
                      StockUserInfo* stock);
  // The selection mark moves to the star (found by the stock when no star is given); the
  // stock becomes the page's and the view's.
  virtual void SetSelectedStar(StockUserInfo* stock, StarFieldItem* star);
  StarFieldItem* GetSelectedStar();
  // The panel beside the page (the right view's) asks for the chosen stock.
  void RequestPanel(StockUserInfo* stock);

  // ---- cursor, keys, menu, export, drawing (CutStarField_input.cpp) ----------------------
  int MoveTo(const CRect& rect, CKqView* view) override;
  using CCutBase::Draw;
  void Draw(CKqBaseDC* dc) override;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int HitTest(CPoint point, CKqView* view, int selected, UINT flags) override;
  int UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) override;
  long OnDragData(UINT msg, LPARAM lParam) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  UINT GetMenuID(UINT msg, CPoint pt) override;
  // The radio mark on the X column's command, the check on the Y column's, the two preset
  // commands marked when they hold; the axis popups list the profile's columns.
  int OnMenu(CMenu* menu) override;
  long MenuMsg(UINT msg, LPARAM lParam) override;
  // Mode 2: the picture; otherwise the stars as text (-1 without stars or on a file error).
  int OutPutToFile(CString path, int mode, CWnd* wnd) override;
  // The cross-hair (XOR) at the point, remembered.
  void DrawCursorLine(CDC* dc, CPoint pt);
  void SetCursorPos(CPoint pt, CKqView* view);
  CPoint GetCursorPoint() const { return m_ptCursor; }
  const MouseTipTextInfo& GetTip() const { return m_tip; }
  // The export's text (the header and one line per star).
  CString ExportText(const CTime& when);

  // Axis commands and the profile sections that hold them.
  static constexpr UINT kFirstXCommand = 29183, kLastXCommand = 29202;
  static constexpr UINT kFirstYCommand = 29204, kLastYCommand = 29223;
  static constexpr UINT kPriceField = 29172, kRiseField = 29173;

 protected:
  void Default();
  // The column ids from the profile, its defaults written when a section is (nearly) empty.
  void ReadColumns();
  void WriteColumns();
  // The star positions by stock, kept with the sort (stock-list ordinal per star and star
  // per ordinal), and the codes sorted for the pushes' look-ups.
  void SortStars();
  void IndexStocks();
  int StarOfCode(const CodeInfo& code) const;
  CRect ValueRect() const;
  void Relayout();
  // The whole page painted again.
  void Repaint();

  PageViewInfo m_pageInfo;
  StarFieldItem* m_pStars = nullptr;  // new[]-allocated, owned
  int m_nStars = 0;
  CArray<StockUserInfo*, StockUserInfo*> m_stocks;  // the category's, owned by the stock tables
  long m_lXColumn = 11157;  // "流通A股"
  long m_lYColumn = 10049;  // "现价"
  CPoint m_ptCursor{-1, -1};
  CDrawTStarField* m_pFigure = nullptr;  // owned through the object list
  CKqDrawObj* m_pHitObj = nullptr;
  MouseTipTextInfo m_tip;

  std::vector<int> m_starOrdinal;  // per star: its stock's place in m_stocks at the answer
  std::vector<int> m_ordinalStar;  // per ordinal: the star's place
  std::vector<std::pair<uint64_t, int>> m_codeOrdinal;  // code key, ordinal; sorted by key
};
