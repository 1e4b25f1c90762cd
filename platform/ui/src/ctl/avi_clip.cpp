// Reads the header list, the first video stream's format and its frame chunks; nothing else
// of the file (sound, index) is needed to play it.
#include "avi_clip.h"

#include <cstdio>
#include <cstring>

namespace kr::ui::ctl {
namespace {

// Turns the bytes of a RIFF AVI file into an AviClip. ParseAviClip checks the outer header, then
// Reader walks the chunks, calling itself for nested lists, and gathers timing, format and frames
// as it meets them. Reader's fields carry what earlier chunks settled, so the order in the data
// matters: stream header, then format, then frames. A failure travels back up as false, and the
// caller's clip is assigned only once every check has passed.
uint32_t Le32(const std::string& s, size_t at) {
  return (uint32_t)(unsigned char)s[at] | ((uint32_t)(unsigned char)s[at + 1] << 8) |
         ((uint32_t)(unsigned char)s[at + 2] << 16) | ((uint32_t)(unsigned char)s[at + 3] << 24);
}
uint16_t Le16(const std::string& s, size_t at) {
  return (uint16_t)((unsigned char)s[at] | ((unsigned char)s[at + 1] << 8));
}
bool Is(const std::string& s, size_t at, const char* four) { return s.compare(at, 4, four) == 0; }

struct Reader {
  Reader(const std::string& data, AviClip& out) : s(data), clip(out) {}
  const std::string& s;
  AviClip& clip;
  std::string why;
  uint32_t usPerFrame = 0, scale = 0, rate = 0;
  int stream = -1;        // index of the stream list being read
  int video = -1;         // index of the first video stream
  bool inVideo = false;   // the stream list being read is that one
  bool haveFormat = false;
  std::string frameIds[2];  // "00db", "00dc" for stream 0

  // Returns false so that a caller can fail and leave in one statement; the first reason given is
  // the one kept.
  bool Fail(const char* w) {
    if (why.empty()) why = w;
    return false;
  }

  bool Format(size_t at, size_t size) {
    // The 40 bytes must be there before the fixed header fields below are read.
    if (size < 40 || Le32(s, at) < 40 || Le32(s, at) > size) return Fail("the video format is damaged");
    const int32_t w = (int32_t)Le32(s, at + 4), h = (int32_t)Le32(s, at + 8);
    const uint16_t bitCount = Le16(s, at + 14);
    const uint32_t compression = Le32(s, at + 16);
    if (compression != 0) return Fail("the frames are compressed");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
      return Fail("the video format is damaged");
    if (w <= 0 || w > 4096 || h == 0 || h < -4096 || h > 4096) return Fail("the frame size is out of range");
    size_t colours = 0;
    if (bitCount <= 8) {
      colours = Le32(s, at + 32);
      // Zero means a full table, and a count beyond what the depth can index is cut to it: 8 bits
      // give at most 256 entries, 1024 bytes after the header.
      if (colours == 0 || colours > (1u << bitCount)) colours = (size_t)1 << bitCount;
    }
    const size_t header = Le32(s, at);
    if (header + colours * 4 > size) return Fail("the colour table is cut short");
    clip.format = s.substr(at, header + colours * 4);
    clip.width = w;
    // A negative height marks rows stored top down; format keeps the sign, while clip.height is
    // the plain size.
    clip.height = h < 0 ? -h : h;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, rounded up to 8 words, so 32
    // bytes a row.
    clip.frameBytes = (((size_t)w * bitCount + 31) / 32) * 4 * (size_t)clip.height;
    haveFormat = true;
    return true;
  }

  bool Frame(size_t at, size_t size) {
    if (size == 0) {  // a frame that repeats the one before
      if (clip.frames.empty()) return Fail("the first frame is empty");
      clip.frames.push_back(clip.frames.back());
      return true;
    }
    if (size < clip.frameBytes) return Fail("a frame is shorter than its format");
    clip.frames.push_back(clip.bits.size());
    // Only frameBytes are copied, so surplus bytes in the chunk are dropped and each stored frame
    // has the same length.
    clip.bits.append(s, at, clip.frameBytes);
    return true;
  }

