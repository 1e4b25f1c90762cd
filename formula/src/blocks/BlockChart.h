// The distribution of one statistics column over one block against its whole group: the
// value range in 100 buckets, the counts per bucket and the sideways histogram drawn from
// them.
#pragma once

#include <afxwin.h>

#include <vector>

class BlockTypeInfo;

namespace formulary::blocks {

class TabStockSortData;

struct BlockChartItem {
  CString text;   // "name (value)"
  int position;   // in the group's stock list
  double value;
};

struct BlockChartData {
  static constexpr int kBuckets = 100;
  double minimum = 0, maximum = 0;
  std::vector<int> blockCounts = std::vector<int>(kBuckets, 0);
  std::vector<int> groupCounts = std::vector<int>(kBuckets, 0);
  int blockMax = 0, groupMax = 0;
  std::vector<BlockChartItem> items;  // the block's members found in the index, in member order

  // The bucket of a value, -1 outside the range. A range of width 0 puts every value in
  // bucket 0 rather than dividing by it.
  int Bucket(double v) const;
};

// The data of column (a table column from 2) over block `block` of the group.
BlockChartData ComputeBlockChart(const BlockTypeInfo& group, const TabStockSortData& index, int block, int column);

// Where the chart is drawn in rect R of the window: the plot area and the scales.
struct BlockChartFrame {
  CRect chart;
  CRect plot;
  double yScale = 0, xScale = 0;
  explicit BlockChartFrame(const CRect& r);
};

// Draws the chart with its marker at bucket `marker`; background is the window's colour.
void PaintBlockChart(CDC& dc, const BlockChartFrame& frame, const BlockChartData& data, int marker,
                     COLORREF background);
void PaintBlockMarker(CDC& dc, const BlockChartFrame& frame, const BlockChartData& data, int marker);

}  // namespace formulary::blocks
