// A context to measure and write table cells in: the view's client DC when its window
// exists, else one compatible with the screen; the given font selected for its life.
#pragma once

#include <afxwin.h>

#include <memory>

#include "KqView.h"

struct FontProperty;

namespace rtable {

class MeasureDC {
 public:
  MeasureDC(CKqView* view, CFont* font);
  ~MeasureDC();
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;

  CDC* dc() { return dc_; }
  bool ok() const { return dc_ != nullptr && dc_->GetSafeHdc() != nullptr; }

 private:
  std::unique_ptr<CClientDC> client_;
  CDC memory_;
  CDC* dc_ = nullptr;
  CFont* old_ = nullptr;
};

// The font of a settings entry; none for a null entry.
CFont* FontOf(FontProperty* entry);
// The cell text as it is drawn: the colour character removed (under the keep-sign flag
// only a "+").
CString DrawnText(const CString& text, bool keepSign);

}  // namespace rtable
