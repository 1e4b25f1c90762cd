// Small GIF files for the picture tests: a 4-colour global table, frames of one colour
// index each (with transparent pixels where asked), control extensions, comments. The
// image data is LZW with a clear code after every two pixels, so the code size never grows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gif_test {

// Global table: 0 red, 1 green, 2 blue, 3 white.
struct GifFrameSpec {
  int left = 0, top = 0, width = 1, height = 1;
  int colour = 0;
  bool control = true;
  int delay = 10;
  int disposal = 0;
  int transparent = -1;  // a colour index drawn as nothing
  bool checker = false;  // alternate colour and the transparent index
  std::string comment;   // a comment block between the control extension and the image
};

inline void Put16(std::string& s, int v) {
  s += (char)(v & 0xFF);
  s += (char)(v >> 8 & 0xFF);
}

inline std::string ControlBlock(const GifFrameSpec& f) {
  std::string s = "\x21\xF9\x04";
  s += (char)((f.disposal & 7) << 2 | (f.transparent >= 0 ? 1 : 0));
  Put16(s, f.delay);
  s += (char)(f.transparent >= 0 ? f.transparent : 0);
  s += '\0';
  return s;
}

inline std::string CommentBlock(const std::string& text) {
  std::string s = "\x21\xFE";
  s += (char)text.size();
  s += text;
  s += '\0';
  return s;
}

inline std::string ImageBlock(const GifFrameSpec& f) {
  std::string s = "\x2C";
  Put16(s, f.left);
  Put16(s, f.top);
  Put16(s, f.width);
  Put16(s, f.height);
  s += '\0';  // no local table
  s += '\x02';  // LZW minimum code size
  // 3-bit codes: clear 4, end 5.
  std::vector<int> codes;
  const int n = f.width * f.height;
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 0) codes.push_back(4);
    int x = i % f.width, y = i / f.width;
    codes.push_back(f.checker && (x + y) % 2 ? f.transparent : f.colour);
  }
  codes.push_back(5);
  std::string bytes;
  uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= (uint32_t)c << bits;
    bits += 3;
    while (bits >= 8) {
      bytes += (char)(acc & 0xFF);
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits) bytes += (char)(acc & 0xFF);
  for (size_t at = 0; at < bytes.size(); at += 255) {
    std::string part = bytes.substr(at, 255);
    s += (char)part.size();
    s += part;
  }
  s += '\0';
  return s;
}

inline std::string Head(int width, int height) {
  std::string s = "GIF89a";
  Put16(s, width);
  Put16(s, height);
  s += '\x81';  // a global table of 4 colours
  s += '\0';
  s += '\0';
  s += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
  return s;
}

inline std::string FrameRun(const GifFrameSpec& f) {
  return (f.control ? ControlBlock(f) : std::string()) + (f.comment.empty() ? "" : CommentBlock(f.comment)) +
         ImageBlock(f);
}

inline std::string MakeGif(int width, int height, const std::vector<GifFrameSpec>& frames) {
  std::string s = Head(width, height);
  for (const GifFrameSpec& f : frames) s += FrameRun(f);
  s += ';';
  return s;
}

}  // namespace gif_test
