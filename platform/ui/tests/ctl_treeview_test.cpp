/*
 * Checks the structure and behaviour of a tree view control: insert order, sorting, stepping
 * between items, expanding, selecting and editing labels. Two fixtures replace the parent's window
 * procedure, one recording selection and expansion, the other label edits; both can also refuse
 * what the control is about to do. Tests change the tree by message or simulated input, then read
 * it back through TVM_GETNEXTITEM and TVM_GETITEMA. The batch requests are compared with a second
 * branch built by single inserts. The recorded notes are global, so SetUp clears them, and tests
 * clear them again where earlier steps would blur the count.
 */
#include <string>
#include <vector>

#include "ctl_test_support.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;

namespace {

// One selection or expansion notification. action holds a TVE_ value for expansion and a TVC_
// value, the cause, for selection.
struct Sel {
  UINT code;
  HTREEITEM oldItem, newItem;
  UINT action;
};
std::vector<Sel> g_sel;
// The answer to the two "about to" notifications. Non-zero forbids the change, be it a selection
// or an expansion.
LRESULT g_refuse = 0;

// Records the four notifications in order of arrival. Only those sent before a change return
// g_refuse; the ones sent afterwards can no longer stop anything.
LRESULT CALLBACK TreeParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY) {
    auto* nm = (NMTREEVIEWA*)l;
    UINT code = nm->hdr.code;
    if (code == TVN_SELCHANGINGA || code == TVN_SELCHANGEDA || code == TVN_ITEMEXPANDINGA || code == TVN_ITEMEXPANDEDA) {
      g_sel.push_back({code, nm->itemOld.hItem, nm->itemNew.hItem, nm->action});
      if (code == TVN_SELCHANGINGA || code == TVN_ITEMEXPANDINGA) return g_refuse;
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// Gives each test an empty tree whose parent reports to g_sel. TearDown puts the usual parent
// procedure back before the base class cleans up.
class TreeTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)TreeParent);
    g_sel.clear();
    g_refuse = 0;
    tree_ = Make("SysTreeView32", "", TVS_HASBUTTONS | TVS_LINESATROOT, 90, 10, 10, 200, 300);
  }
  void TearDown() override {
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    CtlTest::TearDown();
  }
  // after takes a sibling or one of TVI_FIRST, TVI_LAST and TVI_SORT. The returned handle is the
  // only link to the item, as no lParam is set.
  HTREEITEM Add(HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = (LPSTR)text;
    return (HTREEITEM)SendMessageA(tree_, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  }
  // Callers pass null for the codes that need no starting item, TVGN_ROOT and TVGN_CARET.
  HTREEITEM Next(HTREEITEM i, UINT code) { return (HTREEITEM)SendMessageA(tree_, TVM_GETNEXTITEM, code, (LPARAM)i); }
  std::string Label(HTREEITEM i) {
    // Zeroed, so a request that fails yields an empty string. Labels longer than 63 bytes would be
    // cut.
    char buf[64] = {0};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = i;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(tree_, TVM_GETITEMA, 0, (LPARAM)&it);
    return buf;
  }
  HWND tree_ = nullptr;
};

