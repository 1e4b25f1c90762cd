// Colour and font schemes: a settings list written as one section and applied back to the
// chart settings, font sizes under the zoom, and the records and lists that must change
// nothing.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <evalcore/expression.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "KqFilePath.h"
#include "PublicData.h"
#include "settings/ControlColors.h"
#include "settings/TemplateFile.h"
#include "settings/lists/KqListBox.h"
#include "settings_support.h"

namespace {

using settings_test::Contents;
using settings_test::Native;
using settings_test::Settings;

// Binary mode writes the bytes as given, with bare \n line ends, so a test can later compare the
// file with the very string it wrote.
void WriteFile(const CString& path, const std::string& text) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out << text;
}

// Reads through the profile API with "" as the default, so a missing key and a key with no text
// both come back as an empty string.
std::string Value(const CString& file, const char* section, const CString& key) {
  char buf[1100] = {};
  ::GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file);
  return buf;
}

// Gives the first match in list order, or null when there is none, so the callers assert before
// use. In type 1 entries m_lKey is the style bit handed to AddStyle; type 2 entries hold their
// value as text in m_strValue.
ZetSettingProperty* FirstOfType(BYTE type) {
  CSettingPropertyArray* all = Settings()->GetSettingProperty();
  for (INT_PTR i = 0; i < all->GetSize(); ++i)
    if (all->GetAt(i)->m_cType == type) return all->GetAt(i);
  return nullptr;
}

CString Key(const CString& name, int index) {
  CString k;
  k.Format("%s-%i", (LPCTSTR)name, index);
  return k;
}

// A settings list in a hidden window, as the pages make it.
struct ListFixture {
  CWnd parent;
  CKqListBox list;
  ListFixture() {
    parent.CreateEx(0, nullptr, "settings", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr);
    list.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 300, 200), &parent,
                1005);
  }
  // The child window goes with its parent here, while both C++ objects still exist; the members
  // are destroyed after this body.
  ~ListFixture() { parent.DestroyWindow(); }
  void Add(BYTE kind, BYTE sub, int index) {
    CKqListBox::ListData row;
    row.nKind = kind;
    row.nSubKind = sub;
    row.nIndex = index;
    list.InsertItem(list.GetCount(), row);
  }
};

class SchemeFiles : public ::testing::Test {
 protected:
  // Both files are removed before the test as well as after it, so a run that was broken off
  // leaves no scheme behind for the next.
  void SetUp() override {
    colours = CKqFilePath::GetPath(4) + "ColorTempl.cfg";
    fonts = CKqFilePath::GetPath(4) + "FontTempl.cfg";
    std::remove(Native(colours).c_str());
    std::remove(Native(fonts).c_str());
    Settings();
  }
  void TearDown() override {
    std::remove(Native(colours).c_str());
    std::remove(Native(fonts).c_str());
  }
  CString colours, fonts;
};

