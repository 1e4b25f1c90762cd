/*
 * Logs the calls made on a RecordingDC so that they can be examined afterwards. The constructor
 * creates a DC over its own pixels and attaches a Recorder; RecordNow then appends entries holding
 * the DC's drawing state at that moment. A count of live recorders lets RecordCall skip that work
 * when there are none.
 */
#include "gdi_internal.h"
#include "gdi_recorder.h"

namespace kr::gdi {

std::atomic<int> g_liveRecorders{0};

void RecordNow(HDC hdc, const char* name, std::vector<long long> ints, std::string_view text) {
  auto dc = GetDC_(hdc);
  if (!dc || !dc->recorder) return;
  RecordedCall c;
  c.name = name;
  c.ints = std::move(ints);
  c.text = std::string(text);
  c.pen = dc->s.pen;
  c.brush = dc->s.brush;
  c.font = dc->s.font;
  // DC_PEN and DC_BRUSH are shared stock objects, so their real colour comes from the DC's state.
  if (auto p = GetPen(dc->s.pen)) c.penColor = dc->s.pen == GetStockObject(DC_PEN) ? dc->s.dcPenColor : p->color;
  // Stays in place for a null or missing brush.
  c.brushColor = CLR_INVALID;
  if (auto b = GetBrush(dc->s.brush))
    if (b->style != BS_NULL) c.brushColor = dc->s.brush == GetStockObject(DC_BRUSH) ? dc->s.dcBrushColor : b->color;
  c.textColor = dc->s.textColor;
  c.bkColor = dc->s.bkColor;
  c.bkMode = dc->s.bkMode;
  c.rop2 = dc->s.rop2;
  std::lock_guard<std::mutex> l(dc->recorder->mu);
  dc->recorder->calls.push_back(std::move(c));
}

void RecordCall(HDC hdc, std::string_view name, std::vector<long long> ints, std::string_view text) {
  if (g_liveRecorders.load(std::memory_order_relaxed) > 0) RecordNow(hdc, std::string(name).c_str(), std::move(ints), text);
}

RecordingDC::RecordingDC(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Every byte 0xFF makes the surface start out white.
  pixels_.assign((size_t)width * height * 4, 0xFF);
  hdc_ = CreateDCOnRaster(Raster{pixels_.data(), width, height, width * 4});
  if (auto dc = GetDC_(hdc_)) dc->recorder = std::make_shared<Recorder>();
  g_liveRecorders.fetch_add(1);
}

RecordingDC::~RecordingDC() {
  DeleteDC(hdc_);
  g_liveRecorders.fetch_sub(1);
}

// Refers to the live list, so later recording may move its entries; CallsNamed returns copies.
const std::vector<RecordedCall>& RecordingDC::Calls() const {
  static const std::vector<RecordedCall> none;
  auto dc = GetDC_(hdc_);
  return dc && dc->recorder ? dc->recorder->calls : none;
}

std::vector<RecordedCall> RecordingDC::CallsNamed(std::string_view name) const {
  std::vector<RecordedCall> out;
  for (const auto& c : Calls())
    if (c.name == name) out.push_back(c);
  return out;
}

void RecordingDC::Clear() {
  if (auto dc = GetDC_(hdc_))
    if (dc->recorder) {
      std::lock_guard<std::mutex> l(dc->recorder->mu);
      dc->recorder->calls.clear();
    }
}

}  // namespace kr::gdi
