// The tree view's model, layout and paint: items under a hidden root, expand and collapse,
// the caret selection with its changing/changed notifications, sorting, hit tests, label
// editing, check boxes and drag starts. Its messages are in treeview_proc.cpp.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "treeview_internal.h"

namespace kr::ui::ctl::tree {

// Where an item at this depth starts: past the indent and the button column.
int ItemX(HWND h, TreeState* st, int depth) {
  // TVS_LINESATROOT gives root items a button column too. With indent 20, depth 2 starts at 60
  // with the style and at 40 without.
  return depth * st->indent + ((Style(h) & TVS_LINESATROOT) ? st->indent : 0);
}
// The column of the items' pictures: the normal list's width and a pixel, 0 without one.
int IconW(TreeState* st) {
  int cx = 0, cy = 0;
  if (!st->images[TVSIL_NORMAL] || !ImageList_GetIconSize(st->images[TVSIL_NORMAL], &cx, &cy)) return 0;
  return cx + 1;
}
int StateW(HWND h, TreeState* st) {
  int cx = 0, cy = 0;
  // A state image list takes precedence over the built-in check boxes. PaintTree chooses in the
  // same order, which keeps hit tests in line with the picture.
  if (st->images[TVSIL_STATE] && ImageList_GetIconSize(st->images[TVSIL_STATE], &cx, &cy)) return cx;
  return Checks(h) ? kCheckW : 0;
}
// Where its label starts, less the 2 pixels of the label's own margin.
int LabelX(HWND h, TreeState* st, int depth) { return ItemX(h, st, depth) + StateW(h, st) + IconW(st); }
int Depth(TreeState* st, HTREEITEM i) {
  int depth = 0;
  // A null parent is the hidden root, so root items have depth 0.
  for (HTREEITEM p = st->nodes[i].parent; p; p = st->nodes[p].parent) ++depth;
  return depth;
}


int RowH(TreeState* st) {
  // Zero means not measured yet; the height is then taken from the font and kept.
  if (!st->itemHeight) st->itemHeight = FontHeight(st->font) + 2;
  // Rows are never shorter than the pictures they show.
  int cx = 0, cy = 0;
  // The picture's height is not stored in itemHeight, so the rows shrink back when the image list
  // goes.
  if (st->images[TVSIL_NORMAL] && ImageList_GetIconSize(st->images[TVSIL_NORMAL], &cx, &cy))
    return std::max(st->itemHeight, cy);
  return st->itemHeight;
}

// The hidden root, a null handle, counts as open.
bool Expanded(TreeState* st, HTREEITEM i) { return !i || (st->nodes[i].state & TVIS_EXPANDED); }

// Rows in display order: the items whose ancestors are all expanded.
void Visible(TreeState* st, HTREEITEM parent, int depth, std::vector<std::pair<HTREEITEM, int>>& out) {
  // An item comes before its own children, and these before its next sibling, which is the order
  // on screen.
  for (HTREEITEM c : st->nodes[parent].children) {
    out.push_back({c, depth});
    if (Expanded(st, c)) Visible(st, c, depth + 1, out);
  }
}
// Built afresh on each call. An index into the result is the row number that st->top counts in,
// and second is the depth.
std::vector<std::pair<HTREEITEM, int>> Rows(TreeState* st) {
  std::vector<std::pair<HTREEITEM, int>> v;
  Visible(st, Root(), 0, v);
  return v;
}
// Gives -1 for an item inside a collapsed branch.
int RowOf(TreeState* st, HTREEITEM i) {
  auto rows = Rows(st);
  for (size_t k = 0; k < rows.size(); ++k)
    if (rows[k].first == i) return (int)k;
  return -1;
}

void FillItem(HWND h, TreeState* st, HTREEITEM i, TVITEMA& it, UINT mask) {
  it.mask = mask;
  it.hItem = i;
  // A null item leaves just the mask and the handle. It must not reach nodes[i], which would hand
  // out the hidden root's data.
  if (!i) return;
  TvNode& n = st->nodes[i];
  it.state = n.state;
  it.stateMask = 0xFFFF;
  it.lParam = n.param;
  it.iImage = n.image;
  it.iSelectedImage = n.selImage;
  // Real children decide first; without any, a positive cChildren still promises some.
  it.cChildren = n.children.empty() ? (n.cChildren > 0 ? 1 : 0) : 1;
  (void)h;
}

// Returns the parent's answer. Callers treat nonzero from the "changing" and "expanding" codes as
// a refusal, so those must be sent before any state changes.
LRESULT TvNotify(HWND h, TreeState* st, UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem) {
  NMTREEVIEWA nm{};
  nm.action = action;
  FillItem(h, st, oldItem, nm.itemOld, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
  FillItem(h, st, newItem, nm.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
  return NotifyParent(h, &nm.hdr, code);
}

std::string ItemText(HWND h, TreeState* st, HTREEITEM i) {
  TvNode& n = st->nodes[i];
  if (!n.callbackText) return n.text;
  char buf[260] = {0};
  NMTVDISPINFOA di{};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = i;
  // The parent may fill buf or point pszText at a string of its own; the text is read through
  // pszText afterwards, at most 260 bytes of it.
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  di.item.lParam = n.param;
  NotifyParent(h, &di.hdr, TVN_GETDISPINFOA);
  return di.item.pszText ? std::string(di.item.pszText, strnlen(di.item.pszText, sizeof buf)) : std::string();
}

bool Expand(HWND h, TreeState* st, HTREEITEM i, UINT code, UINT action) {
  if (!Valid(st, i)) return false;
  TvNode& n = st->nodes[i];
  bool open = (n.state & TVIS_EXPANDED) != 0;
  // The low two bits hold the operation: collapse 1, expand 2, toggle 3. TVE_COLLAPSERESET is a
  // flag above them.
  UINT op = code & 3;
  bool want = op == TVE_EXPAND ? true : op == TVE_COLLAPSE ? false : !open;
  if (op == 0) return false;
  // Nothing to change, so the parent is not notified. A reset on an item already closed still
  // clears the mark that it was once expanded.
  if (want == open) {
    if (!want && (code & TVE_COLLAPSERESET)) n.state &= ~TVIS_EXPANDEDONCE;
    return n.children.size() > 0;
  }
  // An item with no children but a nonzero cChildren goes on, so that the parent can insert them
  // while handling TVN_ITEMEXPANDING.
  if (n.children.empty() && n.cChildren == 0) return false;
  if (TvNotify(h, st, TVN_ITEMEXPANDINGA, want ? TVE_EXPAND : TVE_COLLAPSE, nullptr, i)) return false;
  if (want) n.state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else n.state &= ~TVIS_EXPANDED;
  if (!want && (code & TVE_COLLAPSERESET)) n.state &= ~TVIS_EXPANDEDONCE;
  // A collapsed branch hides the caret: it moves to the collapsed item.
  if (!want && st->caret) {
    // Only a caret somewhere below the item moves; the walk goes up from the caret until it meets
    // the item or the root.
    for (HTREEITEM p = st->nodes[st->caret].parent; p; p = st->nodes[p].parent)
      if (p == i) {
        HTREEITEM old = st->caret;
        // If the parent refuses, the caret stays on the hidden item while the branch closes all
        // the same.
        if (!TvNotify(h, st, TVN_SELCHANGINGA, TVC_UNKNOWN, old, i)) {
          st->nodes[old].state &= ~TVIS_SELECTED;
          st->caret = i;
          n.state |= TVIS_SELECTED;
          TvNotify(h, st, TVN_SELCHANGEDA, TVC_UNKNOWN, old, i);
        }
        break;
      }
  }
  // Sent once the state and the caret are settled, so a handler that queries the tree sees the
  // result.
  TvNotify(h, st, TVN_ITEMEXPANDEDA, want ? TVE_EXPAND : TVE_COLLAPSE, nullptr, i);
  InvalidateRect(h, nullptr, TRUE);
  (void)action;
  return true;
}

void EnsureVisible(HWND h, TreeState* st, HTREEITEM i) {
  if (!Valid(st, i)) return;
  // The ancestors are opened first, since an item in a closed branch has no row. Each opening goes
  // through Expand and notifies the parent.
  for (HTREEITEM p = st->nodes[i].parent; p; p = st->nodes[p].parent)
    if (!(st->nodes[p].state & TVIS_EXPANDED)) Expand(h, st, p, TVE_EXPAND, TVC_UNKNOWN);
  int row = RowOf(st, i);
  RECT rc;
  GetClientRect(h, &rc);
  // Whole rows only, and at least one in a window lower than a row.
  int page = std::max(1, (int)rc.bottom / RowH(st));
  // Scrolls no further than needed: with top 0 and a page of 10, row 12 makes top 3, which puts
  // the item last on the page.
  if (row < st->top) st->top = row;
  else if (row >= st->top + page) st->top = row - page + 1;
  InvalidateRect(h, nullptr, TRUE);
}

bool Select(HWND h, TreeState* st, HTREEITEM i, UINT action) {
  // A null item is allowed and clears the selection.
  if (i && !Valid(st, i)) return false;
  // Selecting the caret again sends no notifications but still scrolls it into view.
  if (i == st->caret) {
    if (i) EnsureVisible(h, st, i);
    return true;
  }
  HTREEITEM old = st->caret;
  if (TvNotify(h, st, TVN_SELCHANGINGA, action, old, i)) return false;
  // Checked again because the parent may have deleted the old item while handling TVN_SELCHANGING.
  if (old && Valid(st, old)) st->nodes[old].state &= ~TVIS_SELECTED;
  // The caret and the state bits change together here, before EnsureVisible and TVN_SELCHANGED can
  // run the parent's code.
  st->caret = i;
  if (i) {
    st->nodes[i].state |= TVIS_SELECTED;
    EnsureVisible(h, st, i);
  }
  TvNotify(h, st, TVN_SELCHANGEDA, action, old, i);
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

void DeleteTree(HWND h, TreeState* st, HTREEITEM i) {
  // A copy, since each deleted child removes itself from the real list during the loop.
  std::vector<HTREEITEM> kids = st->nodes[i].children;
  for (HTREEITEM c : kids) DeleteTree(h, st, c);
  // For the hidden root only its children go; the entry stays, and an empty list counts as sorted
  // again.
  if (!i) {
    st->nodes[Root()].children.clear();
    st->nodes[Root()].unsorted = false;
    return;
  }
  // Editing is cancelled while the item still exists, because EndEdit reports to the parent with
  // the item's data.
  if (i == st->editItem) EndEdit(h, st, true);
  // Children are reported before their parent, and each item before it is erased, so that the
  // notification can still carry its lParam.
  TvNotify(h, st, TVN_DELETEITEMA, 0, i, nullptr);
  HTREEITEM parent = st->nodes[i].parent;
  auto& sib = st->nodes[parent].children;
  sib.erase(std::remove(sib.begin(), sib.end(), i), sib.end());
  // Handles to the dead item are cleared wherever the state keeps one. The lost selection sends no
  // selection notification.
  if (st->caret == i) st->caret = nullptr;
  if (st->dropHilite == i) st->dropHilite = nullptr;
  if (st->dragItem == i) st->dragButton = 0, st->dragItem = nullptr;
  st->nodes.erase(i);
}

HTREEITEM Insert(HWND /*h*/, TreeState* st, const TVINSERTSTRUCTA& ins, bool checkBoxes) {
  HTREEITEM parent = Norm(ins.hParent);
  if (parent && !Valid(st, parent)) return nullptr;
  // Handles are running numbers, not addresses; they mean something only as keys into nodes.
  HTREEITEM id = (HTREEITEM)(st->nextId++);
  TvNode n;
  n.parent = parent;
  const TVITEMA& it = ins.item;
  if (it.mask & TVIF_TEXT) {
    if (it.pszText == LPSTR_TEXTCALLBACKA) n.callbackText = true;
    else if (it.pszText) n.text = it.pszText;
  }
  if (it.mask & TVIF_IMAGE) n.image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n.selImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) n.param = it.lParam;
  // The selected bit is dropped because selection has to go through Select, which keeps the caret
  // in step with it.
  if (it.mask & TVIF_STATE) n.state = it.state & it.stateMask & ~TVIS_SELECTED;
  if (it.mask & TVIF_CHILDREN) n.cChildren = it.cChildren;
  // State image 1 is the empty check box; an item that brings its own state image keeps it.
  if (checkBoxes && !StateImage(n.state)) n.state |= INDEXTOSTATEIMAGEMASK(1);
  TvNode& owner = st->nodes[parent];
  auto& sib = owner.children;
  auto textOf = [&](HTREEITEM c) -> const char* { return st->nodes[c].text.c_str(); };
  HTREEITEM after = ins.hInsertAfter;
  // The end is the default, and it also serves TVI_LAST, a null handle and a handle that is no
  // sibling.
  size_t pos = sib.size();
  if (after == TVI_FIRST) pos = 0;
  else if (after == TVI_SORT) {
    // Before the first sibling whose text sorts after the new one.
    if (owner.unsorted) {
      // A binary search needs sorted siblings, so an unsorted list is scanned from the start.
      pos = 0;
      while (pos < sib.size() && strcasecmp(textOf(sib[pos]), n.text.c_str()) <= 0) ++pos;
    } else {
      // upper_bound places a text after its equals: "b" put into a, b, c goes to position 2.
      // Stored texts are compared, so callback items count as empty.
      pos = (size_t)(std::upper_bound(sib.begin(), sib.end(), n.text,
                                      [&](const std::string& t, HTREEITEM c) {
                                        return strcasecmp(t.c_str(), textOf(c)) < 0;
                                      }) -
                     sib.begin());
    }
  } else if (after != TVI_LAST && after) {
    auto f = std::find(sib.begin(), sib.end(), after);
    if (f != sib.end()) pos = (size_t)(f - sib.begin()) + 1;
  }
  // An insert out of order leaves the children unsorted for good (a sorted insert keeps the
  // order it finds).
  if (!owner.unsorted && after != TVI_SORT &&
      ((pos > 0 && strcasecmp(textOf(sib[pos - 1]), n.text.c_str()) > 0) ||
       (pos < sib.size() && strcasecmp(n.text.c_str(), textOf(sib[pos])) > 0)))
    owner.unsorted = true;
  sib.insert(sib.begin() + (long)pos, id);
  // Only a hint. Siblings after the new item keep their old value, now one short, until
  // SiblingIndex corrects it.
  n.at = pos;
  st->nodes.emplace(id, std::move(n));
  return id;
}

UINT Descendants(TreeState* st, HTREEITEM from, const TVKRITEMS& into) {
  UINT count = 0, textUsed = 0;
  const bool childrenOnly = (into.flags & TVKRI_CHILDREN) != 0;
  auto walk = [&](auto& self, HTREEITEM parent, int depth) -> void {
    // Looked up with find, so an unknown handle counts 0 and adds no entry to nodes.
    const auto at = st->nodes.find(parent);
    if (at == st->nodes.end()) return;
    for (HTREEITEM c : at->second.children) {
      const TvNode& n = st->nodes.find(c)->second;
      // Items beyond the capacity are counted but not written, so a call without a buffer tells
      // how large it must be.
      if (into.items && count < into.capacity) {
        TVKRITEM& it = into.items[count];
        it.hItem = c;
        it.hParent = n.parent;
        it.lParam = n.param;
        it.state = n.state;
        it.iImage = n.image;
        it.iSelectedImage = n.selImage;
        it.depth = depth;
        it.cChildren = n.children.empty() ? (n.cChildren ? 1 : 0) : 1;
        // -1 marks a text not copied, either a callback one or one that did not fit. With 10
        // bytes, "abc" takes 4 at offset 0 and "defgh" the other 6 at offset 4, each with its
        // closing zero.
        it.textOffset = -1;
        // Stored texts only: asking the parent for a callback text mid-walk could change
        // the tree under it.
        if (into.texts && !n.callbackText && n.text.size() < into.textCapacity - std::min(textUsed, into.textCapacity)) {
          it.textOffset = (int)textUsed;
          std::memcpy(into.texts + textUsed, n.text.c_str(), n.text.size() + 1);
          textUsed += (UINT)n.text.size() + 1;
        }
      }
      ++count;
      if (!childrenOnly && !n.children.empty()) self(self, c, depth + 1);
    }
  };
  // The lambda receives itself so that it can recurse; direct children of the start have depth 0.
  walk(walk, Norm(from), 0);
  return count;
}

size_t SiblingIndex(TreeState* st, HTREEITEM i) {
  TvNode& node = st->nodes[i];
  const auto& sib = st->nodes[node.parent].children;
  // The remembered place is trusted only if the item is really there, which spares stepping
  // through siblings a search each time.
  if (node.at < sib.size() && sib[node.at] == i) return node.at;
  // One place off: an insert or a delete before it moved it.
  for (size_t k : {node.at + 1, node.at - 1})
    if (k < sib.size() && sib[k] == i) return node.at = k;
  // The slow way, which also renews the hint. An item not found returns sib.size(), and callers
  // must test for that. At place 0, the at - 1 tried above wraps to a huge value that the bounds
  // test rejects.
  const size_t k = (size_t)(std::find(sib.begin(), sib.end(), i) - sib.begin());
  if (k < sib.size()) node.at = k;
  return k;
}

HTREEITEM Next(TreeState* st, HTREEITEM i, UINT code) {
  // The codes up to TVGN_LASTVISIBLE do not use the item, so they are answered before it is
  // checked.
  if (code == TVGN_ROOT) return st->nodes[Root()].children.empty() ? nullptr : st->nodes[Root()].children.front();
  if (code == TVGN_CARET) return st->caret;
  if (code == TVGN_DROPHILITE) return st->dropHilite;
  if (code == TVGN_FIRSTVISIBLE) {
    auto rows = Rows(st);
    return st->top < (int)rows.size() ? rows[(size_t)st->top].first : nullptr;
  }
  if (code == TVGN_LASTVISIBLE) {
    auto rows = Rows(st);
    // The last row of the expanded tree, which may lie well below the window's edge.
    return rows.empty() ? nullptr : rows.back().first;
  }
  i = Norm(i);
  if (i && !Valid(st, i)) return nullptr;
  switch (code) {
    // With a null item this gives the first root item.
    case TVGN_CHILD: return st->nodes[i].children.empty() ? nullptr : st->nodes[i].children.front();
    case TVGN_PARENT: return i ? st->nodes[i].parent : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      // The hidden root has no siblings.
      if (!i) return nullptr;
      auto& sib = st->nodes[st->nodes[i].parent].children;
      const size_t k = SiblingIndex(st, i);
      if (k >= sib.size()) return nullptr;
      if (code == TVGN_NEXT) return k + 1 < sib.size() ? sib[k + 1] : nullptr;
      return k > 0 ? sib[k - 1] : nullptr;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      auto rows = Rows(st);
      int r = -1;
      for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].first == i) r = (int)k;
      if (r < 0) return nullptr;
      // Moves by rows on display, so the next one may be a child or an ancestor's sibling; past
      // either end there is none.
      r += code == TVGN_NEXTVISIBLE ? 1 : -1;
      return r >= 0 && r < (int)rows.size() ? rows[(size_t)r].first : nullptr;
    }
    default: return nullptr;
  }
}

