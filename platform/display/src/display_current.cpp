#include <png.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/paths.h"

namespace kr::display {
namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

std::atomic<uint64_t> g_generation{1};

Backend& Current() {
  auto& slot = Slot();
  if (!slot) {
    ++g_generation;
    const char* want = std::getenv("KR_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    if (want && std::strcmp(want, "x11") == 0 && display && *display) slot = CreateX11Backend(display);
    if (!slot) slot = CreateHeadlessBackend();
  }
  return *slot;
}

void SetCurrent(std::unique_ptr<Backend> backend) {
  Slot() = std::move(backend);
  ++g_generation;
}

uint64_t CurrentGeneration() { return g_generation.load(); }

namespace {
void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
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
    const uint8_t* src = s.bits + static_cast<size_t>(y) * s.stride;
    for (int x = 0; x < s.width; ++x) {
      row[x * 3 + 0] = src[x * 4 + 2];
      row[x * 3 + 1] = src[x * 4 + 1];
      row[x * 3 + 2] = src[x * 4 + 0];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteFileAtomically(path, bytes);
}

bool CaptureWindow(HWND hwnd, const char* path) {
  std::string native;
  if (!path || !ResolvePath(path, &native)) return false;
  return WriteSurfacePng(Current().GetSurface(hwnd), native.c_str());
}

}  // namespace kr::display
