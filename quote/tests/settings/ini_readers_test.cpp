// The profile readers, the alarm run flag on a manual clock, and the splitter bar's pane
// setters and cursor release.
#include <gtest/gtest.h>

#include <string>

#include "KqFilePath.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "pages/splitter/KqSplitterBase.h"
#include "settings/IniReaders.h"

namespace {

// Writes the text byte for byte, so a test controls line ends and long values itself. The profile
// call with three null arguments makes Windows drop its cached copy of the file, without which
// later reads could return the content of an earlier fixture. A failed open is recorded but does
// not stop the helper, as ASSERT cannot be used in a function that returns a value.
CString Fixture(const char* name, const std::string& text) {
  ::CreateDirectoryA(CKqFilePath::GetPath(4), nullptr);
  CString path = CKqFilePath::GetPath(4) + name;
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
  CFile f;
  EXPECT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
  f.Write(text.data(), (UINT)text.size());
  f.Close();
  return path;
}

TEST(IniReaders, SectionNamesAndEntriesAppendInFileOrder) {
  CString missing = CKqFilePath::GetPath(4) + "missing.ini", empty = Fixture("empty.ini", "");
  CString two = Fixture("two.ini", "[A]\nk1=v1\nk2=" + std::string(2000, 'x') + "\n[B]\nk3=v3\n");
  // A file that is missing and one that is empty must look the same to callers: a result of 0 and
  // untouched arrays.
  for (CString file : {missing, empty}) {
    CStringArray names, keys, values;
    EXPECT_EQ(ReadIniSectionNames(file, names), 0);
    EXPECT_EQ(ReadIniSectionEntries(file, "A", keys, &values), 0);
    EXPECT_EQ(names.GetSize() + keys.GetSize() + values.GetSize(), 0);
  }

  CStringArray names;
  names.Add("kept");
  // The result is the size of the array, not the number of names added: "kept" plus A and B gives
  // 3.
  EXPECT_EQ(ReadIniSectionNames(two, names), 3);
  EXPECT_STREQ(names[1], "A");
  EXPECT_STREQ(names[2], "B");

  CStringArray keys, values;
  EXPECT_EQ(ReadIniSectionEntries(two, "A", keys, &values), 2);
  ASSERT_EQ(values.GetSize(), 2);
  EXPECT_STREQ(keys[1], "k2");
  EXPECT_STREQ(values[0], "v1");
  // The value of 2000 characters comes back cut to 1022, without an error and without spoiling the
  // entry before it.
  EXPECT_EQ(values[1].GetLength(), 1022);

  CStringArray onlyKeys;
  EXPECT_EQ(ReadIniSectionEntries(two, "B", onlyKeys, nullptr), 1);
  EXPECT_STREQ(onlyKeys[0], "k3");
}

TEST(AlarmRunState, StartsStoppedAndPausesOnceForAChange) {
  kr::ManualClock clock;
  // With the manual clock installed the pause shows up as an exact tick difference, so the test
  // can compare for equality.
  kr::SetProcessClock(&clock);
  EXPECT_EQ(GetAlarmRunState(), -1);
  struct Step {
    int value;
    uint64_t paused;
  } steps[] = {{1, 200}, {1, 0}, {-1, 200}, {-1, 0}};
  for (const Step& s : steps) {
    uint64_t before = ::GetTickCount64();
    SetAlarmRunState(s.value);
    EXPECT_EQ(GetAlarmRunState(), s.value);
    EXPECT_EQ(::GetTickCount64() - before, s.paused) << s.value;
  }
  // The clock is a local object and must be uninstalled before it goes out of scope.
  kr::SetProcessClock(nullptr);
}

class Bar : public CKqSplitterBase {
 public:
  using CKqSplitterBase::SplitCursor;
  HCURSOR Cursor() const { return m_hCursor; }
};

TEST(SplitterPanes, TheSettersPutTheBarBetweenThePanes) {
  CWnd host;
  LPCTSTR cls = AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
  ASSERT_TRUE(host.CreateEx(0, cls, "panes", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CStatic top, bottom;
  ASSERT_TRUE(top.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 80), &host, 1));
  ASSERT_TRUE(bottom.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 86, 300, 200), &host, 2));
  {
    // The inner scope destroys the bar while the host and both panes still exist.
    Bar bar;
    bar.Init(&host, nullptr, nullptr, CKqSplitterBase::kHorizontal);
    CRect rc;
    EXPECT_FALSE(bar.GetBarRect(rc));
    bar.SetFirstPane(&top, 1);
    bar.SetSecondPane(&bottom, 1);
    ASSERT_TRUE(bar.GetBarRect(rc));
    // The bar takes the gap between the panes: from the bottom of the first at 80 to the top of
    // the second at 86, over the full width of 300.
    EXPECT_EQ(rc, CRect(0, 80, 300, 86));
    EXPECT_EQ(bar.Cursor(), nullptr);  // destroyed with nothing to release
  }
  host.DestroyWindow();
}

}  // namespace
