// The note tool's editor in place: a key opens it over the box (empty for the prompt),
// Enter, Escape and a lost focus hand its text over and close it, an empty editor keeps
// the text, and the keyboard flag is down again once it is closed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DrawLEdit.h"
#include "DrawTools.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "TestView.h"
#include "../chart_test_support.h"
#include "../figures/line_figure.h"

namespace {

std::string TextOf(CWnd* w) {
  CString s;
  w->GetWindowText(s);
  return std::string(s);
}

class NoteEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 400, 300)));
    note_ = static_cast<CDrawLText*>(figure_.GetDrawLineObj(DRAWLINE_TEXT, CRect(20, 30, 120, 50)));
    note_->SetParent(&view_);
    figure_.m_lsDrawObj.AddTail(note_);
  }
  void TearDown() override { g_bNotOpenKeyboard = 0; }
  // The width the box takes for a text: a space and the text in the chart font, plus 16.
  int BoxWidth(const char* text) {
    CClientDC dc(&view_);
    FontProperty* font = GetZetPublicData()->GetFontProperty(2014);
    CFont* old = font != nullptr && font->GetFont() != nullptr ? dc.SelectObject(font->GetFont()) : nullptr;
    const int w = dc.GetTextExtent(CString(" ") + text).cx + 16;
    if (old != nullptr) dc.SelectObject(old);
    return w;
  }

  CTestView view_;
  charttest::LineFigure figure_;
  CDrawLText* note_ = nullptr;
};

}  // namespace

TEST_F(NoteEditor, EnterEscapeAndLostFocusHandTheTextOverAndLowerTheFlag) {
  EXPECT_EQ(note_->GetTextString(), "请输入文本");
  EXPECT_EQ(note_->OnChar(VK_F5, 1, 0, &view_), 1) << "a function key is taken";
  EXPECT_EQ(note_->GetEditor(), nullptr) << "but opens nothing";
  ASSERT_EQ(note_->OnChar('a', 1, 0, &view_), 1);
  CDrawLEdit* edit = note_->GetEditor();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsWindowVisible());
  EXPECT_EQ(TextOf(edit), "") << "the prompt is not edited";
  EXPECT_EQ(g_bNotOpenKeyboard, 1);

  edit->SetWindowText("abc");
  edit->SendMessage(WM_CHAR, VK_RETURN, 0);
  EXPECT_FALSE(edit->IsWindowVisible());
  EXPECT_EQ(g_bNotOpenKeyboard, 0) << "down with the editor, not with the next key";
  EXPECT_EQ(note_->GetTextString(), "abc");
  EXPECT_EQ(note_->GetPosition().Width(), BoxWidth("abc"));

  // Escape commits too; an empty editor keeps what was there.
  note_->OnChar('b', 1, 0, &view_);
  EXPECT_EQ(TextOf(edit), "abc");
  edit->SetWindowText("");
  edit->SendMessage(WM_CHAR, VK_ESCAPE, 0);
  EXPECT_EQ(note_->GetTextString(), "abc");
  EXPECT_EQ(g_bNotOpenKeyboard, 0);

  // Losing the focus commits.
  note_->OnChar('c', 1, 0, &view_);
  edit->SetWindowText("注释");
  edit->SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(note_->GetTextString(), "注释");
  EXPECT_FALSE(edit->IsWindowVisible());
  EXPECT_EQ(g_bNotOpenKeyboard, 0);
}

TEST_F(NoteEditor, AFullTextBufferIsReadWithinItsBytes) {
  std::string full(CDrawLText::kTextSize, 'x');
  std::memcpy(const_cast<char*>(note_->GetText()), full.data(), full.size());
  EXPECT_EQ(note_->GetTextString().GetLength(), CDrawLText::kTextSize);
  // The record keeps all 256 bytes as they are.
  const std::string bytes = charttest::Stored([&](CArchive& ar) { note_->Serialize(ar); });
  EXPECT_EQ(bytes.substr(CDrawLine::kRecordSize + 4), full);
}

TEST(NoteEditorClass, IsMadeByItsName) {
  CRuntimeClass* rc = CRuntimeClass::FromName("CDrawLEdit");
  ASSERT_NE(rc, nullptr);
  CObject* made = rc->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<CDrawLEdit*>(made), nullptr);
  delete made;
}