TEST_F(SchemeFiles, ColourListIsOneSectionAppliedBack) {
  CPublicData* pub = Settings();
  ColorProperty* back = pub->GetColorProperty((short)4);
  ZetSettingProperty* flag = FirstOfType(1);
  ZetSettingProperty* value = FirstOfType(2);
  ASSERT_TRUE(back && flag && value);
  // The test edits the settings in place, so the colour record, the value, the style bits and the
  // style name are copied first and put back in the last lines.
  const ColorProperty kept = *back;
  const CString keptValue = value->m_strValue;
  const int64_t keptStyle = pub->GetStyle();
  const CString keptStyleName = pub->GetWindowStyle()->m_strName;
  pub->GetWindowStyle()->m_strName = "经典";

  // 夜色 starts with a key the save must drop, 日光 with one it must not touch.
  WriteFile(colours, "[夜色]\nstale-1=1;1;0;1;0\n\n[日光]\n背景-4=1;4;0;1;255\n");
  back->m_nPenStyle = 2;
  back->m_nWidth = 3;
  back->m_lColor = RGB(10, 20, 30);
  pub->AddStyle(flag->m_lKey);
  value->m_strValue = "7";
  {
    ListFixture f;
    f.Add(CKqListBox::kColour, 0, 4);
    f.Add(CKqListBox::kSetting, 1, flag->m_nID);
    f.Add(CKqListBox::kSetting, 2, value->m_nID);
    f.Add(CKqListBox::kColour, 0, 30000);  // no such colour: nothing written
    SaveColorScheme("夜色", &f.list, 1);
  }
  // The section holds only what the list wrote; the other scheme is untouched.
  EXPECT_EQ(Value(colours, "夜色", "stale-1"), "");
  // The fields are the record kind 1, the colour's number, pen style, width and the colour as a
  // decimal COLORREF: 10 + 20 * 256 + 30 * 65536 gives "1;4;2;3;1971210".
  EXPECT_EQ(Value(colours, "夜色", Key(back->m_strName, 4)), "1;4;2;3;" + std::to_string(RGB(10, 20, 30)));
  // Setting records begin with 8, then come the id, the row's sub kind and the value, which for a
  // switch is 1 or 0.
  EXPECT_EQ(Value(colours, "夜色", Key(flag->m_strName, flag->m_nID)), "8;" + std::to_string(flag->m_nID) + ";1;1");
  EXPECT_EQ(Value(colours, "夜色", Key(value->m_strName, value->m_nID)),
            "8;" + std::to_string(value->m_nID) + ";2;7");
  EXPECT_EQ(Value(colours, "日光", "背景-4"), "1;4;0;1;255");
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  EXPECT_STREQ(colour, "夜色") << "the saved scheme becomes the window style's";

  // Everything changed afterwards comes back from the scheme, the switch both ways.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    // Each pass starts from the opposite of what the scheme says: first the bit is cleared while
    // the record holds 1, then the bit is set and the record rewritten to 0. Neither pass can
    // succeed by leaving the bit alone.
    if (!on) {
      pub->AddStyle(flag->m_lKey);
      ::WritePrivateProfileStringA("夜色", Key(flag->m_strName, flag->m_nID),
                                   ("8;" + std::to_string(flag->m_nID) + ";1;0").c_str(), colours);
    } else {
      pub->RemoveStyle(flag->m_lKey);
    }
    back->m_nPenStyle = 0;
    back->m_nWidth = 1;
    back->m_lColor = 0;
    value->m_strValue = "1";
    EXPECT_EQ(TemplateFile::LoadColorScheme("夜色", "", 1, nullptr), 0);
    EXPECT_EQ(back->m_nPenStyle, 2);
    EXPECT_EQ(back->m_nWidth, 3);
    EXPECT_EQ(back->m_lColor, RGB(10, 20, 30));
    EXPECT_EQ(pub->IsStyle(flag->m_lKey) != 0, on);
    EXPECT_STREQ(value->m_strValue, "7");
  }
  *back = kept;
  value->m_strValue = keptValue;
  pub->SetStyle(keptStyle);
  pub->GetWindowStyle()->m_strName = keptStyleName;
}

// The list has no colour row here, and the section's colour key survives the save; in the test
// above, a list with colour rows had the section's old key removed.
TEST_F(SchemeFiles, SettingRowsAloneKeepTheSectionsOtherKeys) {
  ZetSettingProperty* value = FirstOfType(2);
  ASSERT_TRUE(value);
  WriteFile(colours, "[夜色]\n背景-4=1;4;0;1;255\n");
  ListFixture f;
  f.Add(CKqListBox::kSetting, 2, value->m_nID);
  SaveColorScheme("夜色", &f.list, 1);
  EXPECT_EQ(Value(colours, "夜色", "背景-4"), "1;4;0;1;255");
  EXPECT_NE(Value(colours, "夜色", Key(value->m_strName, value->m_nID)), "");
}

TEST_F(SchemeFiles, ShortRecordsAndAnEmptyListChangeNothing) {
  CPublicData* pub = Settings();
  ColorProperty* back = pub->GetColorProperty((short)4);
  FontProperty* font = nullptr;
  for (INT_PTR i = 0; i < pub->GetFontProperty()->GetSize() && !font; ++i)
    if (pub->GetFontProperty()->GetAt(i)->m_pFont) font = pub->GetFontProperty()->GetAt(i);
  ASSERT_TRUE(back && font);
  const COLORREF kept = back->m_lColor;
  // The object's address is kept to see whether the load swaps in another CFont.
  CFont* keptFont = font->m_pFont;
  // Four fields, where a full colour record has five: 123 stands in the place of the width and the
  // colour itself is missing.
  const std::string text = "[夜色]\n背景-4=1;4;0;123\n";
  WriteFile(colours, text);
  std::string fontRecord = "2;" + std::to_string(font->m_wID) + ";-12;0;0;0;400;0;0;0;134;0;0;0;0";  // 15 fields
  WriteFile(fonts, "[小字]\nf=" + fontRecord + "\n");
  // 0 comes back although neither record could be used, so the result does not tell whether
  // anything was applied.
  EXPECT_EQ(TemplateFile::LoadColorScheme("夜色", "小字", 3, nullptr), 0);
  EXPECT_EQ(back->m_lColor, kept);
  EXPECT_EQ(font->m_pFont, keptFont);

  // No names and no scheme of the window style: -1, the fonts not touched either.
  CString colour, fontName, key;
  pub->GetColorAndKeyTemp(colour, fontName, key);
  if (colour.IsEmpty()) {
    EXPECT_EQ(TemplateFile::LoadColorScheme("", "小字", 3, nullptr), -1);
    EXPECT_EQ(font->m_pFont, keptFont);
  }

  ListFixture f;
  SaveColorScheme("夜色", &f.list, 1);
  EXPECT_EQ(Contents(colours), text);
  const std::string log = Contents(CKqFilePath::GetPath(4) + "runlog.dat");
  EXPECT_NE(log.find("色彩出错喽"), std::string::npos);
}

