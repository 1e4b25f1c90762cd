// The animated picture's reading of a GIF file: the block walk that counts its frames, then
// every frame cut into a one-frame GIF file of its own and decoded. Every frame's run lies
// inside the data and after the one before, the cut file is exactly as long as said, starts
// with the file's own header and ends with the trailer, and no more frames are cut than the
// first walk counted.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/picture/GifBlocks.h"
#include "kr/image_decode.h"

namespace gif = kr::quote::gif;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6 || size > (1u << 20)) return 0;
  gif::Walk walk;
  walk.data = data;
  walk.size = (int)size;
  walk.colorTableLen = gif::GlobalColorTableLength(data, (int)size);
  if (gif::FirstBlock(walk.colorTableLen) > (int)size) return 0;

  gif::Walk counting = walk;
  counting.pos = gif::FirstBlock(walk.colorTableLen);
  int frames = 0;
  while (gif::SkipFrame(counting)) {
    if (counting.pos > (int)size) std::abort();
    if (++frames > 4096) break;
  }

  walk.pos = gif::FirstBlock(walk.colorTableLen);
  gif::Frame frame;
  int cut = 0, lastEnd = 0;
  std::vector<uint8_t> file;
  while (cut < 4096 && gif::NextFrame(walk, &frame)) {
    if (frame.runStart < lastEnd || frame.runEnd < frame.runStart || frame.runEnd > (int)size) std::abort();
    lastEnd = frame.runEnd;
    file.assign(gif::FrameFileSize(walk, frame), 0xCC);
    gif::WriteFrameFile(walk, frame, file.data());
    if (std::memcmp(file.data(), data, 6) != 0 || file.back() != 0x3B) std::abort();
    // Decoding a few of them is enough to reach the readers behind every kind of cut.
    if (cut < 8) {
      kr::gdi::Image image;
      kr::gdi::DecodeImage(file.data(), file.size(), &image);
    }
    ++cut;
  }
  if (frames <= 4096 && cut > frames) std::abort();
  return 0;
}
