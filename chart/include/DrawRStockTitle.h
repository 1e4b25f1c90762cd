// CDrawRStockTitle: the strip at the top of the panel beside a chart: the stock's code and
// name and, for a listed stock, its four status characters in blue, which open a tip
// explaining them when clicked.
#pragma once

#include "DrawRTable.h"

class CDrawRStockTitle : public CDrawRTable {
 public:
  explicit CDrawRStockTitle(const CRect& rect);
  ~CDrawRStockTitle() override;

  void Serialize(CArchive& ar) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;

  using CDrawRTable::Create;
  int Create(CKqView* view);

  // The four characters, lowest byte first.
  uint32_t GetStatus() const { return m_nStatus; }
  void SetStatus(uint32_t status) { m_nStatus = status; }
  CRect GetStatusRect() const { return m_rcStatus; }
  // The tip lines of the status characters other than ".", from the settings folder's
  // "tvqwel.ini".
  CString GetStatusTipText() const;

  // What opens the tip (point, text, title); the settings' tip by default.
  using TipOpener = void (*)(CPoint point, const CString& text, const CString& title);
  static TipOpener s_pfnOpenTip;

 private:
  uint32_t m_nStatus = 0;
  CRect m_rcStatus{0, 0, 0, 0};
};
