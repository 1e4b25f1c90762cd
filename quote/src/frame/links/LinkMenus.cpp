// The menu states of the information menu's own entries and of the user functions.
#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <WriteReadStandardConfig.h>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/info/InfoItems.h"
#include "frame/links/ExternalLinks.h"

namespace {

// The placeholder gives way to one item per profile entry, numbered from first.
void ExpandPlaceholder(CCmdUI* ui, const char* section, UINT first) {
  if (!ui->m_pMenu) return;
  std::vector<CString> entries;
  for (const kr::quote::info::IniEntry& e : kr::quote::info::ReadIniEntries(kr::quote::info::ProfilePath()))
    if (e.section.CompareNoCase(section) == 0) entries.push_back(e.key);
  // Without entries the placeholder stays; the menu is untouched up to here.
  if (entries.empty()) return;
  ui->m_pMenu->DeleteMenu(ui->m_nIndex, MF_BYPOSITION);
  // MFC's update walk adds one to m_nIndex after this call. For a last placeholder at 4 of 5 items
  // and three entries, the deletion leaves 4 items and index 3, and the appends give 7 items and
  // index 6, so the walk ends at 7.
  --ui->m_nIndex;
  UINT id = first;
  for (const CString& text : entries) {
    ui->m_pMenu->AppendMenu(MF_STRING, id++, text);
    ++ui->m_nIndex;
  }
  // The walk corrects its index itself when it finds fewer items than m_nIndexMax, so the two must
  // agree here.
  ui->m_nIndexMax = ui->m_pMenu->GetMenuItemCount();
}

void DeleteItem(CCmdUI* ui) {
  if (!ui->m_pMenu) return;
  ui->m_pMenu->DeleteMenu(ui->m_nIndex, MF_BYPOSITION);
  // The next item has moved into this place and would be passed over otherwise. At 0 the unsigned
  // index wraps, and the walk's own increment brings it back to 0.
  --ui->m_nIndex;
  --ui->m_nIndexMax;
}

}  // namespace

void CKqChildFrame::OnUpdateInfoMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  switch (pCmdUI->m_nID) {
    case 28508: {
      auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
      CControlBar* bar = main ? MapWordLookup(&main->m_mapBars, 4101) : nullptr;
      if (bar && ::IsWindow(bar->GetSafeHwnd())) pCmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
      return;
    }
    case 28513:
    case 28573:
      // The main frame's own builders of these placeholders; its map alone, not the route
      // through the active page frame that led here.
      if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        main->CCmdTarget::OnCmdMsg(pCmdUI->m_nID, CN_UPDATE_COMMAND_UI, pCmdUI, nullptr);
      return;
    case 28574: ExpandPlaceholder(pCmdUI, "外部超连接设置", 28575); return;
    case 28580: ExpandPlaceholder(pCmdUI, "外部委托设置", 28581); return;
    case 28503: {
      CFileStatus status;
      const bool chat = CFile::GetStatus(CKqTools::ZetGetCurrentExeBasePath() + "zezaz.dll", status) != FALSE;
      // A missing or empty value keeps the item; only a value that atoi reads as 0 removes it.
      int period = 1;
      CString value;
      if (CWriteReadStandardConfig::ReadConfigString("system", "分析周期", value, kr::quote::info::ProfilePath()) &&
          !value.IsEmpty())
        period = std::atoi(value);
      if (!chat || period == 0) DeleteItem(pCmdUI);
      return;
    }
    case 28502: {
      CStringArray sections;
      CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, CKqFilePath::GetPath(4) + "infopath.ini");
      // One section alone, or no file, leaves the item greyed.
      pCmdUI->Enable(sections.GetSize() > 1);
      return;
    }
    default: return;
  }
}

void CKqChildFrame::OnUpdateUserFunctions(CCmdUI* pCmdUI) {
  if (!pCmdUI || !pCmdUI->m_pMenu || CKqBaseMainFrame::IsUserLoginType(7) > 0) return;
  CMenu* menu = pCmdUI->m_pMenu;
  while (menu->GetMenuItemCount() > 0) menu->DeleteMenu(0, MF_BYPOSITION);
  menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, 41122, "请登陆!用户功能限制");
  // With one item, index 0 and maximum 1 end the walk at its next step.
  pCmdUI->m_nIndex = 0;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
}
