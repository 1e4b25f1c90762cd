// A device that records every drawing call with its arguments and the objects and
// colours current at the time, for tests that check what was drawn rather than pixels.
// It also draws on a raster of its own, so GetPixel and blits from it still work.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/wingdi.h"

namespace kr::gdi {

struct RecordedCall {
  std::string name;             // the API name: "Rectangle", "LineTo", "TextOutA", ...
  std::vector<long long> ints;  // numeric arguments in call order (logical coordinates)
  std::string text;             // GBK text of text calls
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF penColor = 0;
  COLORREF brushColor = 0;  // CLR_INVALID for a null brush
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = 0;
  int rop2 = 0;
};

class RecordingDC {
 public:
  explicit RecordingDC(int width = 640, int height = 480);
  ~RecordingDC();
  RecordingDC(const RecordingDC&) = delete;
  RecordingDC& operator=(const RecordingDC&) = delete;

  HDC hdc() const { return hdc_; }
  operator HDC() const { return hdc_; }

  const std::vector<RecordedCall>& Calls() const;
  std::vector<RecordedCall> CallsNamed(std::string_view name) const;
  size_t Count(std::string_view name) const { return CallsNamed(name).size(); }
  void Clear();

 private:
  std::vector<uint8_t> pixels_;
  HDC hdc_ = nullptr;
};

}  // namespace kr::gdi
