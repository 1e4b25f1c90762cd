// Every deliverable built so far carries its version block, found in its file by the
// controls library the way the about box and the problem report look for it.
#include <gtest/gtest.h>

#include <string>

#include "ZetVersionInfo.h"
#include "kr_test_support.h"

TEST(VersionBlocks, EachDeliverableNamesItselfAndItsVersion) {
  std::string self = kr::test::SelfExecutable();
  const std::string bin = self.substr(0, self.rfind('/') + 1);
  struct Module {
    const char* file;
    const char* line;
  } const modules[] = {
      {"Quoteboard", "客户端主程序(Quoteboard)\tE013.17.04.18"},
      {"libChartcraft.so", "绘图动态库(libChartcraft.so)\tD013.17.01.03"},
      {"libSysbench.so", "股票管理动态库(libSysbench.so)\tD013.17.01.03"},
      {"libWidgetry.so", "公共控件管理动态库(libWidgetry.so)\tD013.17.01.03"},
      {"libCommlink.so", "通信管理动态库(libCommlink.so)\tD013.17.01.03"},
      {"libMenucase.so", "资源管理动态库(libMenucase.so)\tD013.17.01.03"},
  };
  for (const Module& m : modules) {
    CStringArray lines;
    ASSERT_TRUE(CZetVersionInfo::GetVersionInfo((bin + m.file).c_str(), lines, 1)) << m.file;
    ASSERT_EQ(lines.GetSize(), 1) << m.file;
    EXPECT_STREQ(lines[0], m.line);
  }
}