TEST_F(SchemeFiles, AFontSchemeReplacesTheFontsItNames) {
  CPublicData* pub = Settings();
  FontProperty* font = pub->GetFontProperty((short)2022);
  ASSERT_TRUE(font && font->m_pFont);
  LOGFONT before{};
  font->m_pFont->GetLogFont(&before);
  WriteFile(fonts, "[小字]\n提示-2022=2;2022;-14;0;0;0;700;0;0;0;134;0;0;0;0;黑体\nx-1=2;30000;-14;0;0;0;700;0;0;0;134;0;0;0;0;黑体\n");
  EXPECT_EQ(TemplateFile::LoadColorScheme("任意", "小字", 2, nullptr), 0);
  LOGFONT after{};
  ASSERT_TRUE(font->m_pFont && font->m_pFont->GetLogFont(&after));
  // The record holds the size at zoom 1, and the cast drops the fraction: -14 at a zoom of 1.2
  // becomes -16.8 and then -16.
  EXPECT_EQ(after.lfHeight, (LONG)(-14 * pub->GetFontZoom()));
  EXPECT_EQ(after.lfWeight, 700);
  EXPECT_STREQ(after.lfFaceName, "黑体");
  auto* back = new CFont;
  back->CreateFontIndirect(&before);
  // The property holds its font by a plain pointer, so the scheme's CFont is deleted before the
  // pointer is overwritten; the replacement is already built by then.
  delete font->m_pFont;
  font->m_pFont = back;
  ApplyTipLook();  // the data tip held the scheme's font
}

TEST(SchemeRecords, FontSizesFollowTheZoom) {
  LOGFONT lf{};
  lf.lfHeight = -18;
  lf.lfWeight = 700;
  lf.lfCharSet = 134;
  std::strcpy(lf.lfFaceName, "宋体");
  // Writing divides the height by the zoom, -18 / 1.5 = -12, and reading multiplies it again: -18
  // at 1.5 and -12 at 1.0. The weight is stored as it is.
  const CString record = TemplateFile::FontRecord(2009, lf, 1.5f);
  EXPECT_STREQ(record, "2;2009;-12;0;0;0;700;0;0;0;134;0;0;0;0;宋体");
  CStringArray fields;
  AnalyzeStr(record, ";", fields);
  struct {
    float zoom;
    long height;
  } cases[] = {{1.5f, -18}, {1.0f, -12}};
  for (const auto& c : cases) {
    LOGFONT back{};
    ASSERT_TRUE(TemplateFile::FontFromRecord(fields, c.zoom, back));
    EXPECT_EQ(back.lfHeight, c.height) << c.zoom;
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_STREQ(back.lfFaceName, "宋体");
  }
}

TEST(SchemeRecords, HandEditedFontsStayWithinTheLogicalFont) {
  // 15 double-byte characters and one more: the cut falls before the character that
  // would not fit whole.
  std::string face;
  // lfFaceName has 32 bytes including the ending zero. Sixteen characters need 32 without it, and
  // 31 bytes would split the last one, so 15 characters, 30 bytes, remain.
  for (int i = 0; i < 16; ++i) face += "宋";
  CStringArray fields;
  AnalyzeStr(("2;1;-12;0;0;0;400;0;0;0;134;0;0;0;0;" + face).c_str(), ";", fields);
  LOGFONT lf{};
  ASSERT_TRUE(TemplateFile::FontFromRecord(fields, 1.0f, lf));
  EXPECT_EQ(std::string(lf.lfFaceName), face.substr(0, 30));

  CStringArray huge;
  // -30000 itself fits in 16 bits; the zoom of 1.2 takes it to -36000, below -32768, and the
  // record is refused instead of being clamped.
  AnalyzeStr("2;1;-30000;0;0;0;400;0;0;0;134;0;0;0;0;宋体", ";", huge);
  EXPECT_FALSE(TemplateFile::FontFromRecord(huge, 1.2f, lf)) << "-36000 leaves the platform's range";
}

}  // namespace
