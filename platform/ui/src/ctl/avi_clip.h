// The frames of an uncompressed RIFF clip, checked against the bytes they came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kr::ui::ctl {

struct AviClip {
  int width = 0, height = 0;   // of a frame, in pixels
  unsigned msPerFrame = 0;     // at least 1
  std::string format;          // the video stream's BITMAPINFOHEADER with its colour table
  std::string bits;            // every frame's pixels, one after another
  std::vector<size_t> frames;  // where each frame starts in bits (a repeated frame shares its start)
  size_t frameBytes = 0;
};

// False with why when the bytes are no clip this control can play: not RIFF "AVI ", no
// video stream, a compressed or damaged format, frames shorter than the format says, no frame.
bool ParseAviClip(const std::string& data, AviClip& out, std::string* why = nullptr);

}  // namespace kr::ui::ctl
