// The geometry the layout functions work on, read from a grid window's state: the sizes
// alone, or with the client rectangle and the scroll positions.
#pragma once

#include <span>

#include "tables/grid/GridLayout.h"
#include "tables/grid/KqGridCtrl.h"

namespace kq::grid {

inline GridGeometry SizesOf(const CKqGridCtrl& grid) {
  GridGeometry g;
  g.rows = grid.m_nRows;
  g.fixedRows = grid.m_nFixedRows;
  g.cols = grid.m_nCols;
  g.fixedCols = grid.m_nFixedCols;
  g.rowHeights = std::span<const UINT>(grid.m_arRowHeights.GetData(), grid.m_arRowHeights.GetSize());
  g.colWidths = std::span<const UINT>(grid.m_arColWidths.GetData(), grid.m_arColWidths.GetSize());
  return g;
}

inline GridGeometry GeometryOf(CKqGridCtrl& grid) {
  GridGeometry g = SizesOf(grid);
  g.rowsPerBlock = grid.m_nRowsPerBlock;
  grid.GetClientRect(&g.client);
  g.scrollX = grid.GetScrollPos32(SB_HORZ);
  g.scrollY = grid.GetScrollPos32(SB_VERT);
  return g;
}

}  // namespace kq::grid
