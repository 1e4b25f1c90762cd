// The tree view's state and the model, layout and paint functions its window procedure calls.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl::tree {

struct TvNode {
  HTREEITEM parent = nullptr;
  std::vector<HTREEITEM> children;
  std::string text;
  bool callbackText = false;
  int image = 0, selImage = 0;
  UINT state = 0;
  LPARAM param = 0;
  int cChildren = 0;  // I_CHILDRENCALLBACK or a count hint
  // The children may be out of alphabetical order (by their stored texts): a sorted insert
  // then walks them one by one; while they are in order it finds its place by halving.
  bool unsorted = false;
  // Where the item last stood among its parent's children: checked before it is trusted,
  // so that walking a thousand siblings one after the other does not search for each.
  size_t at = 0;
};

struct TreeState {
  // Hashed: a big tree (a page of a thousand formulas) asks for items by handle in every
  // message, and the sorted insert looks up each sibling it passes.
  std::unordered_map<HTREEITEM, TvNode> nodes;  // the root is nullptr
  uintptr_t nextId = 1;
  HTREEITEM caret = nullptr;
  HTREEITEM dropHilite = nullptr;
  int top = 0;  // first visible row
  int indent = 19;
  int itemHeight = 0;
  HFONT font = nullptr;
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  COLORREF bk = (COLORREF)-1, text = (COLORREF)-1;
  bool focus = false;
  HWND edit = nullptr;  // the label being edited, and its item
  HTREEITEM editItem = nullptr;
  bool ending = false;
  bool clickOnCaret = false;  // a click on the focused caret item may start an edit
  // A press on an item that becomes a drag once the mouse moves far enough.
  UINT dragButton = 0;  // MK_LBUTTON or MK_RBUTTON while pending
  HTREEITEM dragItem = nullptr;
  POINT dragFrom{0, 0};
  // TVS_INFOTIP: the item the pointer rests on and the tip window showing its text.
  HTREEITEM tipItem = nullptr;
  HWND tip = nullptr;
};

// The check box column before the label.
const int kCheckW = 16;
inline bool Checks(HWND h) { return (Style(h) & TVS_CHECKBOXES) != 0; }
inline UINT StateImage(UINT state) { return (state & TVIS_STATEIMAGEMASK) >> 12; }
// The state column: the state image list's width when the tree has one, the check box's
// with TVS_CHECKBOXES alone, 0 otherwise.
int StateW(HWND h, TreeState* st);

// A second click on the caret's label edits it when this timer fires, unless a double click
// came first.
const UINT_PTR kEditTimer = 0x4C45;

inline HTREEITEM Root() { return nullptr; }
inline bool Valid(TreeState* st, HTREEITEM i) { return i && st->nodes.count(i); }
inline HTREEITEM Norm(HTREEITEM i) { return i == TVI_ROOT ? nullptr : i; }

int LabelX(HWND h, TreeState* st, int depth);
int Depth(TreeState* st, HTREEITEM i);
int RowH(TreeState* st);
// Rows in display order, with their depth.
std::vector<std::pair<HTREEITEM, int>> Rows(TreeState* st);
int RowOf(TreeState* st, HTREEITEM i);
std::string ItemText(HWND h, TreeState* st, HTREEITEM i);
bool Expand(HWND h, TreeState* st, HTREEITEM i, UINT code, UINT action);
void EnsureVisible(HWND h, TreeState* st, HTREEITEM i);
bool Select(HWND h, TreeState* st, HTREEITEM i, UINT action);
void DeleteTree(HWND h, TreeState* st, HTREEITEM i);
// The caller invalidates the window (once for many inserts) and tells whether it has
// TVS_CHECKBOXES (asked once for many).
HTREEITEM Insert(HWND h, TreeState* st, const TVINSERTSTRUCTA& ins, bool checkBoxes);
// from's descendants (or children) as TVM_KR_GETITEMS gives them; returns how many there are.
UINT Descendants(TreeState* st, HTREEITEM from, const TVKRITEMS& into);
// An item's stored text changed: its siblings may no longer be in order.
inline void TextChanged(TreeState* st, HTREEITEM i) {
  if (Valid(st, i)) st->nodes[st->nodes[i].parent].unsorted = true;
}
HTREEITEM Next(TreeState* st, HTREEITEM i, UINT code);
// i's place among its parent's children (their count when it is not there).
size_t SiblingIndex(TreeState* st, HTREEITEM i);
HTREEITEM Hit(HWND h, TreeState* st, TVHITTESTINFO* hi);
void SortChildren(HWND h, TreeState* st, HTREEITEM parent, bool recurse, PFNTVCOMPARE fn, LPARAM data);
HWND BeginEdit(HWND h, TreeState* st, HTREEITEM i);
bool EndEdit(HWND h, TreeState* st, bool cancel);
void PaintTree(HWND h, HDC dc, TreeState* st);
void ToggleCheck(HWND h, TreeState* st, HTREEITEM i);
HIMAGELIST DragImage(HWND h, TreeState* st, HTREEITEM i);
// A press that becomes a drag once the mouse moves far enough.
void ArmDrag(HWND h, TreeState* st, HTREEITEM i, UINT hitFlags, UINT button, POINT pt);
void TrackDragStart(HWND h, TreeState* st, WPARAM keys, POINT pt);

}  // namespace kr::ui::ctl::tree