TEST_F(TreeTest, InsertOrderNavigationAndExpand) {
  HTREEITEM sys = Add(TVI_ROOT, "\xcf\xb5\xcd\xb3");  // 系统
  HTREEITEM user = Add(TVI_ROOT, "user");
  HTREEITEM ma = Add(sys, "MA");
  HTREEITEM boll = Add(sys, "BOLL");
  HTREEITEM kdj = Add(sys, "KDJ", TVI_FIRST);
  Add(user, "mine");
  // Two roots, three children of the first and one of the second. Items under a collapsed parent
  // count too.
  EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), 6);
  struct Case {
    HTREEITEM from;
    UINT code;
    HTREEITEM expect;
  } cases[] = {
      {nullptr, TVGN_ROOT, sys}, {sys, TVGN_NEXT, user},   {user, TVGN_PREVIOUS, sys}, {sys, TVGN_CHILD, kdj},
      {kdj, TVGN_NEXT, ma},      {ma, TVGN_PARENT, sys},   {boll, TVGN_NEXT, nullptr},
      {sys, TVGN_NEXTVISIBLE, user},  // collapsed: its children are not visible
  };
  for (const Case& c : cases) EXPECT_EQ(Next(c.from, c.code), c.expect) << c.code;

  EXPECT_TRUE(SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, (LPARAM)sys));
  EXPECT_EQ(Next(sys, TVGN_NEXTVISIBLE), kdj);
  // After the last child of an expanded item, the next visible one is the parent's own sibling.
  EXPECT_EQ(Next(boll, TVGN_NEXTVISIBLE), user);
  EXPECT_EQ(SendMessageA(tree_, TVM_GETITEMSTATE, (WPARAM)sys, TVIS_EXPANDED), TVIS_EXPANDED);
  // Exactly two notes: the inserts and queries above add none. The expansion notifications are
  // sent during the call, so no Pump is needed.
  ASSERT_EQ(g_sel.size(), 2u);
  EXPECT_EQ(g_sel[0].code, (UINT)TVN_ITEMEXPANDINGA);
  EXPECT_EQ(g_sel[1].code, (UINT)TVN_ITEMEXPANDEDA);
  EXPECT_EQ(g_sel[1].action, (UINT)TVE_EXPAND);
  // A parent that refuses keeps the item collapsed.
  g_refuse = 1;
  // user does have a child, so it is the parent's answer that keeps it closed and not the lack of
  // anything to show.
  EXPECT_FALSE(SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, (LPARAM)user));
  EXPECT_EQ(SendMessageA(tree_, TVM_GETITEMSTATE, (WPARAM)user, TVIS_EXPANDED), 0);

  g_refuse = 0;
  SendMessageA(tree_, TVM_SORTCHILDREN, 0, (LPARAM)sys);
  // The children stood as KDJ, MA, BOLL before the sort.
  EXPECT_EQ(Label(Next(sys, TVGN_CHILD)), "BOLL");
  EXPECT_TRUE(SendMessageA(tree_, TVM_DELETEITEM, 0, (LPARAM)sys));
  // Deleting sys takes its three children along, so 6 - 4 = 2 remain.
  EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Next(nullptr, TVGN_ROOT), user);
}