HTREEITEM Hit(HWND h, TreeState* st, TVHITTESTINFO* hi) {
  hi->hItem = nullptr;
  auto rows = Rows(st);
  int r = st->top + (hi->pt.y >= 0 ? hi->pt.y / RowH(st) : -1);
  // Tested on its own because division rounds toward zero: y = -5 with 16-pixel rows would
  // otherwise pass for the top row.
  if (hi->pt.y < 0) {
    hi->flags = TVHT_ABOVE;
    return nullptr;
  }
  if (r >= (int)rows.size()) {
    hi->flags = TVHT_NOWHERE;
    return nullptr;
  }
  HTREEITEM i = rows[(size_t)r].first;
  int depth = rows[(size_t)r].second;
  // The item starts at x0; the button column is the indent just left of it, the check
  // box column just right of it.
  int x0 = ItemX(h, st, depth);
  // With indent 20 and x0 = 40, x below 20 is indent and 20 to 39 the button column, whether or
  // not a button is drawn. Everything right of the label's start counts as label.
  if (hi->pt.x < x0 - st->indent) hi->flags = TVHT_ONITEMINDENT;
  else if (hi->pt.x < x0) hi->flags = TVHT_ONITEMBUTTON;
  else if (hi->pt.x < x0 + StateW(h, st)) hi->flags = TVHT_ONITEMSTATEICON;
  else if (hi->pt.x < LabelX(h, st, depth)) hi->flags = TVHT_ONITEMICON;
  else hi->flags = TVHT_ONITEMLABEL;
  hi->hItem = i;
  return i;
}

