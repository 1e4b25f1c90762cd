/*
 * Keeps every window's pixels in memory and puts nothing on a screen. Create and Move size a
 * buffer per window and ignore positions; Invalidate queues areas that Pump later hands to the
 * sink, oldest first. It has no lock of its own: Current() wraps it in one.
 */
#include <deque>
#include <map>

#include "kr/display.h"
#include "surface_buffer.h"

namespace kr::display {
namespace {

class HeadlessBackend : public Backend {
 public:
  const char* name() const override { return "headless"; }

  bool Create(HWND hwnd, int, int, int width, int height, const std::string&) override {
    // The duplicate check must come before the next line, whose operator[] would quietly find the
    // existing window and resize it.
    if (width <= 0 || height <= 0 || windows_.count(hwnd)) return false;
    windows_[hwnd].Resize(width, height);
    return true;
  }
  void Destroy(HWND hwnd) override {
    windows_.erase(hwnd);
    // Areas still queued go with the window, or Pump would report an expose for one that no longer
    // exists.
    std::erase_if(exposes_, [&](const auto& e) { return e.first == hwnd; });
  }
  bool Move(HWND hwnd, int, int, int width, int height) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || width <= 0 || height <= 0) return false;
    it->second.Resize(width, height);
    return true;
  }
  void Show(HWND, bool) override {}
  void SetTitle(HWND, const std::string&) override {}
  void Invalidate(HWND hwnd, const RECT* area) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    exposes_.emplace_back(hwnd, ClampArea(area, it->second.width(), it->second.height()));
  }
  // Nothing is shown, but what would be sent is counted, so that the cost of a repaint
  // can be measured without a display.
  void Present(HWND hwnd, const RECT* area) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    RECT all = ClampArea(area, it->second.width(), it->second.height());
    Present(hwnd, &all, 1);
  }
  void Present(HWND hwnd, const RECT* areas, int count) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    // One call counts once however many areas it has, and not at all when nothing would be sent.
    stats_.calls += CountPresent(areas, count, it->second.width(), it->second.height(), &stats_) ? 1 : 0;
  }
  PresentStats Stats() const override { return stats_; }
  Surface GetSurface(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? Surface{} : it->second.view();
  }
  void SetInputSink(InputSink* sink) override { sink_ = sink; }
  int Pump(int) override {
    int n = 0;
    while (!exposes_.empty()) {
      // Copied and popped before the sink runs, because the sink may invalidate or destroy windows
      // and so change the queue. Areas it adds are delivered in this same Pump; without a sink
      // they are dropped but still counted.
      auto [hwnd, area] = exposes_.front();
      exposes_.pop_front();
      if (sink_) sink_->OnExpose(hwnd, area);
      ++n;
    }
    return n;
  }
  int EventFd() const override { return -1; }

 private:
  std::map<HWND, SurfaceBuffer> windows_;
  std::deque<std::pair<HWND, RECT>> exposes_;
  // Not owned: the sink must outlive its registration or be replaced by nullptr first.
  InputSink* sink_ = nullptr;
  PresentStats stats_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace kr::display
