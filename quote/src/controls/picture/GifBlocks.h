// The block walk of a GIF file and the cutting of one frame into a GIF file of its own: the
// header, logical screen and global colour table, then the frame's run (its control
// extension, whatever lies between that and the image, and the image), then the trailer.
// Every step stays inside the data; a block that does not fit ends the walk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kr::quote::gif {

enum class Block { Application, Comment, Control, PlainText, Image, Trailer, Unknown };

struct Walk {
  const uint8_t* data = nullptr;
  int size = 0;
  int colorTableLen = 0;  // bytes of the global colour table
  int pos = 0;
};

// The global table's length from the logical screen descriptor; 0 without one (or when the
// data is too short to hold the descriptor).
int GlobalColorTableLength(const uint8_t* data, int size);
// Where the first block starts: header, descriptor and global table.
inline int FirstBlock(int colorTableLen) { return 13 + colorTableLen; }

Block KindAt(const Walk& w);
// The block's length; -1 for an unknown block, 0 when its sub-blocks run past the data.
int BlockLength(const Walk& w);
bool SkipBlock(Walk& w);
// Skips one frame (for counting): blocks up to a control extension, image or plain text, a
// control extension and the blocks behind it up to its image, the image.
bool SkipFrame(Walk& w);

struct Frame {
  int runStart = 0, runEnd = 0;  // the run's bytes in the data
  uint32_t delay = 0xFFFFFFFF;   // 1/100 s; 0xFFFFFFFF without a control extension
  uint32_t disposal = 0;
  int left = 0, top = 0, width = 0, height = 0;
};
// The next frame from the walk's position; false when there is none.
bool NextFrame(Walk& w, Frame* frame);
// The one-frame file's length, and the file written into out (that many bytes).
inline size_t FrameFileSize(const Walk& w, const Frame& f) {
  return (size_t)(6 + 7 + w.colorTableLen) + (size_t)(f.runEnd - f.runStart) + 1;
}
void WriteFrameFile(const Walk& w, const Frame& f, uint8_t* out);

}  // namespace kr::quote::gif
