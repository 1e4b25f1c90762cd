// The pop-up that tells of new notices, by the desktop's bottom-right corner.
#pragma once

#include "toolkit/XTPResize.h"

class CDialogNotice : public CXTPResizeDialog {
 public:
  CDialogNotice();
  ~CDialogNotice() override;

  static CDialogNotice& Instance();

 protected:
  // "查看": the viewer opens (command 2131 to the main window) and the pop-up goes.
  void OnOK() override;
  void OnCancel() override { ShowWindow(SW_HIDE); }
};

// Makes the window on first use, shows the text and slides it in without activation.
void ShowNoticePopup(LPCSTR text);
void DestroyNoticePopup();
