/*
 * Checks reading, error reporting and saving of XML, with UTF-8 on disk and GBK in the strings the
 * program handles. Input is written as raw bytes or built through the node calls, then read
 * through the handles. The comparisons with Chinese literals depend on this source file being
 * compiled with GBK strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "basekit/xml.h"
#include "kr_test_support.h"

namespace {
// Binary mode keeps the bytes exactly as given, and the temporary stream is closed before the path
// is returned, so a load sees the whole file.
std::string Write(const std::string& name, const std::string& bytes) {
  std::string p = kr::test::TestRoot() + "/" + name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}
}  // namespace

TEST(BasekitXml, Utf8FileGivesGbkNamesAndTexts) {
  // UTF-8 on disk; the program sees GBK.
  std::string path = Write("alt.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Extends>\n"
                           "  <Product symbol=\"AG\"><Attr name=\"\xe6\xb5\x81\xe9\x80\x9a\xe4\xbb\xbd\xe9\xa2\x9d\">"
                           "1000</Attr><Attr name=\"x\"><![CDATA[a<b]]></Attr><Attr name=\"e\"/></Product>\n"
                           "  <Forex usd=\"7.1\" eur=\"8\"/>\n"
                           "</Extends>\n");
  basekit::XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(path.c_str()));
  basekit::XmlNode root = doc.DocumentElement();
  EXPECT_EQ(root.Name(), "Extends");
  basekit::XmlNode product = root.Child("Product");
  EXPECT_EQ(product.Attribute("symbol").Value(), "AG");
  basekit::XmlNode attr = product.Child("Attr");
  EXPECT_EQ(attr.Attribute("name").Value(), "流通份额");
  EXPECT_EQ(attr.ChildValue(), "1000");
  attr = attr.NextSibling("Attr");
  EXPECT_EQ(attr.ChildValue(), "a<b");
  // An element without content gives an empty string, while stepping past the last sibling gives
  // an empty handle. Code that has to tell the two apart must ask Empty().
  EXPECT_EQ(attr.NextSibling("Attr").ChildValue(), "");
  EXPECT_TRUE(attr.NextSibling("Attr").NextSibling("Attr").Empty());
  basekit::XmlAttribute fx = root.Child("Forex").FirstAttribute();
  EXPECT_EQ(fx.Name(), "usd");
  EXPECT_DOUBLE_EQ(fx.AsDouble(), 7.1);
  EXPECT_EQ(fx.Next().Name(), "eur");
  EXPECT_TRUE(fx.Next().Next().Empty());
  // Look-ups on empty handles are harmless.
  EXPECT_TRUE(root.Child("Nothing").Child("Deeper").Attribute("a").Empty());
  EXPECT_EQ(root.Child("Nothing").Attribute("a").Value(), "");
}

TEST(BasekitXml, MalformedMissingAndTruncatedInputsAreReported) {
  // One document takes all the bad inputs in turn, and after each it must have no root element, so
  // nothing of a failed parse stays behind.
  basekit::XmlDocument doc;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"unclosed", "<Extends><Product symbol=\"a\"></Extends>"},
      {"truncated", "<Extends><Product sym"},
      {"garbage", std::string("\x00\xff\xfe<<<>>>", 9)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    // The length is passed on its own because the garbage case starts with a zero byte and would
    // look empty as a C string.
    basekit::XmlParseResult r = doc.LoadBuffer(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.description.empty()) << c.what;
    EXPECT_TRUE(doc.DocumentElement().Empty()) << c.what;
  }
  EXPECT_FALSE(doc.LoadFile((kr::test::TestRoot() + "/none.xml").c_str()));
}

TEST(BasekitXml, BuiltDocumentSavesAsUtf8AndReadsBack) {
  basekit::XmlDocument doc;
  basekit::XmlNode root = doc.AppendChild("Extends");
  basekit::XmlNode p = root.AppendChild("Product");
  ASSERT_TRUE(p.SetAttribute("symbol", "黄金"));
  ASSERT_TRUE(p.AppendChild("Attr").SetText("总份额"));
  std::string path = kr::test::TestRoot() + "/saved.xml";
  ASSERT_TRUE(doc.SaveFile(path.c_str()));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Looking at the raw bytes is needed here: a file both saved and loaded as GBK would pass the
  // read-back below just as well.
  EXPECT_NE(bytes.find("\xe9\xbb\x84\xe9\x87\x91"), std::string::npos);  // UTF-8 on disk

  basekit::XmlDocument back;
  ASSERT_TRUE(back.LoadFile(path.c_str()));
  EXPECT_EQ(back.DocumentElement().Child("Product").Attribute("symbol").Value(), "黄金");
  EXPECT_EQ(back.DocumentElement().Child("Product").Child("Attr").ChildValue(), "总份额");
}
