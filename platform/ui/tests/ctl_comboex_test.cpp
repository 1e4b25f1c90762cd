// The extended combo box: items with pictures, its field's picture beside the edit, the
// combo box messages through to its combo, the combo's notifications under its own id.
#include <string>

#include "ctl_look_support.h"
#include "ctl_test_support.h"
#include "win/commctrl_comboex.h"
#include "win/imagelist.h"

using namespace ctltest;

namespace {

// Two 16-pixel pictures: red and blue.
HIMAGELIST TwoPictures() {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR24, 2, 1);
  for (COLORREF c : {RGB(255, 0, 0), RGB(0, 0, 255)}) {
    HBITMAP bmp = looktest::SolidPicture(c);
    ImageList_Add(il, bmp, nullptr);
    DeleteObject(bmp);
  }
  return il;
}

COMBOBOXEXITEMA Item(INT_PTR at, const char* text, int image, int selImage, int indent, LPARAM value) {
  COMBOBOXEXITEMA it{};
  it.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
  it.iItem = at;
  it.pszText = const_cast<char*>(text);
  it.iImage = image;
  it.iSelectedImage = selImage;
  it.iIndent = indent;
  it.lParam = value;
  return it;
}

struct Read {
  std::string text;
  int image, selImage, indent;
  LPARAM value;
};

Read Get(HWND ex, INT_PTR i) {
  char buf[64] = {0};
  COMBOBOXEXITEMA it{};
  it.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
  it.iItem = i;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  EXPECT_TRUE(SendMessageA(ex, CBEM_GETITEMA, 0, (LPARAM)&it)) << "item " << i;
  return {buf, it.iImage, it.iSelectedImage, it.iIndent, it.lParam};
}

}  // namespace

using ComboExTest = CtlTest;

TEST_F(ComboExTest, ItemsKeepTheirPicturesInOrderAndTheFieldIsItemMinusOne) {
  HWND ex = Make(WC_COMBOBOXEXA, "", CBS_DROPDOWN, 70, 10, 10, 220, 150);
  ASSERT_TRUE(ex);
  auto a = Item(-1, "600000", 0, 1, 0, 11), b = Item(-1, "000001", 1, 0, 2, 22), first = Item(0, "首页", 1, 1, 1, 33);
  EXPECT_EQ(SendMessageA(ex, CBEM_INSERTITEMA, 0, (LPARAM)&a), 0);
  EXPECT_EQ(SendMessageA(ex, CBEM_INSERTITEMA, 0, (LPARAM)&b), 1);
  EXPECT_EQ(SendMessageA(ex, CBEM_INSERTITEMA, 0, (LPARAM)&first), 0);
  EXPECT_EQ(SendMessageA(ex, CB_ADDSTRING, 0, (LPARAM)"plain"), 3);  // the combo way: an item without extras
  ASSERT_EQ(SendMessageA(ex, CB_GETCOUNT, 0, 0), 4);
  struct Row {
    INT_PTR i;
    Read want;
  } rows[] = {{0, {"首页", 1, 1, 1, 33}}, {1, {"600000", 0, 1, 0, 11}}, {2, {"000001", 1, 0, 2, 22}}, {3, {"plain", 0, 0, 0, 0}}};
  for (const Row& r : rows) {
    Read got = Get(ex, r.i);
    EXPECT_EQ(got.text, r.want.text) << r.i;
    EXPECT_EQ(got.image, r.want.image) << r.i;
    EXPECT_EQ(got.selImage, r.want.selImage) << r.i;
    EXPECT_EQ(got.indent, r.want.indent) << r.i;
    EXPECT_EQ(got.value, r.want.value) << r.i;
  }
  // A changed text keeps the item's place, picture and the selection on it.
  SendMessageA(ex, CB_SETCURSEL, 1, 0);
  COMBOBOXEXITEMA rename{};
  rename.mask = CBEIF_TEXT;
  rename.iItem = 1;
  rename.pszText = const_cast<char*>("600001");
  EXPECT_TRUE(SendMessageA(ex, CBEM_SETITEMA, 0, (LPARAM)&rename));
  EXPECT_EQ(Get(ex, 1).text, "600001");
  EXPECT_EQ(Get(ex, 1).value, 11);
  EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 1);
  // Deleting keeps the extras of the others beside their texts.
  SendMessageA(ex, CBEM_DELETEITEM, 0, 0);
  EXPECT_EQ(Get(ex, 0).text, "600001");
  EXPECT_EQ(Get(ex, 1).indent, 2);
  EXPECT_EQ(SendMessageA(ex, CBEM_DELETEITEM, 9, 0), CB_ERR);
  COMBOBOXEXITEMA past{};
  past.iItem = 3;
  EXPECT_FALSE(SendMessageA(ex, CBEM_GETITEMA, 0, (LPARAM)&past));

  // The field: its text is the edit's, its picture its own.
  COMBOBOXEXITEMA field{};
  field.mask = CBEIF_TEXT | CBEIF_IMAGE;
  field.iItem = -1;
  field.pszText = const_cast<char*>("http://info.example/a.htm");
  field.iImage = 1;
  EXPECT_TRUE(SendMessageA(ex, CBEM_SETITEMA, 0, (LPARAM)&field));
  EXPECT_EQ(Text(ex), "http://info.example/a.htm");
  EXPECT_EQ(Get(ex, -1).image, 1);
  EXPECT_EQ(Get(ex, -1).text, "http://info.example/a.htm");
  SendMessageA(ex, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(ex, CB_GETCOUNT, 0, 0), 0);
  COMBOBOXEXITEMA gone{};
  gone.iItem = 0;
  EXPECT_FALSE(SendMessageA(ex, CBEM_GETITEMA, 0, (LPARAM)&gone));
}

