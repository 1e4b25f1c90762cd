// A quote table's column object: made from a column id, it stands for the heading item of
// its column (it starts with the grid item's fields) and reads its flags, heading format and
// width through the one catalogue record of its id, so a change made in one table is seen by
// every table.
#pragma once

#include "ColumnCatalogue.h"
#include "tables/grid/KqGridCtrl.h"

class jwTableColume : public GRID_ITEM, public jwTableColumnBase {
 public:
  // m_cOwned bits: the word behind m_pMask / m_pFormat is the column's own.
  static const BYTE kOwnMask = 1;
  static const BYTE kOwnFormat = 2;

  explicit jwTableColume(WORD nColumnID);
  ~jwTableColume();
  jwTableColume(const jwTableColume&) = delete;
  jwTableColume& operator=(const jwTableColume&) = delete;

  // The default column flags of an id: 0x75 with its sign bits and its sort bits.
  static UINT DefaultColFlags(WORD nColumnID);

  UINT GetColFlags() const { return Mask(); }
  UINT GetTitleFormat() const { return Format(); }
  COLORREF GetTitleBkColor() const { return BkColor(); }
  COLORREF GetTitleTextColor() const { return TextColor(); }
  CZetTableColProperty* GetColProperty();
  CString GetTitleText();
  UINT& GetCellMask();
  UINT& GetCellFormat();
  void SetColFormat(UINT nFormat, BOOL bDataCells);
  int GetColWidth();
  void SetColWidth(char cWidth);
  WORD GetColumnID() const { return m_nColumnID; }

  BYTE m_cOwned = 0;
  WORD m_nColumnID = 0;
  CZetTableColProperty* m_pProperty = nullptr;
  int m_nFitWidth = 0;
};
