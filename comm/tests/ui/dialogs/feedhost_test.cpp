// The server entry dialog: what OK accepts, what it refuses and where the focus goes,
// and the section names it works out.
#include <gtest/gtest.h>

#include "dialogs/DlgAddFeedhost.h"
#include "dialogs_support.h"
#include "kr/ui_testinput.h"

namespace {

namespace ti = kr::ui::testinput;
using dlgtest::BoxTexts;
using dlgtest::ItemText;

// The inherited SetUp gives each test a profile file of its own, deleted beforehand, so a name
// counts as taken only when the test itself has put its section there.
class Feedhost : public dlgtest::ProfileTest {};

// Each row opens a new dialog, types three fields and presses OK, while the profile stays the same
// for the whole table. The name x is accepted three times over as 行情-x, so pressing OK must not
// itself store the section; if it did, the later rows would be refused as duplicates.
TEST_F(Feedhost, EntriesAcceptedAndRefused) {
  // Makes the library's module state current until the test's scope ends, so that MFC looks up the
  // dialog template through the resource handle the fixture set. It has to come before the dialogs
  // are built and run.
  AFX_MANAGE_STATE(CommModuleState());
  // Sections already in the profile; a case takes them when it says so.
  PutProfile("[行情-Alpha]\r\n行情-Alpha=AAAA\r\n[期货-Beta]\r\n期货-Beta=AAAA\r\n[行情-丄]\r\n行情-丄=AAAA\r\n");
  struct Case {
    const char* what;
    int mode;
    // Decides what stands before the hyphen, and so which sections a name can clash with: with
    // 行情-Alpha stored, alpha is taken for type 1 but free for type 2, which looks for 期货-alpha.
    char type;
    // Empty for a new entry. In a change it is the name the entry already has, which the duplicate
    // check must pass over: Alpha may become ALPHA although 行情-Alpha is stored.
    const char* oldName;
    const char* name;
    const char* address;
    const char* port;
    const char* box;      // null: accepted
    int focus;            // the control the refusal focuses
    const char* section;  // accepted: the name that comes back
    int portOut;
  };
  // The two sides of the length limit. The table keeps only their c_str() pointers, so both
  // strings must be declared before it and outlive the loop.
  const std::string tooLong(128, 'a'), longest(127, 'a');
  const Case cases[] = {
      {"a quote server", 1, 1, "", "主站", "10.0.0.1", "7709", nullptr, 0, "行情-主站", 7709},
      {"a futures server", 1, 2, "", "主站", "quote.example", "80", nullptr, 0, "期货-主站", 80},
      {"an unknown type: no kind before the hyphen", 1, 9, "", "主站", "10.0.0.1", "1", nullptr, 0, "-主站", 1},
      {"port: digits only", 1, 1, "", "x", "10.0.0.1", "12ab", "请输入端口!", 1069, nullptr, 0},
      {"port: a minus is no port", 1, 1, "", "x", "10.0.0.1", "-1", "请输入端口!", 1069, nullptr, 0},
      {"port: no hexadecimal", 1, 1, "", "x", "10.0.0.1", "0x1F", "请输入端口!", 1069, nullptr, 0},
      {"port: no sign", 1, 1, "", "x", "10.0.0.1", "+80", "请输入端口!", 1069, nullptr, 0},
      {"port: blanks around the digits", 1, 1, "", "x", "10.0.0.1", " 80 ", nullptr, 0, "行情-x", 80},
      {"port: the highest", 1, 1, "", "x", "10.0.0.1", "65535", nullptr, 0, "行情-x", 65535},
      {"port: one past", 1, 1, "", "x", "10.0.0.1", "65536", "请输入端口!", 1069, nullptr, 0},
      // Names the profile could not read back as a section and a key.
      {"name with brackets, equals and semicolon", 1, 1, "", "a]b=c;d", "10.0.0.1", "7709",
       "名称中不能含有[、]、=、;或控制字符!", 1036, nullptr, 0},
      {"name with an opening bracket", 1, 1, "", "a[b", "10.0.0.1", "7709", "名称中不能含有[、]、=、;或控制字符!",
       1036, nullptr, 0},
      {"name with a tab", 1, 1, "", "a\tb", "10.0.0.1", "7709", "名称中不能含有[、]、=、;或控制字符!", 1036,
       nullptr, 0},
      {"a double-byte name whose trail bytes look like brackets", 1, 1, "", "\x81\x5B\x81\x5D", "10.0.0.1", "7709",
       nullptr, 0, "行情-\x81\x5B\x81\x5D", 7709},
      {"an address the site record cannot hold", 1, 1, "", "x", tooLong.c_str(), "7709",
       "地址太长,最多127个字符!", 1068, nullptr, 0},
      {"the longest address it holds", 1, 1, "", "x", longest.c_str(), "7709", nullptr, 0, "行情-x",
       7709},
      {"blanks around name and address are dropped", 1, 1, "", "  备用 ", " 10.0.0.2 ", "7709", nullptr, 0,
       "行情-备用", 7709},
      {"port 0", 1, 1, "", "x", "10.0.0.1", "0", "请输入端口!", 1069, nullptr, 0},
      {"empty port", 1, 1, "", "x", "10.0.0.1", "", "请输入端口!", 1069, nullptr, 0},
      {"port beginning with a letter", 1, 1, "", "x", "10.0.0.1", "a12", "请输入端口!", 1069, nullptr, 0},
      {"port past 16 bits", 1, 1, "", "x", "10.0.0.1", "70000", "请输入端口!", 1069, nullptr, 0},
      {"the port is checked before the name", 1, 1, "", "", "", "0", "请输入端口!", 1069, nullptr, 0},
      {"empty name", 1, 1, "", "", "10.0.0.1", "7709", "请输入名称!", 1036, nullptr, 0},
      {"a name of blanks", 1, 1, "", "   ", "10.0.0.1", "7709", "请输入名称!", 1036, nullptr, 0},
      {"empty address", 1, 1, "", "x", "", "7709", "请输入地址!", 1068, nullptr, 0},
      {"taken in another letter case", 1, 1, "", "alpha", "10.0.0.1", "7709", "名称已经存在!", 1036, nullptr, 0},
      {"taken by another kind's section", 1, 2, "", "BETA", "10.0.0.1", "7709", "名称已经存在!", 1036, nullptr, 0},
      {"the same name under another kind is free", 1, 2, "", "alpha", "10.0.0.1", "7709", nullptr, 0, "期货-alpha",
       7709},
      {"a change keeping its own name", 3, 1, "Alpha", "ALPHA", "10.0.0.9", "7709", nullptr, 0, "行情-ALPHA", 7709},
      {"a change onto another entry's name", 3, 2, "Gamma", "beta", "10.0.0.9", "7709", "名称已经存在!", 1036, nullptr,
       0},
      // Case is folded in single-byte letters only: 丄 and 乤 differ in a trail byte that
      // reads as 'A' and 'a'.
      {"double-byte characters are not case-folded", 1, 1, "", "乤", "10.0.0.1", "7709", nullptr, 0, "行情-乤", 7709},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // BoxTexts reads the whole log, so boxes left from an earlier row would spoil the count of
    // exactly one below.
    kr::UiScript::ClearLog();
    CDlgAddFeedhost d(nullptr, c.mode, c.type);
    d.m_strName = c.oldName;
    d.m_strOldName = c.oldName;
    // FocusId gives 0 or a control's id, so a -1 that survives shows that the act never ran.
    int focus = -1;
    bool stayedOpen = false;
    kr::UiScript script;
    // The act runs inside DoModal below and works on this row's locals by reference.
    script.Dialog([&](HWND h) {
      SetDlgItemTextA(h, 1036, c.name);
      SetDlgItemTextA(h, 1068, c.address);
      SetDlgItemTextA(h, 1069, c.port);
      dlgtest::Press(h, IDOK);
      // Ending a modal MFC dialog only marks its loop to stop, and the window is still there when
      // Press returns. IsWindow alone would therefore also be true after an accepted OK;
      // ContinueModal tells the two apart.
      stayedOpen = IsWindow(h) && d.ContinueModal();
      focus = dlgtest::FocusId(h);
      if (stayedOpen) {
        // Compared with the raw input: a name of three blanks is refused as empty, yet the field
        // must still show the three blanks.
        EXPECT_STREQ(ItemText(h, 1036), c.name) << "what was typed is kept";
        EXPECT_STREQ(ItemText(h, 1069), c.port);
      }
    });
    INT_PTR result = d.DoModal();
    std::vector<std::string> boxes = BoxTexts();
    if (c.box) {
      // The act never presses Cancel; a refused dialog is simply still open when the act ends, and
      // it must not come back as IDOK.
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_TRUE(stayedOpen);
      // Fatal on a mismatch, because the next line indexes the first box.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
      EXPECT_EQ(dlgtest::LastBoxCaption(), "提示");
      EXPECT_EQ(focus, c.focus);
    } else {
      EXPECT_EQ(result, IDOK);
      // The streamed boxes[0] is evaluated only when the expectation fails, which is when there is
      // a box to show.
      EXPECT_TRUE(boxes.empty()) << boxes[0];
      // The member goes in as the bare name and comes out as the section name: 主站 with type 1
      // returns as 行情-主站.
      EXPECT_STREQ(d.m_strName, c.section);
      EXPECT_EQ(d.m_nPort, c.portOut);
    }
  }
}

// Nothing is typed here: whatever the opener put into the members has to pass through the
// controls, hidden ones included, and come back after OK.
TEST_F(Feedhost, CarriesTheOpenersHiddenValuesAndCutsLongNames) {
  AFX_MANAGE_STATE(CommModuleState());
  CDlgAddFeedhost d(nullptr, CDlgAddFeedhost::kModeNew, 5);
  d.m_strUserID = "trader";
  d.m_strPassword = "s3cret";
  d.m_bSavePassword = TRUE;
  d.m_cLineType = 5;  // not in the list: the first entry
  d.m_nPort = 8001;
  d.m_strAddress = "hk.example";
  // 33 double-byte characters: the name keeps 32 of them (64 bytes), never half of one.
  CString longName;
  // 33 characters of two bytes make 66 bytes, one character more than the name may keep.
  for (int i = 0; i < 33; ++i) longName += "港";
  d.m_strName = longName;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    HWND password = GetDlgItem(h, 1016);
    EXPECT_TRUE(GetWindowLongA(password, GWL_STYLE) & ES_PASSWORD);
    for (int id : {1083, 1016, 1017, 11036}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, id))) << id;
    EXPECT_EQ(SendDlgItemMessageA(h, 11036, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(h, 11036, CB_GETCURSEL, 0, 0), 0);
    EXPECT_STREQ(ItemText(h, 1069), "8001");
    // CB_SETCURSEL sends the dialog no selection notice, so the 2 expected afterwards can only
    // come from reading the list itself.
    SendDlgItemMessageA(h, 11036, CB_SETCURSEL, 2, 0);
    dlgtest::Press(h, IDOK);
  });
  ASSERT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_cLineType, 2);
  EXPECT_STREQ(d.m_strUserID, "trader");
  EXPECT_STREQ(d.m_strPassword, "s3cret");
  EXPECT_TRUE(d.m_bSavePassword);
  // The limit covers the bare name only. Left counts bytes, so 64 of them are 32 whole characters,
  // and the kind and hyphen are added on top.
  EXPECT_EQ(d.m_strName, "港股-" + longName.Left(64));
}