// A sorted insert goes before the first sibling that sorts after it, also among siblings
// that an insert at the end or a new label put out of order.
TEST_F(TreeTest, SortedInsertBeforeTheFirstGreaterSibling) {
  auto labels = [&](HTREEITEM parent) {
    std::string out;
    for (HTREEITEM c = Next(parent, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) out += Label(c) + ",";
    return out;
  };
  HTREEITEM appended = Add(TVI_ROOT, "appended");
  for (const char* t : {"c", "A", "b"}) Add(appended, t, TVI_SORT);
  Add(appended, "z");
  Add(appended, "d");
  // The siblings are A, b, c, z, d, and the first that sorts after e is z. A search by halves
  // would look at c and then d, and would put e at the end.
  Add(appended, "e", TVI_SORT);
  EXPECT_EQ(labels(appended), "A,b,c,e,z,d,");

  HTREEITEM renamed = Add(TVI_ROOT, "renamed");
  HTREEITEM b = nullptr;
  for (const char* t : {"a", "b", "c", "d"}) {
    HTREEITEM i = Add(renamed, t, TVI_SORT);
    if (std::string(t) == "b") b = i;
  }
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = b;
  it.pszText = (LPSTR) "x";
  // The new label leaves a, x, c, d without moving the item. The sorted insert of e must therefore
  // stop in front of x and cannot rely on the order that the earlier sorted inserts had kept.
  ASSERT_TRUE(SendMessageA(tree_, TVM_SETITEMA, 0, (LPARAM)&it));
  Add(renamed, "e", TVI_SORT);
  EXPECT_EQ(labels(renamed), "a,e,x,c,d,");
  // Sorting puts them back in order, and sorted inserts halve again.
  SendMessageA(tree_, TVM_SORTCHILDREN, 0, (LPARAM)renamed);
  // The sort gave a, c, d, e, x, so b belongs in second place.
  Add(renamed, "b", TVI_SORT);
  EXPECT_EQ(labels(renamed), "a,b,c,d,e,x,");
}

// Stepping through siblings remembers where each item stood; inserts, deletes and sorts
// before it move it, and the steps must still give the order as it now is, both ways.
TEST_F(TreeTest, SiblingStepsFollowInsertsDeletesAndSorts) {
  HTREEITEM parent = Add(TVI_ROOT, "p");
  // Walks to the last child and then back again. Each label met on the way back goes in front, so
  // the two strings agree only if both directions see the same order.
  auto walk = [&]() {
    std::string forward, back;
    HTREEITEM last = nullptr;
    for (HTREEITEM c = Next(parent, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) forward += Label(last = c);
    for (HTREEITEM c = last; c; c = Next(c, TVGN_PREVIOUS)) back.insert(0, Label(c));
    EXPECT_EQ(back, forward);
    return forward;
  };
  HTREEITEM c = Add(parent, "c"), d = Add(parent, "d");
  EXPECT_EQ(walk(), "cd");
  Add(parent, "a", TVI_FIRST);
  // c and d already have remembered places from the first walk. The inserts of a and b in front
  // push c from place 0 to 2.
  HTREEITEM b = Add(parent, "b", TVI_SORT);
  EXPECT_EQ(walk(), "abcd");
  EXPECT_EQ(Next(c, TVGN_NEXT), d);
  // The first child is a, looked up before the delete is sent. With b gone as well, c is back at
  // the front, which the two steps below test without a fresh walk.
  SendMessageA(tree_, TVM_DELETEITEM, 0, (LPARAM)Next(parent, TVGN_CHILD));
  SendMessageA(tree_, TVM_DELETEITEM, 0, (LPARAM)b);
  EXPECT_EQ(Next(d, TVGN_PREVIOUS), c);
  EXPECT_EQ(Next(c, TVGN_PREVIOUS), nullptr);
  // Each one goes in front of the last, so z, y, x ends up as x, y, z ahead of c and d.
  for (const char* t : {"z", "y", "x"}) Add(parent, t, TVI_FIRST);
  EXPECT_EQ(walk(), "xyzcd");
  SendMessageA(tree_, TVM_SORTCHILDREN, 0, (LPARAM)parent);
  // Steps from d straight after the sort, before any walk could renew its place: it was at 4 in
  // xyzcd and is at 1 in cdxyz.
  EXPECT_EQ(Label(Next(d, TVGN_NEXT)), "x");
  EXPECT_EQ(walk(), "cdxyz");
  EXPECT_EQ(Next(c, TVGN_PREVIOUS), nullptr);
}

// The platform's whole-tree requests: many inserts land where one-by-one inserts would, and
// one walk reports every item below one in display order with what TVM_GETITEM would give.
TEST_F(TreeTest, BatchInsertsAndTheWalkMatchTheItemByItemRequests) {
  auto labels = [&](HTREEITEM parent) {
    std::string out;
    for (HTREEITEM c = Next(parent, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) out += Label(c) + ",";
    return out;
  };
  HTREEITEM one = Add(TVI_ROOT, "one"), many = Add(TVI_ROOT, "many");
  // Both parents begin with the same child, so that equal requests must lead to equal lists.
  for (HTREEITEM p : {one, many}) Add(p, "m");
  // Sorted inserts among sorted siblings, one at the end that leaves them unsorted, then
  // sorted inserts that must walk; an unknown parent fails alone.
  struct Ins {
    const char* text;
    HTREEITEM after;
    bool badParent;
  } script[] = {{"c", TVI_SORT, false}, {"A", TVI_SORT, false}, {"b", TVI_LAST, false},
                {"x", TVI_SORT, true},  {"a", TVI_SORT, false}, {"z", TVI_SORT, false}};
  std::vector<TVINSERTSTRUCTA> batch;
  for (const Ins& i : script) {
    TVINSERTSTRUCTA ins{};
    // The number is no item's handle. Its entry must fail without stopping those that follow.
    ins.hParent = i.badParent ? (HTREEITEM)(ULONG_PTR)0x7777 : many;
    ins.hInsertAfter = i.after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_STATE;
    ins.item.pszText = (LPSTR)i.text;
    // The label's first character serves as lParam, so the walk below has different values to
    // compare from item to item.
    ins.item.lParam = (LPARAM)i.text[0];
    ins.item.iImage = 3;
    ins.item.state = ins.item.stateMask = TVIS_BOLD;
    batch.push_back(ins);
    // The same insert goes to the other parent one at a time, giving the order that the batch has
    // to match.
    if (!i.badParent) Add(one, i.text, i.after);
  }
  std::vector<HTREEITEM> inserted(batch.size());
  TVKRINSERT request{batch.data(), inserted.data(), (UINT)batch.size()};
  // Clears the update region that the single inserts left behind, so an update found after the
  // batch was caused by the batch.
  ValidateRect(tree_, nullptr);
  // The answer counts the successful inserts, 5 of 6. The handles come back at their entries'
  // places, with null for the one that failed.
  EXPECT_EQ(SendMessageA(tree_, TVM_KR_INSERTITEMS, 0, (LPARAM)&request), 5);
  EXPECT_TRUE(GetUpdateRect(tree_, nullptr, FALSE));
  EXPECT_EQ(inserted[3], nullptr);
  EXPECT_EQ(labels(many), labels(one));
  // From m, the sorted c and A give A, c, m, and b at the end breaks the order. Then a stops in
  // front of c, the first sibling sorting after it, and z finds none and goes last.
  EXPECT_EQ(labels(many), "A,a,c,m,b,z,");

  // inserted[0] is c. A grandchild gives the walk a second level, and makes 7 items in all below
  // many.
  Add(inserted[0], "under c");
  std::vector<TVKRITEM> items(16);
  TVKRITEMS into{items.data(), (UINT)items.size()};
  ASSERT_EQ(SendMessageA(tree_, TVM_KR_GETITEMS, (WPARAM)many, (LPARAM)&into), 7);
  std::string walked;
  for (int k = 0; k < 7; ++k) {
    const TVKRITEM& it = items[(size_t)k];
    // Writes label, depth and a "+" for items with children. Depth counts from the item asked
    // about, so its direct children are at 0.
    walked += Label(it.hItem) + ":" + std::to_string(it.depth) + (it.cChildren ? "+" : "") + ",";
    EXPECT_EQ(it.hParent, Next(it.hItem, TVGN_PARENT));
    TVITEMA want{};
    want.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_STATE;
    want.hItem = it.hItem;
    SendMessageA(tree_, TVM_GETITEMA, 0, (LPARAM)&want);
    EXPECT_EQ(it.lParam, want.lParam);
    EXPECT_EQ(it.iImage, want.iImage);
    EXPECT_EQ(it.state & 0xFFFF, want.state);
  }
  EXPECT_EQ(walked, "A:0,a:0,c:0+,under c:1,m:0,b:0,z:0,");
  // The whole tree, into too little room: the count of all, the first ones filled.
  TVKRITEMS two{items.data(), 2};
  // The two roots, 6 items below one and 7 below many make 15. The result being larger than the
  // room given tells a caller that the list was cut short.
  EXPECT_EQ(SendMessageA(tree_, TVM_KR_GETITEMS, 0, (LPARAM)&two), 15);
  EXPECT_EQ(items[0].hItem, one);
  // With no starting item the roots themselves are at depth 0, so the first child of one is at 1.
  EXPECT_EQ(items[0].depth, 0);
  EXPECT_EQ(items[1].depth, 1);
  EXPECT_EQ(SendMessageA(tree_, TVM_KR_GETITEMS, (WPARAM)(ULONG_PTR)0x7777, (LPARAM)&two), 0);
  // The children alone, with their texts as far as the buffer holds them (a callback text
  // is never there).
  TVINSERTSTRUCTA asked{};
  asked.hParent = many;
  asked.hInsertAfter = TVI_LAST;
  asked.item.mask = TVIF_TEXT;
  asked.item.pszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tree_, TVM_INSERTITEMA, 0, (LPARAM)&asked);
  // Exactly enough for six one-letter labels with their terminating zeros, so a text for the
  // seventh item would not fit.
  char texts[12];
  TVKRITEMS children{items.data(), (UINT)items.size(), TVKRI_CHILDREN, texts, sizeof texts};
  // TVKRI_CHILDREN leaves out the grandchild under c, so the 7 are the six children from before
  // and the callback item.
  ASSERT_EQ(SendMessageA(tree_, TVM_KR_GETITEMS, (WPARAM)many, (LPARAM)&children), 7);
  std::string shown;
  for (int k = 0; k < 7; ++k) {
    const TVKRITEM& it = items[(size_t)k];
    EXPECT_EQ(it.depth, 0);
    // A negative offset means that the item has no text in the buffer; otherwise the text starts
    // that many bytes in.
    shown += it.textOffset < 0 ? std::string("-") : std::string(texts + it.textOffset);
    shown += ",";
  }
  // "A a c m b z" take two bytes each; the callback item has none.
  EXPECT_EQ(shown, "A,a,c,m,b,z,-,");
}

TEST_F(TreeTest, SelectionReportsOldAndNewItems) {
  HTREEITEM a = Add(TVI_ROOT, "a");
  HTREEITEM a1 = Add(a, "a1");
  HTREEITEM b = Add(TVI_ROOT, "b");
  EXPECT_TRUE(SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a1));  // expands a to show it
  EXPECT_EQ(SendMessageA(tree_, TVM_GETITEMSTATE, (WPARAM)a, TVIS_EXPANDED), TVIS_EXPANDED);
  // Drops the notes from the first selection and from the expansion it caused, leaving just the
  // pair for the move from a1 to b.
  g_sel.clear();
  EXPECT_TRUE(SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b));
  ASSERT_EQ(g_sel.size(), 2u);
  EXPECT_EQ(g_sel[0].code, (UINT)TVN_SELCHANGINGA);
  EXPECT_EQ(g_sel[1].code, (UINT)TVN_SELCHANGEDA);
  EXPECT_EQ(g_sel[1].oldItem, a1);
  EXPECT_EQ(g_sel[1].newItem, b);
  EXPECT_EQ(Next(nullptr, TVGN_CARET), b);
  g_refuse = 1;
  // A refused change makes the message return FALSE, and the caret stays where it was.
  EXPECT_FALSE(SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a));
  EXPECT_EQ(Next(nullptr, TVGN_CARET), b);

  // Keyboard: Up goes to the previous visible item, by keyboard.
  g_refuse = 0;
  g_sel.clear();
  // The keyboard test needs the focus on the tree, since the key goes to the focused window.
  SetFocus(tree_);
  Pump();
  ti::PressKey(VK_UP);
  Pump();
  // a is still expanded, so the visible order is a, a1, b and Up from b reaches a1, not a.
  EXPECT_EQ(Next(nullptr, TVGN_CARET), a1);
  ASSERT_FALSE(g_sel.empty());
  EXPECT_EQ(g_sel.back().action, (UINT)TVC_BYKEYBOARD);
  // Collapsing the parent moves the caret onto it; a click on a label selects by mouse.
  SendMessageA(tree_, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)a);
  // a1 is hidden now, and the caret may not stay on an item that cannot be seen.
  EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
  RECT r{};
  memcpy(&r, &b, sizeof b);  // the item goes in the rectangle
  ASSERT_TRUE(SendMessageA(tree_, TVM_GETITEMRECT, TRUE, (LPARAM)&r));
  TVHITTESTINFO hi{};
  hi.pt = POINT{r.left + 3, r.top + 3};
  EXPECT_EQ((HTREEITEM)SendMessageA(tree_, TVM_HITTEST, 0, (LPARAM)&hi), b);
  EXPECT_TRUE(hi.flags & TVHT_ONITEMLABEL);
  // The hit test took this point in client coordinates, while the click needs it on the screen,
  // hence ClientPoint.
  ti::Click(ti::ClientPoint(tree_, r.left + 3, r.top + 3));
  Pump();
  EXPECT_EQ(Next(nullptr, TVGN_CARET), b);
  EXPECT_EQ(g_sel.back().action, (UINT)TVC_BYMOUSE);
}

}  // namespace

