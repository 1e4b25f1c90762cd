// A grid of text cells over the kit's list: a header of columns and one text row per grid
// row; a cell may carry a colour as markup, and a row shows its last cell's plain text as its
// tooltip. Rows appended by SetCellTextAt stay until the size changes.
#pragma once

#include <directui/UIList.h>
#include <directui/UIlib.h>

#include <cstdint>

#include "dui/controls/CommandButtonUI.h"

namespace kr::quote::dui {

class CListTextElementExUI : public DuiLib::CListTextElementUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "ListTextElementExUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  // The column's text in that colour (0xRRGGBB) as markup.
  virtual void SetColumnText(int nColumn, LPCTSTR pszText, uint32_t dwColor);
  void DrawItemText(HDC hDC, const RECT& rcItem) override;

  bool ShowsSplitter() const { return m_bShowSplitter; }
  uint32_t GetSplitterColor() const { return m_dwSplitterColor; }
  void SetSplitterColor(uint32_t dwColor) { m_dwSplitterColor = dwColor; }

 private:
  bool m_bShowSplitter = true;
  uint32_t m_dwSplitterColor = 0;
};

class CBaseGridUI : public DuiLib::CListUI, public IPzDuiControl {
 public:
  static constexpr uint32_t kNoColor = 0xFFFFFFFFu;
  // The most cells a size builds.
  static constexpr int64_t kMaxCells = 65536;

  LPCTSTR GetClass() const override { return "BaseGridUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }

  // -1 keeps a count; a size of no cells builds nothing.
  virtual void SetGridSize(int nRows, int nCols);
  // The cell of index row x columns + column; rows are appended up to it.
  virtual void SetCellTextAt(LPCTSTR pszText, int nIndex, uint32_t dwColor = kNoColor);
  virtual void SetCellText(LPCTSTR pszText, int nRow, int nCol, uint32_t dwColor = kNoColor);
  virtual void ClearCells();

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetColumnMinWidth() const { return m_nColMinWidth; }
  const DuiLib::CDuiString& GetCellBkImage() const { return m_sCellBkImage; }
  CListTextElementExUI* RowAt(int nRow) const;

 private:
  void AppendRow();

  int m_nRows = 0;
  int m_nCols = 0;
  int m_nRowHeight = 20;
  int m_nColMinWidth = 0;
  DuiLib::CDuiString m_sCellBkImage;
};

}  // namespace kr::quote::dui
