// Header only: a display that hands every call to the headless one, for a test to override
// what it looks at (a screen of its own size, the window manager's moves, what is sent).
#pragma once

#include <memory>
#include <string>

#include "kr/display.h"

namespace kr::test {

class HeadlessDisplay : public kr::display::Backend {
 public:
  const char* name() const override { return "headless display"; }
  bool Create(HWND h, int x, int y, int w, int ht, const std::string& t) override { return inner_->Create(h, x, y, w, ht, t); }
  void Destroy(HWND h) override { inner_->Destroy(h); }
  bool Move(HWND h, int x, int y, int w, int ht) override { return inner_->Move(h, x, y, w, ht); }
  void Show(HWND h, bool v) override { inner_->Show(h, v); }
  void SetTitle(HWND h, const std::string& t) override { inner_->SetTitle(h, t); }
  void Invalidate(HWND h, const RECT* a) override { inner_->Invalidate(h, a); }
  void Present(HWND h, const RECT* a) override { inner_->Present(h, a); }
  void Present(HWND h, const RECT* a, int n) override { inner_->Present(h, a, n); }
  kr::display::PresentStats Stats() const override { return inner_->Stats(); }
  kr::display::Surface GetSurface(HWND h) override { return inner_->GetSurface(h); }
  void SetInputSink(kr::display::InputSink* s) override { inner_->SetInputSink(s); }
  int Pump(int ms) override { return inner_->Pump(ms); }
  int EventFd() const override { return inner_->EventFd(); }

 private:
  std::unique_ptr<kr::display::Backend> inner_ = kr::display::CreateHeadlessBackend();
};

}  // namespace kr::test
