// Keeps a font selected in a device context for a scope, when there is one, and puts the
// context's earlier font back at its end.
#pragma once

#include <afxwin.h>

class FontScope {
 public:
  FontScope(CDC* dc, CFont* font) : dc_(dc), old_(font ? dc->SelectObject(font) : nullptr) {}
  ~FontScope() {
    if (old_) dc_->SelectObject(old_);
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  CDC* dc_;
  CFont* old_;
};
