// A test dialog that hosts the HTML editor with its formatting bar above it, as the
// publishing windows do: the bar's commands and the editor's notices reach the bar, a
// manual clock drives the editor's load timer and the bar's font-size timer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "html_test_support.h"
#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/toolbar/CHyperToolBar.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/html_view.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "kr/web_document.h"
#include "mshtmcid.h"

namespace kr::quote::hyper_test {

using kr::quote::html_test::FindText;
using kr::quote::html_test::S;

// The bar, with every state message sent to it kept.
class RecordingBar : public CHyperToolBar {
 public:
  // One state message: the button's id comes from WPARAM and the new state from the low word of
  // LPARAM.
  struct Sent {
    UINT message;
    UINT id;
    BOOL on;
    bool operator==(const Sent& o) const { return message == o.message && id == o.id && on == o.on; }
  };
  std::vector<Sent> sent;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // The message is noted and still passed on, so the real toolbar changes state as usual and
    // Enabled and Checked stay true to it.
    if (message == TB_ENABLEBUTTON || message == TB_CHECKBUTTON) sent.push_back({message, (UINT)w, LOWORD(l)});
    return CHyperToolBar::WindowProc(message, w, l);
  }
};

// Opens the protected browser window to the tests, which need it to feed key messages in directly.
class HostEditor : public CHtmlEditor {
 public:
  // The editor is a member of the fixture, so the end of its window must not end the object; the
  // empty override sees to that.
  void PostNcDestroy() override {}
  CMsieWnd& Msie() { return m_MsieWnd; }
};

class HostDialog : public CWnd {
 public:
  // Null until SetUp has made the bar; until then the messages below go to CWnd.
  CHyperToolBar* bar = nullptr;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // WPARAM carries the notice code, such as 5001, straight to the bar.
    if (message == 0x0363 && bar) {
      bar->OnEditorNotify((UINT)w);
      return 0;
    }
    // A high word of 0 marks a button or menu choice. Accelerators have 1 there, and they go on to
    // CWnd.
    if (message == WM_COMMAND && bar && LOWORD(w) >= 33372 && LOWORD(w) <= 33402 && HIWORD(w) == 0) {
      bar->OnToolCommand(LOWORD(w));
      return 0;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

class HyperHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manual clock goes in before the windows are made, so their timers run on it and time
    // moves only when Tick moves it.
    kr::SetProcessClock(&clock);
    kr::web::InstallHtmlView();
    kr::UiScript::ClearLog();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "编辑器", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 420, nullptr,
                              nullptr));
    ASSERT_TRUE(place.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(4, 30, 896, 416), &host, 700));
    ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
    // The bar is connected before the editor is created, so notices sent during creation and
    // loading reach it. CreateToolBar comes after the editor because it is handed the editor.
    host.bar = &bar;
    ASSERT_TRUE(editor.Create(&place, &host, &host, TRUE, FALSE, TRUE));
    ASSERT_TRUE(bar.CreateToolBar(468, &editor, &host, TRUE));
    bar.SetWindowPos(nullptr, 0, 2, bar.GetBarWidth(), bar.GetBarHeight(), SWP_NOZORDER);
    font.CreatePointFont(90, "宋体");
    bar.SetBarFont(&font, TRUE);
    // Loading depends on the editor's timer, so the wait itself advances the clock 100 ms at a
    // time until the body exists.
    ASSERT_TRUE(kr::test::WaitUntil([&] { return editor.IsReady() && loaded(); }, [&] { Tick(100); }));
    Tick(100);
    tree = kr::web::DocumentOf(editor.GetDocument().Document2());
    ASSERT_NE(tree, nullptr);
  }
  // The editor goes first, while the bar and the host it reports to still exist, and the process
  // clock is put back last.
  void TearDown() override {
    if (editor.GetSafeHwnd()) editor.DestroyWindow();
    bar.DestroyWindow();
    host.DestroyWindow();
    kr::SetProcessClock(nullptr);
  }
  bool loaded() { return editor.GetDocument().Valid() && editor.GetDocument().GetBodyElement(false).Valid(); }
  // Messages are pumped before the step so that waiting work starts at the old time, and after it
  // so that whatever the due timers posted is done on return.
  void Tick(int ms) {
    kr::test::PumpPending();
    clock.Advance(ms);
    kr::NotifyClockListeners();
    kr::test::PumpPending();
  }
  // A page in the editor, cleaned and told as a load is.
  void Page(const CString& body) {
    ASSERT_TRUE(editor.GetDocument().GetBodyElement(true).SetInnerHtml(body));
    // tree is fetched again, as the later helpers search and select through it.
    tree = kr::web::DocumentOf(editor.GetDocument().Document2());
  }
  // The page's words, not its style sheet's.
  kr::web::Node BodyText(const std::string& word) { return FindText(tree->ElementsByTag("body")[0], word); }
  void CaretIn(const std::string& word, int at = 0) {
    kr::web::Node t = BodyText(word);
    ASSERT_TRUE(t) << word;
    // Offsets count bytes of the node's text, as find does: CaretIn("bold", 1) stands between b
    // and o, and Chinese characters take more than one byte each.
    const int offset = (int)t.Text().find(word) + at;
    tree->SetEditSelection(t, offset, t, offset);
  }
  void Select(const std::string& word) {
    kr::web::Node t = BodyText(word);
    ASSERT_TRUE(t) << word;
    const int offset = (int)t.Text().find(word);
    tree->SetEditSelection(t, offset, t, offset + (int)word.size());
  }
  CHtmlEditor::cHtmlElement Tag(const CString& tag, int i = 0) {
    return kr::quote::html_test::Tag(editor.GetDocument(), tag, i);
  }
  std::string Body() { return S(editor.GetDocument().GetBodyElement(false).GetInnerHtml()); }
  // The script log grows through the whole test, so a test that counts boxes for a single step
  // clears the log before that step.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const std::string& line : kr::UiScript::LogLines())
      if (line.rfind("MessageBox", 0) == 0) out.push_back(line);
    return out;
  }
  void Capture(HWND h, const char* name) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    const std::string dir = kr::test::CaptureDir("../quote");
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(kr::display::CaptureWindow(h, (dir + "/" + name).c_str()));
  }
  // Asks the toolbar control itself, not the state the bar keeps for itself, so the two cannot
  // drift apart unnoticed.
  bool Enabled(UINT id) { return bar.SendMessage(TB_ISBUTTONENABLED, id) != 0; }
  bool Checked(UINT id) { return bar.SendMessage(TB_ISBUTTONCHECKED, id) != 0; }

  kr::ManualClock clock;
  HostDialog host;
  CWnd place;
  RecordingBar bar;
  HostEditor editor;
  CFont font;
  // A borrowed pointer, not released here; it has to be fetched again when the editor is given
  // another document.
  kr::web::WebDocument* tree = nullptr;
};

}  // namespace kr::quote::hyper_test
