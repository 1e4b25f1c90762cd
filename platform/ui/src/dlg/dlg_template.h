// Dialog templates built in memory for the platform's own dialogs: the header, then each
// item on a four-byte boundary, texts in UTF-16 from GBK.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace kr::ui {

class TemplateBuilder {
 public:
  TemplateBuilder(const std::string& title, DWORD style, short cx, short cy) {
    DLGTEMPLATE t{};
    t.style = style;
    t.cx = cx;
    t.cy = cy;
    Put(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
  }
  void Item(const char* cls, const std::string& text, WORD id, DWORD style, short x, short y, short cx, short cy) {
    Align();
    DLGITEMTEMPLATE it{};
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    it.id = id;
    Put(&it, sizeof it);
    Text(cls);
    Text(text);
    Word(0);  // no creation data
    ++count_;
    reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit = count_;
  }
  LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()); }

 private:
  void Put(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  void Align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  void Text(const std::string& s) {
    if (!s.empty()) {
      int n = MultiByteToWideChar(936, 0, s.c_str(), (int)s.size(), nullptr, 0);
      std::vector<WCHAR> w((size_t)std::max(n, 0));
      if (n > 0) MultiByteToWideChar(936, 0, s.c_str(), (int)s.size(), w.data(), n);
      for (WCHAR c : w) Word((WORD)c);
    }
    Word(0);
  }
  std::vector<uint8_t> bytes_;
  WORD count_ = 0;
};

}  // namespace kr::ui