void SortChildren(HWND h, TreeState* st, HTREEITEM parent, bool recurse, PFNTVCOMPARE fn, LPARAM data) {
  auto& sib = st->nodes[parent].children;
  // Stable, so items that compare equal keep their order. A caller's function gets the items'
  // lParams; without one, callback texts are fetched from the parent during the comparisons.
  std::stable_sort(sib.begin(), sib.end(), [&](HTREEITEM a, HTREEITEM b) {
    if (fn) return fn(st->nodes[a].param, st->nodes[b].param, data) < 0;
    return strcasecmp(ItemText(h, st, a).c_str(), ItemText(h, st, b).c_str()) < 0;
  });
  // The flag describes the order of the stored texts, which TVI_SORT searches by. An order made by
  // the caller's function can therefore leave it set.
  st->nodes[parent].unsorted = !std::is_sorted(sib.begin(), sib.end(), [&](HTREEITEM a, HTREEITEM b) {
    return strcasecmp(st->nodes[a].text.c_str(), st->nodes[b].text.c_str()) < 0;
  });
  if (recurse)
    for (HTREEITEM c : std::vector<HTREEITEM>(sib)) SortChildren(h, st, c, true, fn, data);
  InvalidateRect(h, nullptr, TRUE);
}

// The label of a shown item in client coordinates; false when it is not shown.
bool LabelRect(HWND h, TreeState* st, HTREEITEM i, RECT* out) {
  int row = RowOf(st, i);
  if (row < 0) return false;
  // Negative for a row scrolled off above; such an item still counts as shown.
  int y = (row - st->top) * RowH(st);
  int x = LabelX(h, st, Depth(st, i));
  // A memory DC is enough for measuring. The old font goes back in before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  int tw = TextWidth(dc, ItemText(h, st, i));
  SelectObject(dc, old);
  DeleteDC(dc);
  *out = RECT{x + 2, y, x + 6 + tw, y + RowH(st)};
  return true;
}