namespace {

// One label edit notification. hasText keeps a null text pointer, sent when an edit is cancelled,
// apart from a text that is merely empty.
struct LabelNote {
  UINT code;
  HTREEITEM item;
  bool hasText;
  std::string text;
};
std::vector<LabelNote> g_labels;
// The two answers work in opposite senses: TRUE at the beginning forbids the edit, TRUE at the end
// accepts the new text.
LRESULT g_beginAnswer = 0, g_endAnswer = TRUE;

// Copies the text into the note at once, because the control's pointer is meant only for the
// duration of the notification.
LRESULT CALLBACK LabelParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY) {
    auto* di = (NMTVDISPINFOA*)l;
    if (di->hdr.code == TVN_BEGINLABELEDITA || di->hdr.code == TVN_ENDLABELEDITA) {
      g_labels.push_back({di->hdr.code, di->item.hItem, di->item.pszText != nullptr,
                          di->item.pszText ? di->item.pszText : ""});
      return di->hdr.code == TVN_BEGINLABELEDITA ? g_beginAnswer : g_endAnswer;
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// Holds a tree with editable labels and two root items. The separate edit box exists so that a
// test can move the focus out of the tree.
class TreeLabelTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)LabelParent);
    g_labels.clear();
    g_beginAnswer = 0;
    g_endAnswer = TRUE;
    tree_ = Make("SysTreeView32", "", TVS_EDITLABELS | TVS_LINESATROOT, 91, 10, 10, 200, 200);
    other_ = Make("Edit", "", 0, 92, 250, 10, 100, 24);
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = (LPSTR) "\xd7\xd4\xd1\xa1";  // 自选
    item_ = (HTREEITEM)SendMessageA(tree_, TVM_INSERTITEMA, 0, (LPARAM)&ins);
    ins.item.pszText = (LPSTR) "other";
    second_ = (HTREEITEM)SendMessageA(tree_, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  }
  void TearDown() override {
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    CtlTest::TearDown();
  }
  std::string Label(HTREEITEM i) {
    char buf[64] = {0};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = i;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(tree_, TVM_GETITEMA, 0, (LPARAM)&it);
    return buf;
  }
  // The edit box of the label being edited, or null when there is none.
  HWND EditControl() { return (HWND)SendMessageA(tree_, TVM_GETEDITCONTROL, 0, 0); }
  HWND tree_ = nullptr, other_ = nullptr;
  HTREEITEM item_ = nullptr, second_ = nullptr;
};

