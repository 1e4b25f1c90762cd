// A resizable layout dialog at two sizes (with its grip bar) and a settings sheet of two
// pages with its shaded OK, Cancel, Apply and Help buttons.
#include "../../tests/host/host_res.h"
#include "KqPropertySheetBase.h"
#include "ZetLayoutDialog.h"
#include "ZetPropertyPage.h"
#include "gallery.h"
#include "kr/uiscript.h"

namespace {

// The host dialog's controls as a tree: the edit and the list along the top, the check box,
// the group box and the tab control below, the buttons at the bottom right.
class LayoutScene : public CZetLayoutDialog {
 public:
  LayoutScene() : CZetLayoutDialog(IDD_HOST_LAYOUT, nullptr, nullptr, TRUE) {}
  BOOL OnInitDialog() override {
    CZetLayoutDialog::OnInitDialog();
    auto* tab = static_cast<CTabCtrl*>(GetDlgItem(IDC_LAYOUT_TAB));
    tab->InsertItem(0, "日线");
    tab->InsertItem(1, "分钟");
    CPane root = CreateRoot(VERTICAL, 0, 0);
    CPane top = pane(HORIZONTAL, FIXED_H, 5, 0);
    top->addItem(IDC_LAYOUT_EDIT, FIXED_H);
    top->addItem(IDC_LAYOUT_LIST, REL_W, 30);
    root->addPane(top, FIXED_H, 0);
    root->addItem(IDC_LAYOUT_CHECK, FIXED);
    CPane middle = pane(HORIZONTAL, GREEDY, 5, 0);
    CPane group = paneCtrl(IDC_LAYOUT_GROUP, VERTICAL, GREEDY, 5, 8, 10);
    group->addItem(paneNull, GREEDY, 0, 0, 0, 0);
    middle->addPane(group, REL_W, 45);
    middle->addPane(paneTab(tab, VERTICAL, GREEDY, 5, 4));
    root->addPane(middle, GREEDY);
    CPane buttons = pane(HORIZONTAL, FIXED_H, 5, 0);
    buttons->addItemGrowing();
    buttons->addItem(IDOK, FIXED);
    buttons->addItem(IDCANCEL, FIXED);
    root->addPane(buttons, FIXED_H, 0);
    UpdateLayout();
    return TRUE;
  }
  void Layout(CRect& rc) override {
    if (m_root.IsValid()) m_root->resizeTo(rc);
  }
};

}  // namespace

GALLERY_SCENE(LayoutDialog) {
  LayoutScene dialog;
  ASSERT_TRUE(dialog.Create(IDD_HOST_LAYOUT));
  dialog.CWnd::ShowWindow(SW_SHOWNORMAL);
  dialog.SetWindowPos(nullptr, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER);
  gallery::Shot(dialog.m_hWnd, "layout_dialog");
  dialog.SetWindowPos(nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER);
  gallery::Shot(dialog.m_hWnd, "layout_dialog_wide");
  dialog.DestroyWindow();
}

GALLERY_SCENE(SettingsSheet) {
  CZetPropertyPage quotes(IDD_HOST_SHEET_TALL), alerts(IDD_HOST_SHEET_SHORT);
  CKqPropertySheetBase sheet("系统设置");
  sheet.m_psh.dwFlags |= PSH_HASHELP;
  sheet.AddPage(&quotes);
  sheet.AddPage(&alerts);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    gallery::Shot(h, "settings_sheet");
    gallery::Shot(h, "settings_sheet_second_page");
    sheet.EndDialog(IDCANCEL);
  });
  sheet.DoModal();
}