void FillDispInfo(HWND h, TreeState* st, HTREEITEM i, NMTVDISPINFOA& di, char* buf, int cap) {
  FillItem(h, st, i, di.item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_TEXT);
  CopyOut(ItemText(h, st, i), buf, cap);
  // di points into the caller's buffer, which has to live as long as di is used.
  di.item.pszText = buf;
  di.item.cchTextMax = cap;
}

HWND BeginEdit(HWND h, TreeState* st, HTREEITEM i) {
  if (!Valid(st, i)) return nullptr;
  // An edit already open is finished with its text offered to the parent, not dropped.
  if (st->edit) EndEdit(h, st, false);
  // A pending timer would otherwise ask for an edit again.
  KillTimer(h, kEditTimer);
  if (GetFocus() != h) SetFocus(h);
  // Opens closed ancestors and scrolls, so that LabelRect finds the place where the label now is.
  EnsureVisible(h, st, i);
  char buf[260];
  NMTVDISPINFOA di{};
  FillDispInfo(h, st, i, di, buf, sizeof buf);
  if (NotifyParent(h, &di.hdr, TVN_BEGINLABELEDITA)) return nullptr;
  RECT r;
  // The item is checked again because the parent may have deleted it while handling the
  // notification.
  if (!Valid(st, i) || !LabelRect(h, st, i, &r)) return nullptr;
  RECT rc;
  GetClientRect(h, &rc);
  // Room to type a little more than the label holds.
  r.right = std::min<LONG>(std::max<LONG>(r.right + 20, r.left + 60), std::max<LONG>(rc.right, r.left + 20));
  st->editItem = i;
  st->edit = CreateLabelEdit(h, r, ItemText(h, st, i), st->font);
  if (!st->edit) st->editItem = nullptr;
  InvalidateRect(h, nullptr, TRUE);
  return st->edit;
}