// Runs the same edit six times and ends it differently, checking the label, the windows and the
// notifications after each.
TEST_F(TreeLabelTest, EditEndsAcceptedRefusedOrCancelled) {
  enum End { Enter, Escape, FocusAway, EndNowCancel, EndNowKeep };
  struct Case {
    const char* what;
    End end;
    LRESULT parentSays;
    bool textSent;
    const char* label;
  } cases[] = {
      {"enter, accepted", Enter, TRUE, true, "\xd0\xc2\xc3\xfb"},  // 新名
      {"enter, refused", Enter, FALSE, true, "\xd7\xd4\xd1\xa1"},
      {"escape", Escape, TRUE, false, "\xd7\xd4\xd1\xa1"},
      {"focus elsewhere", FocusAway, TRUE, true, "\xd0\xc2\xc3\xfb"},
      {"ended now, cancelled", EndNowCancel, TRUE, false, "\xd7\xd4\xd1\xa1"},
      {"ended now, kept", EndNowKeep, TRUE, true, "\xd0\xc2\xc3\xfb"},
  };
  for (const Case& c : cases) {
    // An accepted edit leaves the new name on the item, so each row starts by restoring the old
    // one. g_labels is emptied too, since the row expects exactly two notes.
    TVITEMA reset{};
    reset.mask = TVIF_TEXT;
    reset.hItem = item_;
    reset.pszText = (LPSTR) "\xd7\xd4\xd1\xa1";
    SendMessageA(tree_, TVM_SETITEMA, 0, (LPARAM)&reset);
    g_labels.clear();
    g_endAnswer = c.parentSays;
    // The parent is asked during this call. The edit box comes back focused and with the old label
    // selected, so typing needs no further preparation.
    HWND edit = (HWND)SendMessageA(tree_, TVM_EDITLABELA, 0, (LPARAM)item_);
    ASSERT_TRUE(edit) << c.what;
    EXPECT_EQ(EditControl(), edit) << c.what;
    EXPECT_EQ(GetFocus(), edit) << c.what;
    EXPECT_EQ(Text(edit), "\xd7\xd4\xd1\xa1") << c.what;
    ti::Type("\xd0\xc2\xc3\xfb");  // replaces the selected old label
    Pump();
    switch (c.end) {
      case Enter: ti::PressKey(VK_RETURN); break;
      case Escape: ti::PressKey(VK_ESCAPE); break;
      // Moving the focus elsewhere counts as finishing the edit, so the typed text is offered to
      // the parent just as with Enter.
      case FocusAway: SetFocus(other_); break;
      // wParam TRUE throws the typed text away, FALSE keeps it if the parent agrees.
      case EndNowCancel: EXPECT_TRUE(SendMessageA(tree_, TVM_ENDEDITLABELNOW, TRUE, 0)); break;
      case EndNowKeep: EXPECT_TRUE(SendMessageA(tree_, TVM_ENDEDITLABELNOW, FALSE, 0)); break;
    }
    Pump();
    EXPECT_EQ(Label(item_), c.label) << c.what;
    EXPECT_FALSE(EditControl()) << c.what;
    EXPECT_FALSE(IsWindow(edit)) << c.what;
    // One beginning and one end. Closing the edit box also takes its focus away, and that must not
    // report a second end.
    ASSERT_EQ(g_labels.size(), 2u) << c.what;
    EXPECT_EQ(g_labels[0].code, TVN_BEGINLABELEDITA);
    EXPECT_EQ(g_labels[0].text, "\xd7\xd4\xd1\xa1");
    EXPECT_EQ(g_labels[1].code, TVN_ENDLABELEDITA);
    EXPECT_EQ(g_labels[1].item, item_);
    // A refused edit still sends its text, as the parent needs it to decide; a cancelled one sends
    // a null pointer.
    EXPECT_EQ(g_labels[1].hasText, c.textSent) << c.what;
    if (c.textSent) {
      EXPECT_EQ(g_labels[1].text, "\xd0\xc2\xc3\xfb") << c.what;
    }
  }
  EXPECT_FALSE(SendMessageA(tree_, TVM_ENDEDITLABELNOW, FALSE, 0));  // nothing being edited

  // The parent may refuse to let a label be edited at all.
  g_labels.clear();
  g_beginAnswer = TRUE;
  EXPECT_FALSE(SendMessageA(tree_, TVM_EDITLABELA, 0, (LPARAM)item_));
  EXPECT_FALSE(EditControl());
  // Only the beginning was reported: an edit that never started has no end.
  EXPECT_EQ(g_labels.size(), 1u);
}

