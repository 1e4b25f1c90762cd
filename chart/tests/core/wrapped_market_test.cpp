// Market families through the settings' [MarketWrapper] section.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "KqFilePath.h"
#include "WrappedMarket.h"

namespace {

TEST(WrappedMarket, TypesMapThroughTheSettingsSection) {
  const CString ini = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::WritePrivateProfileStringA("MarketWrapper", nullptr, nullptr, ini);
  ::WritePrivateProfileStringA("MarketWrapper", "4700", "4905", ini);
  ::WritePrivateProfileStringA("MarketWrapper", "FFFF8000", "8100", ini);
  ::WritePrivateProfileStringA("MarketWrapper", "4800", "", ini);
  struct Case {
    short type, wrapped;
  } cases[] = {
      {0x4701, 0x4905},         // the kind does not choose the key
      {(short)0x8003, (short)0x8100},  // a type with the top bit set: eight digits
      {0x4801, 0x4801},         // an empty value leaves the type
      {0x1101, 0x1101},         // no key
  };
  for (const Case& c : cases) EXPECT_EQ(GetWrappedMarket(c.type), c.wrapped) << std::hex << c.type;
  EXPECT_TRUE(IsSameWrappedMarket(0x4701, 0x4900));
  EXPECT_TRUE(IsSameWrappedMarket(0x4705, 0x4903));
  EXPECT_FALSE(IsSameWrappedMarket(0x4701, 0x4910));
  EXPECT_FALSE(IsSameWrappedMarket(0x4701, 0x4700));
  EXPECT_TRUE(IsSameWrappedMarket(0x1101, 0x1100));
  EXPECT_FALSE(IsSameWrappedMarket(0x1101, 0x1200));
  ::WritePrivateProfileStringA("MarketWrapper", nullptr, nullptr, ini);
}

}  // namespace
