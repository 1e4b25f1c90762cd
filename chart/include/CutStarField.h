// CCutStarField: the star-field page region, also the DDE report page; its figures come
// with the chart pages.
#pragma once

#include <afxtempl.h>

#include <functional>
#include <evalcore/records.h>

#include "CutBase.h"

struct StarFieldItem;
struct CodeInfo;
struct KqStockRealTime;
struct StockOtherData;

class CCutStarField : public CCutBase {
  DECLARE_SERIAL(CCutStarField)

 public:
  CCutStarField();
  CCutStarField(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style);
  ~CCutStarField() override;

  // Takes a copy of the page descriptor (none keeps the one it has).
  virtual void SetPageInfo(const PageViewInfo* info);
  const PageViewInfo& GetPageInfo() const { return m_pageInfo; }

  // The stars, sorted by ascending x, and their count (0 and NULL without stars).
  StarFieldItem* GetStarFieldItem(int& count);
  void GetColumnID(long& xColumn, long& yColumn) const;
  // The dynamic-report request for the category's stocks with the two columns' fields:
  // 8 bytes a listed stock + 44 for a stock list (none when it is empty), 468 for a block,
  // 44 for a market; none when neither column needs the server.
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  // Walks a dynamic-report record area: each record is a code, one quote word per set bit
  // 0..27 of the first mask and one other-data word per set bit 0..5 of the second. Only
  // whole records inside both the declared length and the bytes received are read, at
  // most limit of them; each goes to visit. The records read.
  using DynRecordVisit = std::function<void(const CodeInfo&, const KqStockRealTime&, const StockOtherData&)>;
  static int WalkDynReport(const void* data, long length, long received, DWORD mask1, DWORD mask2, int limit,
                           const DynRecordVisit& visit);
  // The selection mark moves to the star (found by the stock when no star is given).
  virtual void SetSelectedStar(StockUserInfo* stock, StarFieldItem* star);

 protected:
  PageViewInfo m_pageInfo;
  StarFieldItem* m_pStars = nullptr;  // new[]-allocated, owned
  int m_nStars = 0;
  CArray<StockUserInfo*, StockUserInfo*> m_stocks;  // the category's, owned by the stock tables
  long m_lXColumn = 11157;  // "流通A股"
  long m_lYColumn = 10049;  // "现价"
};
