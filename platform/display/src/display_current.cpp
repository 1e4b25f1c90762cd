/*
 * Holds the process's one display backend and writes surfaces out as PNG pictures. The first call
 * of Current() picks X11 or headless and wraps it in a SerializedBackend, which passes calls on
 * under one lock. SetCurrent puts another backend in the same slot, and the generation number
 * moves with each change. CaptureWindow takes a window's surface from the current backend and
 * hands it to WriteSurfacePng, which encodes it row by row into a string before a file is touched.
 */
#include <png.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/paths.h"

namespace kr::display {
namespace {

// Windows of every UI thread share the one backend, and Xlib (like the headless maps) is
// not safe from two threads at once: every call goes through one lock. Pump holds it
// while the backend calls the sink, so a sink must not wait for another thread there.
class SerializedBackend : public Backend {
 public:
  explicit SerializedBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
  const char* name() const override { return inner_->name(); }
  bool Create(HWND hwnd, int x, int y, int width, int height, const std::string& titleGbk) override {
    Lock lock(mu_);
    return inner_->Create(hwnd, x, y, width, height, titleGbk);
  }
  void Destroy(HWND hwnd) override {
    Lock lock(mu_);
    inner_->Destroy(hwnd);
  }
  bool Move(HWND hwnd, int x, int y, int width, int height) override {
    Lock lock(mu_);
    return inner_->Move(hwnd, x, y, width, height);
  }
  void Show(HWND hwnd, bool visible) override {
    Lock lock(mu_);
    inner_->Show(hwnd, visible);
  }
  void SetTitle(HWND hwnd, const std::string& titleGbk) override {
    Lock lock(mu_);
    inner_->SetTitle(hwnd, titleGbk);
  }
  void Invalidate(HWND hwnd, const RECT* area) override {
    Lock lock(mu_);
    inner_->Invalidate(hwnd, area);
  }
  void Present(HWND hwnd, const RECT* area) override {
    Lock lock(mu_);
    inner_->Present(hwnd, area);
  }
  // Passed on as one call: the base class's loop would turn a paint cycle of three areas into
  // three presents, each counted and sent by itself.
  void Present(HWND hwnd, const RECT* areas, int count) override {
    Lock lock(mu_);
    inner_->Present(hwnd, areas, count);
  }
  PresentStats Stats() const override {
    Lock lock(mu_);
    return inner_->Stats();
  }
  Surface GetSurface(HWND hwnd) override {
    // The lock covers the look-up only. The caller uses the pixels after it is released, so the
    // window must not be resized or destroyed meanwhile.
    Lock lock(mu_);
    return inner_->GetSurface(hwnd);
  }
  void SetRole(HWND hwnd, const WindowRole& role) override {
    Lock lock(mu_);
    inner_->SetRole(hwnd, role);
  }
  void Minimize(HWND hwnd) override {
    Lock lock(mu_);
    inner_->Minimize(hwnd);
  }
  bool BeginMoveSize(HWND hwnd, MoveSize what, int rootX, int rootY) override {
    Lock lock(mu_);
    return inner_->BeginMoveSize(hwnd, what, rootX, rootY);
  }
  void GrabPointer(HWND hwnd) override {
    Lock lock(mu_);
    inner_->GrabPointer(hwnd);
  }
  bool GrabKey(unsigned virtualKey, unsigned modifiers, bool grab) override {
    Lock lock(mu_);
    return inner_->GrabKey(virtualKey, modifiers, grab);
  }
  bool ShowTrayIcon(uint64_t key, const Surface& image, const std::string& tipGbk) override {
    Lock lock(mu_);
    return inner_->ShowTrayIcon(key, image, tipGbk);
  }
  void RemoveTrayIcon(uint64_t key) override {
    Lock lock(mu_);
    inner_->RemoveTrayIcon(key);
  }
  bool ScreenArea(RECT* screen, RECT* work) const override {
    Lock lock(mu_);
    return inner_->ScreenArea(screen, work);
  }
  uint64_t NativeWindow(HWND hwnd) const override {
    Lock lock(mu_);
    return inner_->NativeWindow(hwnd);
  }
  bool Embed(HWND hwnd, uint64_t nativeParent) override {
    Lock lock(mu_);
    return inner_->Embed(hwnd, nativeParent);
  }
  void SetInputSink(InputSink* sink) override {
    Lock lock(mu_);
    inner_->SetInputSink(sink);
  }
  int Pump(int timeoutMs) override {
    Lock lock(mu_);
    return inner_->Pump(timeoutMs);
  }
  // Goes without the lock, so the descriptor can be had while another thread is inside Pump; the
  // X11 connection's number and the headless -1 stay the same for the backend's life.
  int EventFd() const override { return inner_->EventFd(); }