  // The chunks in [at, end); depth guards against lists nested without end.
  bool Chunks(size_t at, size_t end, int depth, bool movie) {
    if (depth > 8) return Fail("the lists nest too deep");
    while (at + 8 <= end) {
      const size_t size = Le32(s, at + 4);
      const size_t body = at + 8;
      // The loop condition keeps body within end, so the subtraction can't wrap, and comparing
      // this way avoids overflow in body + size.
      if (size > end - body) return Fail("a chunk runs past its list");
      if (Is(s, at, "LIST") || Is(s, at, "RIFF")) {
        if (size < 4) return Fail("a list has no type");
        const bool strl = Is(s, body, "strl");
        if (strl) {
          // Streams of each kind are counted, because frame ids carry the stream's number: with
          // sound first, the video is stream 1 and its frames are "01db" or "01dc".
          ++stream;
          inVideo = false;
        }
        // The movie flag is passed down, so frames grouped in lists inside "movi" are found too.
        if (!Chunks(body + 4, body + size, depth + 1, movie || Is(s, body, "movi"))) return false;
        if (strl) inVideo = false;
      } else if (Is(s, at, "avih")) {
        if (size >= 4) usPerFrame = Le32(s, body);
      } else if (Is(s, at, "strh")) {
        if (size >= 28 && Is(s, body, "vids") && video < 0) {
          video = stream;
          inVideo = true;
          scale = Le32(s, body + 20);
          rate = Le32(s, body + 24);
          char id[3];
          snprintf(id, sizeof id, "%02d", video % 100);
          frameIds[0] = std::string(id) + "db";
          frameIds[1] = std::string(id) + "dc";
        }
      } else if (Is(s, at, "strf")) {
        // Formats of other streams are skipped, as inVideo is set only by the chosen stream's
        // header.
        if (inVideo && !haveFormat && !Format(body, size)) return false;
      } else if (movie && video >= 0 && (s.compare(at, 4, frameIds[0]) == 0 || s.compare(at, 4, frameIds[1]) == 0)) {
        if (!haveFormat) return Fail("frames come before the video format");
        if (!Frame(body, size)) return false;
      }
      // Chunks start on even offsets: a body of 5 bytes is followed by one pad byte that its size
      // leaves out.
      at = body + size + (size & 1);
    }
    return true;
  }
};

}  // namespace

bool ParseAviClip(const std::string& data, AviClip& out, std::string* why) {
  AviClip clip;
  Reader r(data, clip);
  bool ok = true;
  if (data.size() < 12 || !Is(data, 0, "RIFF") || !Is(data, 8, "AVI ")) ok = r.Fail("not a RIFF AVI clip");
  if (ok) {
    const size_t size = Le32(data, 4);
    // The size field counts from offset 8. One that claims more than the data holds is cut to the
    // data's end; one below 4 leaves nothing to walk.
    const size_t end = size < 4 ? 12 : (size > data.size() - 8 ? data.size() : 8 + size);
    ok = r.Chunks(12, end, 0, false);
  }
  if (ok && r.video < 0) ok = r.Fail("the clip has no video stream");
  if (ok && !r.haveFormat) ok = r.Fail("the video stream has no format");
  if (ok && clip.frames.empty()) ok = r.Fail("the clip has no frames");
  if (!ok) {
    if (why) *why = r.why;
    return false;
  }
  uint64_t us = r.usPerFrame;
  // A frame lasts scale / rate seconds: 1 / 15 gives 66666 microseconds, rounded below to 67 ms.
  // The cast keeps the product in 64 bits.
  if (us == 0 && r.rate != 0) us = (uint64_t)r.scale * 1000000u / r.rate;
  if (us == 0) us = 100000;  // a clip that gives no rate plays at ten frames a second
  clip.msPerFrame = (unsigned)((us + 500) / 1000);
  if (clip.msPerFrame == 0) clip.msPerFrame = 1;
  if (clip.msPerFrame > 60000) clip.msPerFrame = 60000;
  out = std::move(clip);
  return true;
}

}  // namespace kr::ui::ctl