TEST_F(Feedhost, TypedWithTheKeyboardAndAcceptedWithEnter) {
  AFX_MANAGE_STATE(CommModuleState());
  CDlgAddFeedhost d(nullptr, CDlgAddFeedhost::kModeNew, 1);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(dlgtest::FocusId(h), 1036) << "the name is where typing starts";
    ti::Type("深圳");
    ti::PressKey(VK_TAB);
    // The act holds up the dialog's own loop, so the Tab moves the focus only once the queue is
    // pumped here. The text for the next field must wait for that.
    dlgtest::PumpDialog();
    ti::Type("10.1.2.3");
    ti::PressKey(VK_TAB);
    dlgtest::PumpDialog();
    EXPECT_EQ(dlgtest::FocusId(h), 1069) << "hidden controls are skipped";
    // Tab selected the shown port: typing replaces it.
    ti::Type("7709");
    // Left in the queue on purpose, with no pump after it: the dialog's own loop takes it once the
    // act returns, and the dialog manager turns Enter into the default button.
    ti::PressKey(VK_RETURN);
  });
  ASSERT_EQ(d.DoModal(), IDOK);
  EXPECT_STREQ(d.m_strName, "行情-深圳");
  // Also shows that the first Tab led from the name to the address, since the text was sent to
  // whichever control had the focus.
  EXPECT_STREQ(d.m_strAddress, "10.1.2.3");
  EXPECT_EQ(d.m_nPort, 7709);
}

}  // namespace
