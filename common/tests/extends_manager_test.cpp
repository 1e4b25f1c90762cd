/*
 * Writes alt.xml into the settings folder and checks how CExtendsManager turns it into two maps,
 * product attributes by symbol and currency rates by code. A load that succeeds replaces both
 * maps; one that fails leaves both as they were. Lookups that find nothing give an empty string or
 * a rate of 1.0.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ExtendsManager.h"
#include "KqFilePath.h"
#include "kr/paths.h"

namespace {

void WriteAltXml(const char* utf8) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + "alt.xml", &native));
  std::ofstream(native, std::ios::binary) << utf8;
}

// The cast lets the u8 literal serve as const char* also where such literals are char8_t.
const char* const kAltXml = (const char*)u8R"(<?xml version="1.0" encoding="UTF-8"?>
<Extends>
  <Product symbol="AU9999">
    <Attr name="流通份额">1200</Attr>
    <Attr name="总份额">3000</Attr>
    <Attr name="总份额">3500</Attr>
    <Attr name="空"/>
    <Attr name="混合">前<b>中</b>后</Attr>
  </Product>
  <Product><Attr name="x">无名</Attr></Product>
  <Forex usd="7.1" eur="9"/>
  <Forex Hkd="0.91"/>
  <Forex/>
  <Forex HKD="0.92"/>
</Extends>
)";

TEST(ExtendsManager, ReadsProductsAndRates) {
  WriteAltXml(kAltXml);
  CExtendsManager m;
  ASSERT_TRUE(m.LoadExtendAttribute());
  EXPECT_STREQ(m.GetExtendValue("AU9999", "流通份额"), "1200");
  // 3000 and then 3500 are given under one name; the later one wins.
  EXPECT_STREQ(m.GetExtendValue("AU9999", "总份额"), "3500");
  EXPECT_STREQ(m.GetExtendValue("AU9999", "空"), "");
  EXPECT_STREQ(m.GetExtendValue("AU9999", "混合"), "前");
  EXPECT_STREQ(m.GetExtendValue("", "x"), "无名");
  EXPECT_STREQ(m.GetExtendValue("au9999", "总份额"), "");  // symbols are case-sensitive

  EXPECT_DOUBLE_EQ(m.GetForex("usd"), 7.1);
  EXPECT_DOUBLE_EQ(m.GetForex("UsD"), 7.1);
  EXPECT_DOUBLE_EQ(m.GetForex("EUR"), 1.0);  // only the first attribute of an element counts
  // Hkd and HKD fold into one key, so 0.92 replaces 0.91, and the Forex element without attributes
  // adds nothing.
  EXPECT_DOUBLE_EQ(m.GetForex("hkd"), 0.92);
  EXPECT_DOUBLE_EQ(m.GetForex("JPY"), 1.0);
  // A lookup must not insert its default, or the map would grow past USD and HKD.
  EXPECT_EQ(m.m_mapForex.count("JPY"), 0u);
  EXPECT_EQ(m.m_mapForex.size(), 2u);
}

TEST(ExtendsManager, UnreadableFilesKeepTheValuesHeld) {
  WriteAltXml(kAltXml);
  CExtendsManager m;
  ASSERT_TRUE(m.LoadExtendAttribute());
  const char* bad[] = {
      "<Extends><Product symbol=\"AU9999\"><Attr name=\"总份额\">1</Attr></Product>",  // unclosed
      "<Other><Forex USD=\"1\"/></Other>",
      "",
  };
  // The first text carries 1 for a value held as 3500, so a parse applied before the missing
  // closing tag is noticed would show up here.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    WriteAltXml(text);
    EXPECT_FALSE(m.LoadExtendAttribute());
    EXPECT_STREQ(m.GetExtendValue("AU9999", "总份额"), "3500");
    EXPECT_DOUBLE_EQ(m.GetForex("USD"), 7.1);
  }
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + "alt.xml", &native));
  std::remove(native.c_str());
  EXPECT_FALSE(m.LoadExtendAttribute());
  EXPECT_DOUBLE_EQ(m.GetForex("USD"), 7.1);

  // A readable file replaces everything.
  WriteAltXml("<Extends><Forex EUR=\"8\"/></Extends>");
  EXPECT_TRUE(m.LoadExtendAttribute());
  EXPECT_DOUBLE_EQ(m.GetForex("USD"), 1.0);
  EXPECT_DOUBLE_EQ(m.GetForex("eur"), 8.0);
  EXPECT_TRUE(m.m_mapProduct.empty());
}

}  // namespace
