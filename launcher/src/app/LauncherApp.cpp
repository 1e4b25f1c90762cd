/*
 * Takes the launcher through its one run: an optional program name from the command line, then the
 * skin and update address from launch.ini, then the dialog. The address must be set before Create,
 * because the dialog's OnInitDialog already starts the manifest fetch.
 */
#include "app/LauncherApp.h"

#include <afxcmn.h>

#include <string>
#include <vector>

#include "app/folders.h"
#include "app/profile.h"
#include "dialogs/LauncherDlg.h"
#include "dialogs/launcher_res.h"
#include "skin/SkinManager.h"
#include "update/fetch.h"

CLauncherApp::CLauncherApp() = default;

BOOL CLauncherApp::InitInstance() {
  CWinApp::InitInstance();
  AfxInitRichEdit2();

  std::vector<std::string> args;
  kr::SplitCommandLine(GetCommandLine(), &args);
  // args[0] is the launcher itself, so an override exists only from two entries on.
  if (args.size() >= 2) launcher::SetLaunchOverride(args[1]);

  const std::string ini = launcher::LaunchIni();
  const std::string skin = launcher::read_ini_string("skin", "file", "", ini);
  const std::string skinIni = launcher::read_ini_string("skin", "ini", "", ini);
  if (!skin.empty()) {
    XTPSkinManager()->SetApplyOptions(15);
    XTPSkinManager()->LoadSkin((launcher::StylesFolder() + skin).c_str(), skinIni.c_str());
  }
  launcher::set_update_url(launcher::read_ini_string("config", "url", "", ini));

  CLauncherDlg dlg;
  m_pMainWnd = &dlg;
  if (dlg.Create(IDD_LAUNCHER_DIALOG, nullptr)) {
    dlg.RunModalLoop();
    dlg.DestroyWindow();
  }
  m_pMainWnd = nullptr;
  return FALSE;
}
