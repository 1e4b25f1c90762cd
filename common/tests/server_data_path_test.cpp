/*
 * Checks how a market number and a root folder become file and folder names, and how market and
 * kind codes become display text. The path test is one sequence: the folders set by the
 * SetPanhouPath calls are read back through the period lookup and then through a copy, so the
 * later checks depend on the earlier calls.
 */
#include "KqServerDataPath.h"

#include <gtest/gtest.h>

#include "KqFilePath.h"

TEST(KqServerDataPath, NowAndHistoryPaths) {
  const CString root = CKqFilePath::GetPath(4) + "srv";
  KqServerDataPath paths(4352);
  paths.SetNowPath(root);
  EXPECT_EQ(paths.m_strNowPath, root + "\\");
  EXPECT_EQ(paths.m_strNowFile, root + "\\4352Now.dat");
  EXPECT_EQ(paths.m_strNewsFile, root + "\\4352News.txt");

  paths.SetPanhouPath(root, 1);
  EXPECT_EQ(paths.m_strMinPath, root + "\\SHASE\\min\\");
  EXPECT_EQ(paths.m_strPanhouDayPath, root + "\\SHASE\\panhou\\day\\");
  EXPECT_EQ(paths.m_strBasePath, root + "\\SHASE\\base\\");
  EXPECT_TRUE(paths.m_strShacdpFile.IsEmpty());
  // The second argument picks the folder name: 1 gives SHASE and leaves the shacdp file empty, 0
  // gives the Chinese name and fills it. The table below reads the members after this second call.
  paths.SetPanhouPath(root, 0);
  EXPECT_EQ(paths.m_strShacdpFile, root + "\\上海市场\\shacdp.dat");

  struct {
    int period;
    CString folder;
    const char* ext;
    int result;
  } cases[] = {{48, paths.m_strMinPath, ".nmn", 1},  {160, paths.m_strDayPath, ".day", 1},
               {777, paths.m_strTendPath, ".ten", 1}, {1541, paths.m_strTracePath, ".tri", 1},
               {17, "", "", 0}};
  for (const auto& c : cases) {
    // Starting with x shows that the unknown period 17 empties the folder and does not just leave
    // it alone.
    char folder[260] = "x";
    char ext[8] = "";
    EXPECT_EQ(paths.GetPanHouPath(c.period, folder, ext), c.result) << c.period;
    EXPECT_EQ(CString(folder), c.folder) << c.period;
    EXPECT_STREQ(ext, c.ext) << c.period;
  }

  KqServerDataPath copy(paths);
  EXPECT_EQ(copy.m_nMarket, 4352);
  EXPECT_EQ(copy.m_strTracePath, paths.m_strTracePath);
}

TEST(KqServerDataPath, NamesOfMarketsAndKinds) {
  EXPECT_EQ(KqServerDataPath(0x4001).GetMarketName(1), "期货市场");
  // A market without a name comes back as its number in decimal: 0x2000 is 8192.
  EXPECT_EQ(KqServerDataPath(0x2000).GetMarketName(0), "8192");
  EXPECT_EQ(KqServerDataPath(0x1200).GetEntryName(1), "深证市场盘后");
  EXPECT_EQ(KqServerDataPath(0x1400).GetEntryName(0), "指数板块时时");

  // A known market with an unknown kind, as 0x1203, still writes the market's part but returns 0.
  struct {
    short type;
    const char* text;
    int result;
  } cases[] = {{0x1101, "上海Ａ股", 1}, {0x1205, "深圳基金", 1}, {0x1203, "深圳", 0}};
  for (const auto& c : cases) {
    char out[32] = "";
    EXPECT_EQ(KqServerDataPath::GetStockTypeName(c.type, out), c.result) << c.type;
    EXPECT_STREQ(out, c.text) << c.type;
  }
  char out[32] = "";
  EXPECT_EQ(KqServerDataPath::GetStockTypeName(0x4001, out), 0);
  EXPECT_EQ(KqServerDataPath::GetStockTypeName(0x1101, nullptr), 0);
}
