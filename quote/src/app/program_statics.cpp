#include "app/program_statics.h"

#include <afxwin.h>

#include "app/bindings/ApiCompile.h"
#include "app/tables/ProgramTables.h"
#include "bars/xiadan/ApiXiaDan.h"
#include "controls/menuxp/MenuXP.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "frame/host/HostState.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/menus/MainMenu.h"
#include "frame/services/ShellObjects.h"
#include "html/leftinfo/LeftInfoPage.h"
#include "htmleditor/toolbar/CHyperToolBar.h"
#include "infoservice/grade/GradeTexts.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "info/finance/InfoModuleTables.h"
#include "info/split/SplitModules.h"
#include "net/FrameNetHost.h"
#include "net/InitialLoad.h"
#include "pages/colourpick/KqTopWnd.h"
#include "tables/hotblock/BlockStore.h"
#include "tables/quote/QuoteColumns.h"
#include "tables/quote/QuoteTableServices.h"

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
    // The shell: the formula library's binding (made again when an earlier end released
    // it), the disk store's link, the shell's window slots and host state, its hooks, and
    // the main menu with the menu bar's copy, which the first page activation fills.
    o.Add("quote client shell", "formula-library binding", [] {
      if (!g_pApiCompile) g_pApiCompile = new CApiCompile;
    });
    o.Add("quote client shell", "disk communication", [] { (void)kr::quote::net::GetDiskCommunication(); });
    o.Add("quote client shell", "window slots", [] { (void)kr::quote::GetShellObjects(); });
    o.Add("quote client shell", "host state", [] { (void)kr::quote::host::GetHostState(); });
    o.Add("quote client shell", "window hooks", [] { (void)kr::quote::GetShellWindowHooks(); });
    o.Add(
        "quote client shell", "main menus", [] { (void)kr::quote::GlobalMainMenu(), (void)kr::quote::MenuBarCopy(); },
        [] {
          for (CMenu* menu : {&kr::quote::MenuBarCopy(), &kr::quote::GlobalMainMenu()})
            if (menu->GetSafeHmenu()) menu->DestroyMenu();
        });
    // The quote tables: the hot-block store, the tables' services and the information
    // marks the quote table, the right-hand panels and the page frames share.
    o.Add("quote tables", "hot-block store", [] { (void)BlockStore::Shared(); });
    o.Add("quote tables", "table services", [] { (void)TableServices(); });
    o.Add("quote tables", "information marks", [] { (void)kq::quote::InfoMarkMap(); },
          [] { kq::quote::InfoMarkMap().RemoveAll(); });
    // The tool bars and own controls: the trading container's binding, the main caption
    // bar, the flat menus' texts and the colour palette's pick.
    o.Add("tool bars and own controls", "trading-container binding", [] { (void)GetApiXiaDan(); });
    o.Add("tool bars and own controls", "main caption bar", [] { (void)kr::quote::FrameCaptionBar(); });
    o.Add(
        "tool bars and own controls", "flat menu texts", [] { (void)MenuXP_TextById(), (void)MenuXP_TextByMenu(); },
        [] {
          MenuXP_TextById().RemoveAll();
          MenuXP_TextByMenu().RemoveAll();
        });
    o.Add(
        "tool bars and own controls", "colour palette state", [] { (void)GetColourPickHost(); },
        [] {
          GetColourPickHost().onPick = nullptr;
          GetColourPickHost().picking = false;
        });
    // Information and news: the analysis units' module table and menus (the frame builds
    // them with its menus) and the finance tables' shared formula name.
    o.Add("information and news", "analysis units' modules and menus", [] {}, [] { FreeSplitViewGlobals(); });
    o.Add("information and news", "finance tables' formula name", [] { (void)LastFinFormula(); });
    // The information publishing part's constant tables, left-page defaults, grade texts,
    // editor font names and the star names its windows share. The analysis tools and the
    // settings tools keep no program-wide object of their own in this client.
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