// Walks the clock by hand through the wait between a click on the selected item and the edit box,
// then shows that a double click ends that wait.
TEST_F(TreeLabelTest, SecondClickEditsUnlessADoubleClickFollows) {
  RECT r;
  memcpy(&r, &item_, sizeof item_);
  ASSERT_TRUE(SendMessageA(tree_, TVM_GETITEMRECT, TRUE, (LPARAM)&r));
  POINT at = ti::ClientPoint(tree_, r.left + 4, (r.top + r.bottom) / 2);
  ti::Click(at);  // selects and focuses
  Pump();
  // Long enough for a waiting edit to open. None does, since the first click only selected the
  // item.
  clock_.Advance(1000);
  Pump();
  EXPECT_FALSE(EditControl());
  ti::Click(at);
  Pump();
  EXPECT_FALSE(EditControl());  // not before the double-click time has passed
  // One millisecond past the double-click time, when the second click can no longer become half of
  // a double click.
  clock_.Advance(GetDoubleClickTime() + 1);
  Pump();
  ASSERT_TRUE(EditControl());
  ti::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(EditControl());

  clock_.Advance(1000);
  ti::DoubleClick(at);
  Pump();
  // The same wait as before, so an edit left pending by the first half of the double click would
  // show up here.
  clock_.Advance(GetDoubleClickTime() + 1);
  Pump();
  EXPECT_FALSE(EditControl());
}

// Deletes the item while its edit box is open. The box must go with it, and the parent still hears
// an end, without text, to match the beginning.
TEST_F(TreeLabelTest, DeletingTheEditedItemCancelsTheEdit) {
  HWND edit = (HWND)SendMessageA(tree_, TVM_EDITLABELA, 0, (LPARAM)second_);
  ASSERT_TRUE(edit);
  EXPECT_TRUE(SendMessageA(tree_, TVM_DELETEITEM, 0, (LPARAM)second_));
  Pump();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_FALSE(EditControl());
  ASSERT_EQ(g_labels.size(), 2u);
  EXPECT_FALSE(g_labels[1].hasText);
  // The other item keeps its label, so the cancelled edit was not written to the wrong one.
  EXPECT_EQ(Label(item_), "\xd7\xd4\xd1\xa1");
}

}  // namespace
