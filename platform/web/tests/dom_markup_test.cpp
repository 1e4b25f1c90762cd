// HTML through the page tree and back: the parser's placing of fragments in an element,
// the written form, and insertions that split what the parser would close.
#include <gtest/gtest.h>

#include <string>

#include "dom/markup.h"

namespace {

using kr::web::DomNode;
namespace dom = kr::web::dom;

// As an element's inner HTML: its tag decides how its text is written.
std::string RoundTrip(const std::string& html, const std::string& context = "body") {
  auto holder = dom::NewElement(context);
  holder->children = dom::ParseFragment(html, context);
  dom::Reindex(holder.get());
  return dom::InnerHtml(*holder);
}

TEST(HtmlMarkup, FragmentsComeBackInTheWrittenForm) {
  struct Case {
    const char* context;
    std::string in, out;
  } cases[] = {
      {"body", "<TABLE border=1 cellpadding=3><TR><TD><P>&nbsp;</P></TD></TR></TABLE>",
       "<TABLE border=1 cellpadding=3><TBODY><TR><TD><P>&nbsp;</P></TD></TR></TBODY></TABLE>"},
      {"body", "<P>&nbsp;</P>", "<P>&nbsp;</P>"},
      {"body", "<table width=\"100%\" bgcolor=\"#FF0000\"></table>", "<TABLE width=\"100%\" bgcolor=#FF0000></TABLE>"},
      // The style goes first, its declarations in one form; names in small letters.
      {"body", "<p CLASS=x Style=\"color:red;FONT-SIZE :12px;\" align=center>a</p>",
       "<P style=\"color: red; font-size: 12px\" class=x align=center>a</P>"},
      {"body", "<span style=\"font-family: 'a;b'; color: red\">x</span>",
       "<SPAN style=\"font-family: 'a;b'; color: red\">x</SPAN>"},
      {"body", "&#x4E2D;&#x6587;", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"body", "a < b & c > d\xC2\xA0", "a &lt; b &amp; c &gt; d&nbsp;"},
      {"body", "<a title='say \"hi\" & go' href=a/b.htm>x</a>",
       "<A title=\"say &quot;hi&quot; &amp; go\" href=\"a/b.htm\">x</A>"},
      {"body", "<br><hr noshade><img src=a.gif alt=\"\">", "<BR><HR noshade><IMG src=a.gif alt=\"\">"},
      {"body", "<td nowrap>x</td>", "x"},  // a cell outside a row is no cell
      {"tr", "<td nowrap>x</td>", "<TD nowrap>x</TD>"},
      {"body", "<pre>\n\nx</pre>", "<PRE>\n\nx</PRE>"},
      {"body", "<style>a>b{}</style>", "<STYLE>a>b{}</STYLE>"},
      {"p", "x<b>y</b>", "x<B>y</B>"},
      {"title", "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;"},
  };
  for (const auto& c : cases) {
    std::string out = RoundTrip(c.in, c.context);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(RoundTrip(out, c.context), out) << c.in;
  }
}

TEST(HtmlMarkup, ADocumentIsParsedWhole) {
  auto root = dom::ParseDocument("<title>t</title><p>a");
  EXPECT_EQ(dom::OuterHtml(*root), "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>a</P></BODY></HTML>");
  auto empty = dom::ParseDocument("");
  EXPECT_EQ(empty->tag, "html");
}

DomNode* Find(DomNode* n, const std::string& tag) {
  if (n->tag == tag) return n;
  for (auto& c : n->children)
    if (DomNode* f = Find(c.get(), tag)) return f;
  return nullptr;
}

TEST(HtmlMarkup, BlocksPutIntoAParagraphOrInlineSplitIt) {
  const std::string table = "<TABLE><TBODY><TR><TD>t</TD></TR></TBODY></TABLE>";
  struct Case {
    std::string body, into;
    int at;
    std::string put, out;
  } cases[] = {
      {"<P>a<B>b</B></P>", "p", 1, table, "<P>a</P>" + table + "<P><B>b</B></P>"},
      // The empty half goes.
      {"<P>a</P>", "p", 0, table, table + "<P>a</P>"},
      {"<P>a</P>", "p", -1, "<DIV>d</DIV>", "<P>a</P><DIV>d</DIV>"},
      {"<P><B>x<I>y</I></B></P>", "b", 1, table, "<P><B>x</B></P>" + table + "<P><B><I>y</I></B></P>"},
      {"<B>x</B>", "b", 1, "<P>p</P>", "<B>x</B><P>p</P>"},
      // Inline content stays where it is put; a block deeper in it comes out too.
      {"<P>a</P>", "p", 1, "<I>i</I>", "<P>a<I>i</I></P>"},
      {"<P>a</P>", "p", 1, "<I>i<DIV>d</DIV></I>", "<P>a<I>i</I></P><DIV>d</DIV>"},
      {"<UL><LI>a</LI></UL>", "li", 1, "<LI>b</LI>", "<UL><LI>a</LI><LI>b</LI></UL>"},
      {"<DIV>a</DIV>", "div", 1, table, "<DIV>a" + table + "</DIV>"},
  };
  for (const auto& c : cases) {
    DomNode body;
    body.tag = "body";
    dom::Nodes removed;
    dom::Insert(&body, 0, dom::ParseFragment(c.body, "body"), &removed);
    DomNode* into = Find(&body, c.into);
    ASSERT_TRUE(into) << c.body;
    dom::Insert(into, c.at, dom::ParseFragment(c.put, c.into), &removed);
    std::string out = dom::InnerHtml(body);
    EXPECT_EQ(out, c.out) << c.body << " + " << c.put;
    // What is left is what the parser makes of the text written.
    EXPECT_EQ(RoundTrip(out), out) << c.body << " + " << c.put;
  }
}

TEST(HtmlMarkup, InnerTextBreaksLinesAtBlocksAndBr) {
  auto nodes = dom::ParseFragment("<div><p>a<br>b</p><p>c&nbsp;d</p></div>", "body");
  EXPECT_EQ(dom::InnerText(*nodes[0]), "a\r\nb\r\nc\xC2\xA0" "d");
}

}  // namespace
