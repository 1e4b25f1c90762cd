// The preview dialog's table page: its own window class, registered once, and the table
// window it hosts on the fixed page.
#include <gtest/gtest.h>

#include "pages/tables/PreviewTable.h"
#include "pages/tables/TableBaseWnd.h"

namespace {

TEST(PreviewTable, EachPreviewHostsATableAndTheSecondReusesTheClass) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
  for (int round = 0; round < 2; ++round) {
    CPreviewTable preview;
    ASSERT_TRUE(preview.Create(CRect(0, 0, 300, 200), &parent, 5, WS_CHILD | WS_VISIBLE)) << "round " << round;
    char cls[64] = {};
    ::GetClassNameA(preview.m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, CPreviewTable::kClassName);
    ASSERT_NE(preview.m_pTable, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(preview.m_pTable->m_hWnd), (int)CPreviewTable::kTableId);
    EXPECT_EQ(::GetParent(preview.m_pTable->m_hWnd), preview.m_hWnd);
    CRect table;
    preview.m_pTable->GetClientRect(&table);
    EXPECT_EQ(table.Size(), CSize(300, 200));
  }
  EXPECT_EQ(parent.GetWindow(GW_CHILD), nullptr) << "each preview takes its windows along";
  parent.DestroyWindow();
}

}  // namespace
