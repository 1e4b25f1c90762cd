// The editor's clean-up on real documents: what goes with its content, what is unwrapped,
// what loses its attributes, what is made the editor's own look, and the one box that
// tells which tags went (later siblings first, each once).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "htmleditor/CHtmlEditor.h"
#include "kr/uiscript.h"
#include "kr/web_document.h"

namespace {

std::string S(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }

// The editor's notify window: the codes it was told, in order.
class NotifySink : public CWnd {
 public:
  std::vector<WPARAM> codes;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == 0x0363) {
      codes.push_back(w);
      return 0;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

// An editor whose document is loaded from HTML, told to a sink window.
class TestEditor : public CHtmlEditor {
 public:
  void TellTo(CWnd* w) { m_pNotifyWnd = w; }
};

class HtmlCleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sink.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    editor.TellTo(&sink);
  }
  void TearDown() override { sink.DestroyWindow(); }
  void Load(const CString& html) {
    IHTMLDocument2* d = kr::web::NewHtmlDocument("", "http://example.com/a/page.htm");
    ASSERT_NE(d, nullptr);
    editor.GetDocument().Assign(d, &editor);
    ASSERT_TRUE(editor.GetDocument().SetHtml(html));
  }
  std::string Body() { return S(editor.GetDocument().GetBodyElement(false).GetInnerHtml()); }
  NotifySink sink;
  TestEditor editor;
};

const char kBox[] = "MessageBox \"Unsupported Tags\": \"The following tags have been removed as the Editor does not support them:\n";
// The editor's look that the pass gives every paragraph and table it keeps.
const std::string kP =
    "<P style=\"margin-top: 1; margin-bottom: 1; margin-left: 1; margin-right: 1; text-indent: 20; "
    "line-height: 1; letter-spacing: 0\" align=left>";

const std::string kTable =
    "<TABLE style=\"border-collapse: collapse\" rules=all bgcolor=#FFFFFF bordercolor=#000000 cellspacing=1 "
    "cellpadding=1 border=1>";

TEST_F(HtmlCleanup, UnsupportedTagsGoAndTheBoxSaysWhich) {
  struct Case {
    const char* name;
    CString html;
    std::string body;
    const char* removed;  // the box's second line, or null for no box
  } cases[] = {
      {"script, text, object", "<script>x=1</script><p>t</p><object data=a></object>", kP + "t</P>",
       " <OBJECT> <SCRIPT>"},
      {"two scripts once", "<script>a</script><script>b</script><div>d</div>", "<DIV>d</DIV>", " <SCRIPT>"},
      {"style and refresh go silently",
       "<head><style>p{}</style><meta http-equiv=refresh content=1><meta name=k content=v></head><body><div>x</div>",
       "<DIV>x</DIV>", nullptr},
      {"empty inline goes, full span loses its attributes",
       "<div><span></span><b></b><span class=c onclick=f() onmouseover=g() onload=h() style=\"color: red\">s</span></div>",
       "<DIV><SPAN>s</SPAN></DIV>", nullptr},
      {"center unwrapped", "<div><center>c</center></div>", "<DIV>c</DIV>", " <CENTER>"},
      {"style kept on font and img, not on div or td",
       "<div style=\"color: red\"><font style=\"color: red\">f</font><img style=\"width: 1px\" src=a.gif></div>",
       "<DIV><FONT style=\"color: red\">f</FONT><IMG style=\"width: 1px\" src=a.gif></DIV>",
       nullptr},
      {"a header cell takes its row", "<table><tr><th>h</th></tr><tr><td style=\"color: red\">d</td></tr></table>",
       kTable + "<TBODY><TR><TD>d</TD></TR></TBODY></TABLE>", " <TH>"},
      {"a heading becomes a bold paragraph", "<h2>T</h2>", "<P><FONT size=5><B>T</B></FONT></P>", nullptr},
      {"an empty row goes", "<div><table><tr></tr></table></div>", "<DIV>" + kTable + "<TBODY></TBODY></TABLE></DIV>",
       nullptr},
      {"nothing to remove, no box", "<div>ok</div>", "<DIV>ok</DIV>", nullptr},
      // Script that would run anyway: every handler, and script or data addresses.
      {"script addresses and handlers",
       "<div><a href=\" JavaScript:alert(1)\" onfocus=f()>j</a><a href=\"http://x/\" target=_blank>h</a>"
       "<img src=k.gif onerror=\"alert(1)\"><img src=\"data:text/html,x\"><a href=\"vbscript:msgbox\">v</a></div>",
       "<DIV><A>j</A><A href=\"http://x/\" target=_blank>h</A><IMG src=k.gif><IMG><A>v</A>"
       "</DIV>",
       nullptr},
  };
  for (const auto& c : cases) {
    Load(c.html);
    sink.codes.clear();
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    editor.GetDocument().CheckUnsupportedTags();
    EXPECT_EQ(Body(), c.body) << c.name;
    EXPECT_EQ(sink.codes, std::vector<WPARAM>({5003})) << c.name << ": told even when nothing went";
    std::vector<std::string> log = kr::UiScript::LogLines();
    if (c.removed) {
      ASSERT_EQ(log.size(), 1u) << c.name;
      EXPECT_EQ(log[0].rfind(kBox + std::string(c.removed) + "\"", 0), 0u) << log[0];
    } else {
      EXPECT_TRUE(log.empty()) << c.name << ": " << (log.empty() ? "" : log[0]);
    }
  }
}

}  // namespace
