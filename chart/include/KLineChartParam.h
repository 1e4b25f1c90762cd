// CKLineChartParam: what the price line of a K-line figure carries from bar to bar while it
// paints: the chart kind, the volume total of the visible bars, and the running state of
// the kinds whose bar depends on the bars before it (close line, tower line, new-price
// blocks, equivolume boxes).
#pragma once

#include <afxwin.h>

#include <cstdint>

// Chart kinds: the command numbers of the chart-type menu entries.
enum : int32_t {
  KQ_CHART_KLINE = 28724,     // candles
  KQ_CHART_CLOSE = 28725,     // close line
  KQ_CHART_BAR = 28726,       // open-high-low-close bars
  KQ_CHART_TOWER = 28727,     // tower line
  KQ_CHART_CNDEQV = 28728,    // volume-width candles
  KQ_CHART_NEWPRICE = 28730,  // painted as volume-width candles
  KQ_CHART_XO = 28731,        // new-price blocks
};

class CKLineChartParam {
 public:
  // Back to "before the first bar": a paint of the visible range starts from here.
  void ResetRunning() {
    m_ptRunning = CPoint(-1, -1);
    m_nDirection = -1;
    m_nTop = 0;
    m_nBottom = 0;
  }

  // 0x2000: the figure is an overlay (no extreme marks, no group signals).
  int32_t m_nFlags = 0;
  int32_t m_nChartType = -1;
  // Sum of the visible bars' volumes; the volume-width forms divide by it.
  double m_dVolumeTotal = 0;
  CPoint m_ptRunning{-1, -1};
  int32_t m_nDirection = -1;  // -1 before the first bar, 1 rising, 0 falling
  int32_t m_nTop = 0;         // running top and bottom, in pixels
  int32_t m_nBottom = 0;
  // How far (a fraction of the running bottom or top) a new-price chart must reverse.
  float m_fRatio = 0.05f;
};
