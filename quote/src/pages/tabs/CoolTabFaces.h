// The button tab strip's face bitmaps and configured margins, shared by every strip of the
// process. Each face is read from the program's Images folder on first use and kept; its file
// is looked at again at most once a second, and read again only when it changed (time or
// size) or came back, so a face never costs a file read per paint.
#pragma once

#include <afxwin.h>

namespace kr::quote::tabs {

enum class Face : int {
  Background,      // "tab_bk.bmp"
  Normal,          // "tab_normal.bmp": an unselected item, three slices
  Active,          // "tab_act.bmp": the selected item, three slices
  ExpActive,       // "exp_tab_act.bmp": items with flag 0x4000, stretched
  ExpanderNormal,  // "tab_exp_normal.bmp"
  ExpanderActive,  // "tab_exp_act.bmp"
  Count
};

const char* FaceFileName(Face face);
// The face's bitmap, or null when its file cannot be read.
CBitmap* GetFace(Face face);
// Changes each time the face is read again, so what was made from it can be remade.
int FaceGeneration(Face face);
// How many times a face file was read in this process (for tests and benchmarks).
int FaceLoadCount();
// Forgets every face and margin (tests that write their own).
void ResetFaces();

// "Margin" of [CoolTab] in UIConfig.ini, read by a strip's constructor while still 0.
int ConfiguredMargin();
void ReadMarginIfUnset();
// "LeftMargin" / "RightMargin" (default 3), read by an item paint while the left one is 0.
int LeftSliceMargin();
int RightSliceMargin();
void ReadSliceMarginsIfUnset();

}  // namespace kr::quote::tabs
