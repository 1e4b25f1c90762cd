// CKqChildFrame: the window styles, the colour and font schemes and the font zoom chosen
// from the menus, and the one step that applies the schemes to every page.
#include "frame/styles/WindowStyles.h"

#include <KqTools.h>
#include <PublicData.h>
#include <WriteReadStandardConfig.h>

#include "frame/KqChildFrame.h"
#include "frame/styles/DlgWaitForDelete.h"
#include "settings/TemplateFile.h"

namespace kr::quote {

bool FontZoomStepAllowed(float zoom, int step) {
  if (step == 0) return true;
  const float next = zoom + static_cast<float>(step) * 0.1f;
  return static_cast<double>(next) >= 0.7 && static_cast<double>(next) <= 1.3;
}

}  // namespace kr::quote

namespace {

void WriteStyleError() {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "KqChildFrame", 4582, "风格切换出错了");
  CKqTools::WriteError(text);
}

// The focus window while it lives, given back after the pages were rebuilt.
class FocusKeeper {
 public:
  FocusKeeper() : m_hFocus(::GetFocus()) {}
  ~FocusKeeper() {
    if (m_hFocus && ::IsWindow(m_hFocus)) ::SetFocus(m_hFocus);
  }

 private:
  HWND m_hFocus;
};

}  // namespace

void CKqChildFrame::ChooseWindowStyle(UINT nID) {
  const INT_PTR index = (INT_PTR)nID - (INT_PTR)kr::quote::kFirstStyleCommand;
  CPublicData* pub = GetZetPublicData();
  CStringArray* names = pub ? pub->GetAllSytleNames() : nullptr;
  if (!names || index < 0 || index >= names->GetSize()) {
    WriteStyleError();
    return;
  }
  CWriteReadStandardConfig::WriteConfigString("页面风格", "当前风格", (*names)[index], WindowStyle::GetWinStyleCfg());
  if (pub->ReReadWindowStyle() == 0) return;
  ApplyWindowStyle();
}

void CKqChildFrame::ChooseColourTemplate(UINT nID) {
  CStringArray names;
  GetTemplateNames(names, 1);
  const INT_PTR index = (INT_PTR)nID - (INT_PTR)kr::quote::kFirstColourCommand;
  if (index < 0 || index >= names.GetSize()) return;
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  const HWND focus = ::GetFocus();
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  if (names[index].CompareNoCase(colour) == 0) return;

  // Every page is rebuilt on this thread: the window says so, and no command reaches the
  // frame meanwhile.
  EnableWindow(FALSE);
  auto* wait = new CDlgWaitForDelete(this, "正在切换风格，请稍候!");
  if (!wait->Show()) {
    delete wait;
    wait = nullptr;
  }
  pub->SaveColorAndKeyTemp(names[index], "", "");
  ApplyTemplates(colour, 1, 0);
  EnableWindow(TRUE);
  if (wait) {
    wait->ShowWindow(SW_HIDE);
    wait->DestroyWindow();
    delete wait;
  }
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);

  // The main window shown afresh, so that its bars and caption take the new colours too.
  if (CWnd* main = AfxGetMainWnd()) {
    main->ShowWindow(SW_HIDE);
    ::Sleep(10);
    main->ShowWindow(SW_SHOW);
    main->ShowWindow(SW_MINIMIZE);
    main->ShowWindow(SW_MAXIMIZE);
  }
}

void CKqChildFrame::ChooseFontTemplate(UINT nID) {
  CStringArray names;
  GetTemplateNames(names, 2);
  const INT_PTR index = (INT_PTR)nID - (INT_PTR)kr::quote::kFirstFontCommand;
  if (index < 0 || index >= names.GetSize()) return;
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  FocusKeeper focus;
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  if (names[index].CompareNoCase(font) == 0) return;
  pub->SaveColorAndKeyTemp("", names[index], "");
  // A scheme's sizes are meant at zoom 1.
  pub->SetFontZoom(0);
  ApplyTemplates(font, 1, 1);
}

int CKqChildFrame::ApplyTemplates(const CString& previous, int refresh, int fontFlag) {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return 0;
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  if (previous.CompareNoCase(fontFlag ? font : colour) == 0) return 0;
  TemplateFile::LoadColorScheme(colour, font, 3, nullptr);
  // Each frame's refresh walks every page frame and the shared bars: one call reaches them all.
  if (refresh) RefreshAllFrames();
  return 1;
}

int CKqChildFrame::ApplyFontZoom(int level) {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return 0;
  if (!kr::quote::FontZoomStepAllowed(pub->GetFontZoom(), level)) return 0;
  if (!pub->SetFontZoom(level)) return 0;
  FocusKeeper focus;
  ApplyTemplates("", 1, 1);
  return 1;
}
