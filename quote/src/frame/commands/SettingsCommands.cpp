// The router's settings: the system settings sheet at one of its pages, and the colour and
// font templates put back to their defaults.
#include <KqFilePath.h>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/host/ShellWindowHooks.h"

namespace kr::quote::router {

// Colours, fonts, parameters, the second parameter page, real-time information, indicator
// groups, common indicators, chart definitions, keyboard.
const int kSettingsPageKeys[9] = {130, 30853, 294, 10102, 10161, 10020, 30849, 10091, 30851};

int ChooseSettingsPage(const int* keys, int count, int page) {
  if (page >= 0 && page < count) return page;
  for (int i = 0; i < count; ++i)
    if (keys[i] == page) return i;
  return 0;
}

int RestoreDefaultTemplates(const CString& folder) {
  int ok = 1;
  for (const char* name : {"ColorTempl.cfg", "FontTempl.cfg"}) {
    CString file = folder + name;
    if (!::CopyFileA(file + ".bak", file, FALSE)) ok = 0;
  }
  return ok;
}

bool RouteSettings(const Context& c) {
  switch (c.id) {
    case 29993: c.frame.ShowSystemSettings(130); return true;
    case 29986: c.frame.ShowSystemSettings(30853); return true;
    case 29876: c.frame.ShowSystemSettings(10091); return true;
    case 29878: c.frame.ShowSystemSettings(10021); return true;
    case 30056: {
      int ok = RestoreDefaultTemplates(CKqFilePath::GetPath(4));
      CString caption;
      if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd())) main->GetWindowText(caption);
      c.frame.MessageBox(ok ? "恢复默认设置成功,重新运行软件." : "恢复默认设置失败.", caption, MB_OK);
      return true;
    }
    default: return false;
  }
}

}  // namespace kr::quote::router

int CKqChildFrame::ShowSystemSettings(int nPage) {
  using namespace kr::quote;
  ShellDialogArgs args;
  args.owner = this;
  args.mode = router::ChooseSettingsPage(router::kSettingsPageKeys, 9, nPage);
  return RunShellDialog(ShellDialog::SystemSettings, args);
}
