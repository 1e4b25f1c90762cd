// The column dialog of the block statistics takes its formula from the formula browser's
// choice, or from the editor once the editor has stored a new one: the editor is modeless,
// so the dialog waits for it, serving messages, while the user writes.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <functional>
#include <string>

#include "../manager/manager_fixture.h"
#include "blocks/DlgAddProjectToBlock.h"
#include "blocks/blocks_res.h"
#include "dialogs/DlgFormulaBrowser.h"
#include "editor/DlgFormulaEdit.h"
#include "editor/ScriptEditViewFormula.h"
#include "editor/editor_res.h"
#include "kr/uiscript.h"
#include "tree/TreeCtrlFormula.h"
#include "tree/TreeGroup.h"

namespace formulary::blocks::test {
namespace {

// What the user does in the editor while the column dialog waits: a message posted before
// the click, handled inside the dialog's own loop.
class Later {
 public:
  Later() {
    m_hwnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
  }
  ~Later() { ::DestroyWindow(m_hwnd); }
  void Post(std::function<void()> act) {
    m_act = std::move(act);
    ::PostMessageA(m_hwnd, WM_APP, 0, 0);
  }
  bool ran = false;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Later*>(::GetWindowLongPtrA(h, GWLP_USERDATA));
    if (m == WM_APP && self && self->m_act) {
      self->ran = true;
      self->m_act();
      return 0;
    }
    return ::DefWindowProcA(h, m, w, l);
  }
  HWND m_hwnd = nullptr;
  std::function<void()> m_act;
};

class AddProject : public formulary::test::ManagerFixture {
 protected:
  static void Click(HWND dialog, UINT id) {
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  }
  // Runs the dialog with act, as the statistics dialog opens it for a new column.
  std::string FormulaAfter(const std::function<void(HWND)>& act, const std::function<void(HWND)>& browser = nullptr) {
    CDlgAddProjectToBlock add(nullptr, 1, 0, "列", "OLD", CString());
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      act(h);
      m_okEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDOK)) != 0;
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    if (browser) script.Dialog(browser);
    EXPECT_EQ(add.DoModal(), IDOK);
    return (LPCSTR)add.m_strFormula;
  }
  bool m_okEnabled = false;
};

TEST_F(AddProject, TheFormulaComesFromTheBrowsersChoiceOrTheEditorsStore) {
  CValue* value = nullptr;
  ASSERT_TRUE(g_pExpressionMap->Lookup("KDJ", 1, value) && value);
  CExpression* kdj = value->GetExp();

  // 选择指标: the formula chosen in the browser.
  EXPECT_EQ(FormulaAfter([](HWND h) { Click(h, IDC_PROJECT_CHOOSE); },
                         [&](HWND dialog) {
                           auto* b = static_cast<CDlgFormulaBrowser*>(CWnd::FromHandlePermanent(dialog));
                           ASSERT_NE(b, nullptr);
                           CTreeCtrlFormula* tree = b->GetCurrentTree();
                           CTreeGroup* node = tree ? tree->FindNodeByExpression(kdj, 0) : nullptr;
                           ASSERT_NE(node, nullptr);
                           tree->SelectItem(node->m_hItem);
                           ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                         }),
            "KDJ");
  EXPECT_TRUE(m_okEnabled);
  // The browser left without a choice: the field keeps its formula.
  EXPECT_EQ(FormulaAfter([](HWND h) { Click(h, IDC_PROJECT_CHOOSE); },
                         [](HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }),
            "OLD");

  // 新建指标: the name of the formula the editor stored; nothing when it was cancelled.
  CDlgFormulaEdit* editor = m_manager->GetFormulaEditDlg(nullptr);
  ASSERT_NE(editor, nullptr);
  editor->m_cShowMode = 2;
  struct Case {
    const char* what;
    bool store;
    const char* formula;
  } cases[] = {{"stored", true, "BLKAVG"}, {"cancelled", false, "OLD"}};
  for (const Case& c : cases) {
    Later later;
    bool waited = false;
    EXPECT_EQ(FormulaAfter([&](HWND h) {
                later.Post([&] {
                  // The dialog is still waiting, disabled, while the editor is shown.
                  waited = !::IsWindowEnabled(h) && editor->IsWindowVisible();
                  editor->SetDlgItemText(IDC_EDIT_NAME, "BLKAVG");
                  editor->GetSourceView()->ReplaceAllText("A:MA(CLOSE,3);", FALSE);
                  editor->SendMessage(WM_COMMAND, c.store ? IDOK : IDCANCEL, 0);
                });
                Click(h, IDC_PROJECT_NEW);
              }),
              c.formula)
        << c.what;
    EXPECT_TRUE(later.ran) << c.what;
    EXPECT_TRUE(waited) << c.what;
    EXPECT_FALSE(editor->IsWindowVisible()) << c.what;
  }
  value = nullptr;
  EXPECT_TRUE(g_pExpressionMap->Lookup("BLKAVG", 1, value) && value) << "the editor stored it";
}

}  // namespace
}  // namespace formulary::blocks::test
