// The skinned dialog with its caption help button and shaded push buttons, and a wizard on
// its first, middle and last page.
#include "../../tests/host/host_res.h"
#include "ZetBaseDialog.h"
#include "ZetNewWizDialog.h"
#include "gallery.h"

GALLERY_SCENE(SkinnedDialog) {
  CZetBaseDialog dialog(IDD_HOST_SKINNED, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_HOST_SKINNED));
  dialog.ShowWindow(SW_SHOWNORMAL);
  gallery::Shot(dialog.m_hWnd, "skinned_dialog");
  // The pointer over Cancel: its shaded face lights up.
  CWnd* cancel = dialog.GetDlgItem(IDCANCEL);
  ASSERT_NE(cancel, nullptr);
  cancel->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  gallery::Shot(dialog.m_hWnd, "skinned_dialog_cancel_hot");
  dialog.DestroyWindow();
}

GALLERY_SCENE(Wizard) {
  CZetNewWizDialog wizard(IDD_HOST_WIZARD, nullptr);
  wizard.SetPlaceholderID(IDC_HOST_PLACEHOLDER);
  for (UINT id : {IDD_HOST_PAGE1, IDD_HOST_PAGE2, IDD_HOST_PAGE3}) wizard.AddPage(new CZetNewWizPage(id, nullptr), id);
  ASSERT_TRUE(wizard.Create(IDD_HOST_WIZARD));
  wizard.CWnd::ShowWindow(SW_SHOWNORMAL);
  gallery::Shot(wizard.m_hWnd, "wizard_first_page");
  wizard.SendMessage(WM_COMMAND, ID_WIZ_NEXT);
  gallery::Shot(wizard.m_hWnd, "wizard_middle_page");
  wizard.SendMessage(WM_COMMAND, ID_WIZ_NEXT);
  gallery::Shot(wizard.m_hWnd, "wizard_last_page");
  wizard.DestroyWindow();
}