bool EndEdit(HWND h, TreeState* st, bool cancel) {
  // Moving the focus and destroying the box below can send messages that lead back here; the flag
  // makes such a nested call return at once.
  if (!st->edit || st->ending) return false;
  st->ending = true;
  HWND edit = st->edit;
  HTREEITEM i = st->editItem;
  int len = GetWindowTextLengthA(edit);
  // One byte more for the closing zero, cut off again by the resize.
  std::string typed((size_t)len + 1, '\0');
  GetWindowTextA(edit, typed.data(), len + 1);
  typed.resize((size_t)len);
  if (Valid(st, i)) {
    char buf[260];
    NMTVDISPINFOA di{};
    FillDispInfo(h, st, i, di, buf, sizeof buf);
    std::vector<char> text(typed.begin(), typed.end());
    text.push_back(0);
    // A null text tells the parent that the edit was cancelled.
    di.item.pszText = cancel ? nullptr : text.data();
    di.item.cchTextMax = cancel ? 0 : (int)text.size();
    LRESULT accept = NotifyParent(h, &di.hdr, TVN_ENDLABELEDITA);
    // The parent keeps callback texts itself; a stored label takes the text when it says yes.
    if (!cancel && accept && Valid(st, i) && !st->nodes[i].callbackText) {
      st->nodes[i].text = typed;
      TextChanged(st, i);
    }
  }
  // The focus returns to the tree only if the box had it, so a click into another window is not
  // undone.
  bool hadFocus = GetFocus() == edit;
  // Cleared before SetFocus and DestroyWindow, so that messages sent from these find no edit in
  // progress.
  st->edit = nullptr;
  st->editItem = nullptr;
  if (hadFocus) SetFocus(h);
  DestroyWindow(edit);
  st->ending = false;
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

// Tree lines are dotted: every other pixel on a grid fixed to the client area, so that a
// horizontal run meets the vertical one it leaves on a lit pixel.
void DottedH(HDC dc, int x0, int x1, int y, COLORREF c) {
  for (int x = x0; x < x1; ++x)
    if (((x + y) & 1) == 0) SetPixelV(dc, x, y, c);
}
void DottedV(HDC dc, int x, int y0, int y1, COLORREF c) {
  for (int y = y0; y < y1; ++y)
    if (((x + y) & 1) == 0) SetPixelV(dc, x, y, c);
}

bool HasNextSibling(TreeState* st, HTREEITEM i) {
  const auto& sib = st->nodes[st->nodes[i].parent].children;
  // Uses the remembered place, so painting lines rarely has to search a long list of siblings.
  return SiblingIndex(st, i) + 1 < sib.size();
}

// The middle of the column of buttons and lines that items at this depth hang from.
int LineColumn(HWND h, TreeState* st, int depth) { return ItemX(h, st, depth) - st->indent + st->indent / 2; }

// One row's share of the lines: the item's own elbow, and the lines of its ancestors that go
// on past it to a later sibling. Root items join up only with TVS_LINESATROOT.
void PaintRowLines(HWND h, HDC dc, TreeState* st, HTREEITEM i, int depth, int y, int rh) {
  const bool atRoot = (Style(h) & TVS_LINESATROOT) != 0;
  const COLORREF c = GetSysColor(COLOR_BTNSHADOW);
  const int cy = y + rh / 2;
  if (depth > 0 || atRoot) {
    int cx = LineColumn(h, st, depth);
    DottedH(dc, cx, ItemX(h, st, depth), cy, c);
    // Nothing lies above the first root item, so its vertical line starts at the elbow.
    bool firstRoot = depth == 0 && !st->nodes[Root()].children.empty() && st->nodes[Root()].children.front() == i;
    // With y = 32 and rh = 16 the elbow is at 40: the line runs from 32 to 48 if a sibling
    // follows, and to 41 for the last one.
    DottedV(dc, cx, firstRoot ? cy : y, HasNextSibling(st, i) ? y + rh : cy + 1, c);
  }
  // Starts at the parent's depth and falls by one with each step up, so it stays the depth of a.
  int d = depth - 1;
  for (HTREEITEM a = st->nodes[i].parent; a; a = st->nodes[a].parent, --d)
    if ((d > 0 || atRoot) && HasNextSibling(st, a)) DottedV(dc, LineColumn(h, st, d), y, y + rh, c);
}

void PaintTree(HWND h, HDC dc, TreeState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // -1 stands for the system window colour, as it does for the text colour below.
  if (st->bk == (COLORREF)-1) FillSys(dc, rc, COLOR_WINDOW);
  else {
    HBRUSH b = CreateSolidBrush(st->bk);
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  SetBkMode(dc, TRANSPARENT);
  auto rows = Rows(st);
  DWORD style = Style(h);
  int rh = RowH(st);
  for (size_t k = (size_t)std::max(0, st->top); k < rows.size(); ++k) {
    int y = ((int)k - st->top) * rh;
    // A row cut by the bottom edge is still drawn; the first one wholly below ends the loop.
    if (y >= rc.bottom) break;
    HTREEITEM i = rows[k].first;
    TvNode& n = st->nodes[i];
    int x = ItemX(h, st, rows[k].second);
    // A nonzero cChildren shows a button even before any child has been inserted.
    bool hasKids = !n.children.empty() || n.cChildren != 0;
    if (style & TVS_HASLINES) PaintRowLines(h, dc, st, i, rows[k].second, y, rh);
    // Root items have no button column without TVS_LINESATROOT, so they get no button.
    if ((style & TVS_HASBUTTONS) && hasKids && (rows[k].second > 0 || (style & TVS_LINESATROOT))) {
      int cx = LineColumn(h, st, rows[k].second), cy = y + rh / 2;
      // 9 by 9 pixels with (cx, cy) as the middle one, where the tree lines meet.
      RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
      parts::TreeBox(dc, box, (n.state & TVIS_EXPANDED) != 0);
    }
    if (HIMAGELIST states = st->images[TVSIL_STATE]) {
      // The owner's pictures, so a partly ticked item (index 3) shows as the owner draws it.
      int scx = 0, scy = 0;
      ImageList_GetIconSize(states, &scx, &scy);
      // Index 0 means no picture, yet the column is still skipped below, so that labels line up
      // with StateW.
      if (UINT img = StateImage(n.state)) ImageList_Draw(states, (int)img, dc, x, y + (rh - scy) / 2, ILD_TRANSPARENT);
      x += scx;
    } else if (Checks(h)) {
      UINT img = StateImage(n.state);
      // 1 is an empty box and 2 a ticked one. Other values draw none but keep their room.
      if (img == 1 || img == 2) {
        RECT box{x + 2, y + rh / 2 - 6, x + 15, y + rh / 2 + 7};
        parts::TreeCheck(dc, box, img == 2 ? parts::kChecked : 0);
      }
      x += kCheckW;
    }
    if (int iw = IconW(st)) {
      int icx = 0, icy = 0;
      ImageList_GetIconSize(st->images[TVSIL_NORMAL], &icx, &icy);
      int image = (n.state & TVIS_SELECTED) ? n.selImage : n.image;
      ImageList_Draw(st->images[TVSIL_NORMAL], image, dc, x, y + (rh - icy) / 2, ILD_TRANSPARENT);
      x += iw;
    }
    std::string t = ItemText(h, st, i);
    SIZE sz{0, 0};
    GetTextExtentPoint32A(dc, t.c_str(), (int)t.size(), &sz);
    // Two pixels of margin on each side of the text, as in LabelRect.
    RECT label{x + 2, y, x + 2 + sz.cx + 4, y + rh};
    // Without the focus a selection shows only with TVS_SHOWSELALWAYS, and then on the button
    // face. A drop target gets the full highlight either way.
    bool sel = (n.state & TVIS_SELECTED) && (st->focus || (style & TVS_SHOWSELALWAYS));
    if (sel || i == st->dropHilite) {
      FillSys(dc, label, st->focus || i == st->dropHilite ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
      SetTextColor(dc, GetSysColor(st->focus || i == st->dropHilite ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    } else if (!IsWindowEnabled(h)) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
      SetTextColor(dc, st->text == (COLORREF)-1 ? GetSysColor(COLOR_WINDOWTEXT) : st->text);
    }
    HFONT bold = nullptr;
    if (n.state & TVIS_BOLD) {
      LOGFONTA lf{};
      GetObjectA(ControlFont(st->font), sizeof lf, &lf);
      lf.lfWeight = FW_BOLD;
      bold = CreateFontIndirectA(&lf);
      SelectObject(dc, bold);
    }
    TextOutA(dc, label.left + 2, y + 1, t.c_str(), (int)t.size());
    // The plain font goes back in first, since GDI does not delete a font that is still selected.
    if (bold) {
      SelectObject(dc, ControlFont(st->font));
      DeleteObject(bold);
    }
    if (i == st->caret && st->focus) parts::FocusRect(dc, label);
  }
  SelectObject(dc, old);
}

void ToggleCheck(HWND h, TreeState* st, HTREEITEM i) {
  if (!Valid(st, i)) return;
  UINT& state = st->nodes[i].state;
  // A ticked item becomes empty; any other value, 0 and 3 included, becomes ticked. The other
  // state bits stay, and the parent is not told from here.
  state = (state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(StateImage(state) == 2 ? 1 : 2);
  InvalidateRect(h, nullptr, TRUE);
}

// The item's picture and label on the window colour, as one image the size of both.
HIMAGELIST DragImage(HWND h, TreeState* st, HTREEITEM i) {
  if (!Valid(st, i)) return nullptr;
  HIMAGELIST icons = st->images[TVSIL_NORMAL];
  int icx = 0, icy = 0;
  // If the picture size cannot be read, the image holds the text alone.
  if (icons && !ImageList_GetIconSize(icons, &icx, &icy)) icx = icy = 0;
  std::string t = ItemText(h, st, i);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
  int tw = TextWidth(dc, t);
  // A 16-pixel picture and 40 pixels of text give 16 + 2 + 40 + 4 = 62: a gap after the picture
  // and 2 pixels on each side of the text.
  int width = icx + (icx ? 2 : 0) + tw + 4;
  int height = std::max(RowH(st), icy);
  HBITMAP bmp = CreateBitmap(width, height, 1, 32, nullptr);
  HIMAGELIST list = nullptr;
  if (bmp) {
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, width, height};
    FillSys(dc, all, COLOR_WINDOW);
    if (icx) ImageList_Draw(icons, st->nodes[i].image, dc, 0, (height - icy) / 2, ILD_NORMAL);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    TextOutA(dc, icx + (icx ? 2 : 0) + 2, (height - RowH(st)) / 2 + 1, t.c_str(), (int)t.size());
    // The bitmap has to leave the DC before ImageList_Add can read it.
    SelectObject(dc, oldBmp);
    list = ImageList_Create(width, height, ILC_COLOR32, 1, 0);
    if (list && ImageList_Add(list, bmp, nullptr) < 0) {
      ImageList_Destroy(list);
      list = nullptr;
    }
    // The list holds its own copy of the pixels, so the bitmap goes whether or not adding worked.
    // The caller owns the returned list.
    DeleteObject(bmp);
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return list;
}

// A press on an item waits for the mouse to travel past the drag distance.
void ArmDrag(HWND h, TreeState* st, HTREEITEM i, UINT hitFlags, UINT button, POINT pt) {
  // Any earlier press is forgotten first, so one that may not start a drag leaves nothing armed.
  st->dragButton = 0;
  if (!i || !(hitFlags & TVHT_ONITEM) || (Style(h) & TVS_DISABLEDRAGDROP)) return;
  st->dragButton = button;
  st->dragItem = i;
  st->dragFrom = pt;
}

void TrackDragStart(HWND h, TreeState* st, WPARAM keys, POINT pt) {
  if (!st->dragButton) return;
  // The button may have been released outside the window, or the item deleted since the press;
  // either one calls off the drag.
  if (!(keys & st->dragButton) || !Valid(st, st->dragItem)) {
    st->dragButton = 0;
    return;
  }
  // Passing the limit on one axis is enough. With a limit of 4, a move of 4 still waits and 5
  // starts the drag.
  if (std::abs(pt.x - st->dragFrom.x) <= GetSystemMetrics(SM_CXDRAG) &&
      std::abs(pt.y - st->dragFrom.y) <= GetSystemMetrics(SM_CYDRAG))
    return;
  UINT code = st->dragButton == MK_RBUTTON ? TVN_BEGINRDRAGA : TVN_BEGINDRAGA;
  // Disarmed before the parent is told, so that one press starts one drag even if more moves
  // arrive while the parent handles it.
  st->dragButton = 0;
  // A drag is no second click on the label.
  KillTimer(h, kEditTimer);
  NMTREEVIEWA nm{};
  FillItem(h, st, st->dragItem, nm.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
  // The point of the press, not where the mouse is now, so the parent can tell which part of the
  // item was grabbed.
  nm.ptDrag = st->dragFrom;
  NotifyParent(h, &nm.hdr, code);
}

}  // namespace kr::ui::ctl::tree
