// The value a formula reads for one bar or one finance figure. Its own header, so that
// the libraries that make these values need not see the rest of the engine.
#pragma once

struct ZetDrawData {
  double m_dData = 0;
  void* m_pData = nullptr;  // owned extra data; null in values callers make
};