 private:
  using Lock = std::lock_guard<std::recursive_mutex>;
  std::unique_ptr<Backend> inner_;
  // Recursive because a sink called from Pump may call back into the backend, to Present for
  // example, on the thread that already holds the lock. Mutable so that const queries can lock
  // too.
  mutable std::recursive_mutex mu_;
};

// Null stays null, so a wrapper always has a backend to call and an empty slot still reads as
// empty.
std::unique_ptr<Backend> Serialized(std::unique_ptr<Backend> backend) {
  if (!backend) return nullptr;
  return std::make_unique<SerializedBackend>(std::move(backend));
}

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

std::atomic<uint64_t> g_generation{1};

Backend& Current() {
  auto& slot = Slot();
  if (!slot) {
    // The first use takes the number from 1 to 2. After SetCurrent(nullptr) the slot is empty, so
    // the next call chooses again and counts once more.
    ++g_generation;
    const char* want = std::getenv("KR_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    // DISPLAY alone is not enough, and the match is exact: "X11" gives headless. A failed
    // connection leaves the slot null for the next line to fill.
    if (want && std::strcmp(want, "x11") == 0 && display && *display) slot = CreateX11Backend(display);
    if (!slot) slot = CreateHeadlessBackend();
    slot = Serialized(std::move(slot));
  }
  return *slot;
}

void SetCurrent(std::unique_ptr<Backend> backend) {
  // The old backend is destroyed by this assignment, so references taken earlier from Current()
  // end here.
  Slot() = Serialized(std::move(backend));
  ++g_generation;
}

uint64_t CurrentGeneration() { return g_generation.load(); }

namespace {
void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Given to libpng in place of null, for which it would use its own flush and take the string
// behind the io pointer for a FILE.
void NoFlush(png_structp) {}
}  // namespace

// The picture is encoded in memory and written by the platform's atomic write, so a reader
// (a test looking at a capture another run is rewriting) never sees half a file.
bool WriteSurfacePng(const Surface& s, const char* path) {
  if (!s.bits || s.width <= 0 || s.height <= 0 || !path) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Both buffers are built before setjmp: a libpng error jumps back there, and the return then
  // frees them. Built after it, they would be skipped by the jump.
  std::string bytes;
  std::vector<png_byte> row(static_cast<size_t>(s.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, &AppendPng, &NoFlush);
  png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.height; ++y) {
    // Rows are stepped by stride, which may exceed width * 4; the cast keeps the product out of
    // int range limits.
    const uint8_t* src = s.bits + static_cast<size_t>(y) * s.stride;
    for (int x = 0; x < s.width; ++x) {
      // BGRX to RGB: the bytes 10 20 30 00 become 30 20 10, and the unused fourth byte is dropped.
      row[x * 3 + 0] = src[x * 4 + 2];
      row[x * 3 + 1] = src[x * 4 + 1];
      row[x * 3 + 2] = src[x * 4 + 0];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Reached only when the whole picture is encoded, so a libpng error leaves an existing file
  // alone.
  return WriteFileAtomically(path, bytes);
}

bool CaptureWindow(HWND hwnd, const char* path) {
  std::string native;
  if (!path || !ResolvePath(path, &native)) return false;
  return WriteSurfacePng(Current().GetSurface(hwnd), native.c_str());
}

}  // namespace kr::display
