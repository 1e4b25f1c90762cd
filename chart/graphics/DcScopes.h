// Objects selected into a chart context for one painting step; the previous one goes back
// when the step ends.
#pragma once

#include <evalcore/expression.h>

#include <memory>

#include "KqBaseDC.h"

namespace chartpaint {

// A font of the settings; a null font leaves the current one.
class FontIn {
 public:
  FontIn(CKqBaseDC* dc, CFont* font) : dc_(dc), old_(font ? dc->SelectObject(font) : nullptr) {}
  ~FontIn() {
    if (old_) dc_->SelectObject(old_);
  }
  FontIn(const FontIn&) = delete;
  FontIn& operator=(const FontIn&) = delete;

 private:
  CKqBaseDC* dc_;
  CFont* old_;
};

// A pen someone else owns (a null pen leaves the current one), or one made for the step.
class PenIn {
 public:
  PenIn(CKqBaseDC* dc, CPen* pen) : dc_(dc), old_(pen ? dc->SelectObject(pen) : nullptr) {}
  PenIn(CKqBaseDC* dc, int style, int width, COLORREF colour)
      : dc_(dc), own_(std::make_unique<CPen>(style, width, colour)) {
    old_ = dc_->SelectObject(own_.get());
  }
  PenIn(CKqBaseDC* dc, const ColorProperty& colour) : PenIn(dc, colour.m_nPenStyle, colour.m_nWidth, colour.m_lColor) {}
  ~PenIn() {
    if (old_) dc_->SelectObject(old_);
  }
  PenIn(const PenIn&) = delete;
  PenIn& operator=(const PenIn&) = delete;

 private:
  CKqBaseDC* dc_;
  std::unique_ptr<CPen> own_;
  CPen* old_ = nullptr;
};

}  // namespace chartpaint
