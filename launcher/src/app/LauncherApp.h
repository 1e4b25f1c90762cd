// The application object: the whole run of the launcher is InitInstance.
#pragma once

#include <afxwin.h>

class CLauncherApp : public CWinApp {
 public:
  CLauncherApp();
  // Runs the update dialog to its end and returns FALSE, so the program then ends.
  BOOL InitInstance() override;
};
