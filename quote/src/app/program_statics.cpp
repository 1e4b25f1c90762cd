#include "app/program_statics.h"

#include <afxwin.h>

#include "app/tables/ProgramTables.h"
#include "html/leftinfo/LeftInfoPage.h"
#include "htmleditor/toolbar/CHyperToolBar.h"
#include "infoservice/grade/GradeTexts.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/protocol/ServiceRequest.h"

// Registered while the program loads, before any window can send or wait for one.
UINT g_msgQorrvan = ::RegisterWindowMessageA("QORRVAN");
UINT g_msgOpenDetailReport = ::RegisterWindowMessageA("ZET_OPEN_DETAIL_REPORT");
UINT g_msgInfoModuleOperate = ::RegisterWindowMessageA("Info Module Operate Message");
UINT g_msgDownloadNotify = ::RegisterWindowMessageA("DOWNLOAD_KQ_MESSAGE");
UINT g_msgMenuSelect = ::RegisterWindowMessageA("KQ_MENU_SELECT_MSG");
UINT g_msgShowCode = ::RegisterWindowMessageA("WM_USER+6");
UINT g_msgDirectExit = ::RegisterWindowMessageA("Direct Exit");
UINT g_msgHtmlClickUrl = ::RegisterWindowMessageA("HTML_MSG_CLICKURL");
UINT g_msgTitleChange = ::RegisterWindowMessageA("OnTitleChange");

uint32_t g_nInfoServiceFlag = 0;
int g_nHScrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
int g_nDoubleBorderCx = 0;
int g_nDoubleBorderCy = 0;

namespace kr::quote::statics {

const RegisteredName* RegisteredNames(int* count) {
  static const RegisteredName names[] = {
      {"QORRVAN", &g_msgQorrvan},
      {"ZET_OPEN_DETAIL_REPORT", &g_msgOpenDetailReport},
      {"Info Module Operate Message", &g_msgInfoModuleOperate},
      {"DOWNLOAD_KQ_MESSAGE", &g_msgDownloadNotify},
      {"KQ_MENU_SELECT_MSG", &g_msgMenuSelect},
      {"WM_USER+6", &g_msgShowCode},
      {"Direct Exit", &g_msgDirectExit},
      {"HTML_MSG_CLICKURL", &g_msgHtmlClickUrl},
      {"OnTitleChange", &g_msgTitleChange},
  };
  *count = (int)(sizeof names / sizeof names[0]);
  return names;
}

void ProgramObjects::Add(const char* owner, const char* name, std::function<void()> make,
                         std::function<void()> destroy) {
  m_entries.push_back(Entry{owner, name, std::move(make), std::move(destroy), false});
}

void ProgramObjects::BuildAll() {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    Entry& e = m_entries[i];
    if (e.made) continue;
    if (e.make) e.make();
    e.made = true;
    m_madeOrder.push_back(i);
    m_history.push_back("make " + e.owner + "/" + e.name);
  }
}

void ProgramObjects::DestroyAll() {
  while (!m_madeOrder.empty()) {
    Entry& e = m_entries[m_madeOrder.back()];
    m_madeOrder.pop_back();
    if (e.destroy) e.destroy();
    e.made = false;
    m_history.push_back("destroy " + e.owner + "/" + e.name);
  }
}

ProgramObjects& TheProgramObjects() {
  static ProgramObjects objects = [] {
    ProgramObjects o;
    // The information publishing part's constant tables, left-page defaults, grade texts,
    // editor font names and the star names its windows share. Other owners add theirs in
    // their places of the order (the shell first, the settings tools last).
    o.Add("information publishing", "text tables", [] {
      int n = 0;
      kr::quote::tables::DownloadKinds(&n);
      kr::quote::tables::KeyTemplateMenus(&n);
      kr::quote::tables::AccountTab();
    });
    o.Add("information publishing", "left-page defaults", [] { (void)g_strLeftInfoBodyDefault; });
    o.Add("information publishing", "grade texts", [] { (void)GradeIndexTypeName(1); });
    o.Add("information publishing", "tool bar font names", [] { (void)g_HyperFontNames[0].GetLength(); });
    o.Add(
        "information publishing", "star names",
        [] {
          CZXSrvInfoMap& stars = InfoStarTable();
          if (!stars.IsEmpty()) return;
          const uint32_t bits[] = {0x00800000, 0x01000000, 0x02000000, 0x04000000, 0x08000000};
          for (int i = 0; i < 5; ++i) {
            tagZXSrvInfoValue v(i, kr::quote::tables::StarText(i + 1));
            stars.SetAt((long)bits[i], v);
          }
        },
        [] { InfoStarTable().RemoveAll(); });
    return o;
  }();
  return objects;
}

void BuildProgramStatics() {
  g_nInfoServiceFlag = InfoServiceFlag();
  g_nHScrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  g_nDoubleBorderCx = g_nDoubleBorderCy = 0;
  TheProgramObjects().BuildAll();
}

void DestroyProgramStatics() { TheProgramObjects().DestroyAll(); }

}  // namespace kr::quote::statics