TEST_F(ComboExTest, TheEditIsTheComboChildRightOfThePictureAndItsTypingIsTheBoxNotice) {
  HWND ex = Make(WC_COMBOBOXEXA, "", CBS_DROPDOWN | CBS_AUTOHSCROLL, 71, 10, 10, 260, 150);
  HWND combo = (HWND)SendMessageA(ex, CBEM_GETCOMBOCONTROL, 0, 0);
  HWND edit = (HWND)SendMessageA(ex, CBEM_GETEDITCONTROL, 0, 0);
  ASSERT_TRUE(combo && edit);
  EXPECT_EQ(GetParent(combo), ex);
  EXPECT_EQ(GetParent(edit), combo);
  RECT er0;
  GetWindowRect(edit, &er0);
  MapWindowPoints(nullptr, combo, (POINT*)&er0, 2);

  HIMAGELIST il = TwoPictures();
  EXPECT_EQ(SendMessageA(ex, CBEM_SETIMAGELIST, 0, (LPARAM)il), 0);
  EXPECT_EQ((HIMAGELIST)SendMessageA(ex, CBEM_GETIMAGELIST, 0, 0), il);
  RECT er;
  GetWindowRect(edit, &er);
  MapWindowPoints(nullptr, combo, (POINT*)&er, 2);
  EXPECT_GE(er.left, er0.left + 16);  // the picture's room

  // Stretched on a tool bar's slot, the edit goes to the button.
  SetWindowPos(ex, nullptr, 0, 0, 400, 22, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  RECT cr, er2;
  GetClientRect(combo, &cr);
  EXPECT_EQ(cr.right, 400);
  GetWindowRect(edit, &er2);
  MapWindowPoints(nullptr, combo, (POINT*)&er2, 2);
  EXPECT_EQ(er2.left, er.left);
  EXPECT_GT(er2.right, 400 - 40);

  // The field shows its picture left of the edit.
  COMBOBOXEXITEMA field{};
  field.mask = CBEIF_IMAGE;
  field.iItem = -1;
  field.iImage = 1;
  SendMessageA(ex, CBEM_SETITEMA, 0, (LPARAM)&field);
  UpdateWindow(ex);
  UpdateWindow(combo);
  Pump();
  EXPECT_GT(looktest::Count(combo, RECT{2, 2, er.left, er.bottom}, RGB(0, 0, 255)), 100);
  looktest::Capture(ex, "comboex_address");

  // No limit: a long address fits; what the user types is the box's notice under its id.
  SendMessageA(ex, CB_LIMITTEXT, 0, 0);
  const std::string longText(40000, 'a');
  SetWindowTextA(ex, longText.c_str());
  EXPECT_EQ(GetWindowTextLengthA(ex), 40000);
  EXPECT_FALSE(SendMessageA(ex, CBEM_HASEDITCHANGED, 0, 0));
  SetWindowTextA(ex, "");
  Notes().clear();
  SendMessageA(edit, WM_CHAR, 'w', 0);
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 71, CBN_EDITUPDATE}, {WM_COMMAND, 0, 71, CBN_EDITCHANGE}}));
  EXPECT_TRUE(SendMessageA(ex, CBEM_HASEDITCHANGED, 0, 0));
  EXPECT_EQ(Text(ex), "w");
  DestroyWindow(ex);
  ImageList_Destroy(il);
}

TEST_F(ComboExTest, TheDroppedListDrawsEachItemsPictureAndTheSelectedOnesOther) {
  HWND ex = Make(WC_COMBOBOXEXA, "", CBS_DROPDOWNLIST, 72, 10, 10, 200, 150);
  HIMAGELIST il = TwoPictures();
  SendMessageA(ex, CBEM_SETIMAGELIST, 0, (LPARAM)il);
  auto a = Item(-1, "red", 0, 1, 0, 0), b = Item(-1, "blue", 1, 1, 0, 0);
  SendMessageA(ex, CBEM_INSERTITEMA, 0, (LPARAM)&a);
  SendMessageA(ex, CBEM_INSERTITEMA, 0, (LPARAM)&b);
  HWND combo = (HWND)SendMessageA(ex, CBEM_GETCOMBOCONTROL, 0, 0);
  EXPECT_FALSE(SendMessageA(ex, CBEM_GETEDITCONTROL, 0, 0));
  EXPECT_GE(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 18);
  SendMessageA(ex, CB_SETCURSEL, 0, 0);
  InvalidateRect(combo, nullptr, TRUE);
  UpdateWindow(combo);
  Pump();
  // The field, without an edit, is drawn as the selected item: its picture and its text.
  EXPECT_GT(looktest::Count(combo, RECT{2, 2, 30, 18}, RGB(255, 0, 0)), 100);
  SendMessageA(ex, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  HWND list = nullptr;
  for (HWND w = FindWindowExA(nullptr, nullptr, "ComboLBox", nullptr); w; w = FindWindowExA(nullptr, w, "ComboLBox", nullptr))
    if (IsWindowVisible(w)) list = w;
  ASSERT_TRUE(list);
  UpdateWindow(list);
  Pump();
  const int ih = (int)SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
  // Row 0 selected shows its selected picture (blue); row 1 its own (blue too), red nowhere.
  EXPECT_GT(looktest::Count(list, RECT{0, 0, 24, ih}, RGB(0, 0, 255)), 100);
  EXPECT_EQ(looktest::Count(list, RECT{0, 0, 24, 2 * ih}, RGB(255, 0, 0)), 0);
  looktest::Capture(list, "comboex_list");
  SendMessageA(ex, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(ex);
  ImageList_Destroy(il);
}
