// The information items of the workspace frame's menus and number shortcuts.
#include <KqBaseMainFrame.h>
#include <KqTools.h>
#include <KqView.h>
#include <Log.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "info/search/DlgInfoSearch.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/info/InfoItems.h"
#include "frame/links/ExternalLinks.h"
#include "net/CommSend.h"
#include "net/InitialLoad.h"
#include <InfoRequests.h>
#include <KqBourseInfo.h>
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"

using namespace kr::quote::info;
using kr::quote::links::SplitFields;

namespace {

// The menu id of position 0 in InfoTree.ini: 28514 asks FindIniValue for position 0, 28520 for
// position 6.
constexpr int kFirstItem = 28514;
constexpr const char* kOnlineInfo = "网上个股资料";

const char* ShortcutCaption(int id) {
  static const char* const kCaptions[] = {"上证信息", "深证信息", "券商信息1", "券商信息2", "财经信息", "紧急公告"};
  // The ids run downwards while the table runs upwards: -71 gives index 0, -73 index 2 and -76
  // index 5. Every other id gives null, which OnInfoCommand uses as its test for a shortcut.
  return id <= -71 && id >= -76 ? kCaptions[-id - 71] : nullptr;
}

// The n-th key with a value of a profile section, counted in file order.
CString ProfileItem(const char* section, int n, CString* key) {
  int i = 0;
  for (const IniEntry& e : ReadIniEntries(ProfilePath())) {
    if (e.section.CompareNoCase(section) != 0 || e.value.IsEmpty()) continue;
    // The counter moves only past entries that survived the filter above, so keys without a value
    // take up no position. With a=, b=1, c=2 the item n = 1 is c.
    if (i++ != n) continue;
    if (key) *key = e.key;
    return e.value;
  }
  return CString();
}

CString ProfileValue(const char* section, const char* key) {
  for (const IniEntry& e : ReadIniEntries(ProfilePath()))
    if (e.section.CompareNoCase(section) == 0 && e.key.CompareNoCase(key) == 0) return e.value;
  return CString();
}

// The information server's page for the single items until an installation sets its own.
CString DefaultSingleItem() { return CString(kInfoServer) + "/kqinfo/index.htm;urlie"; }

// Empty when the frame, its active view or the view's stock is missing, or when the view is no
// CKqView. FillAddress then leaves the "%s" of an address unfilled.
CString ShownStockCode(CKqChildFrame* frame) {
  auto* view = dynamic_cast<CKqView*>(frame ? frame->GetActiveCutPageView() : nullptr);
  StockUserInfo* stock = view ? view->GetCurStock(nullptr) : nullptr;
  return stock ? stock->GetCode() : CString();
}

}  // namespace

// Turns a command id into an item text with its group and caption, then hands all three to
// OpenInfoItem. Ids outside 28513 to 28690 that are no shortcut go on to OnInfoMenuCommand. The
// ids with a fixed meaning lie inside that range, so they must be tested before the menu record
// and the counted look-up, which would otherwise take them as ordinary items.
void CKqChildFrame::OnInfoCommand(UINT nID) {
  // The shortcut ids are negative, so the unsigned command id has to be read as signed before any
  // comparison.
  const int id = (int)nID;
  const bool shortcut = ShortcutCaption(id) != nullptr;
  if (!shortcut && (id < 28513 || id > 28690)) {
    OnInfoMenuCommand(nID);
    return;
  }
  if (id == 28585) {
    ShowSystemSettings(10020);
    return;
  }
  CString item, group, caption;
  bool trusted = false;
  if (id == 28586 || id == 28579) {
    // These items come from the user's profile and not from the server's InfoTree.ini. That is why
    // this branch and the next two set the flag that lets OpenInfoItem start a program without
    // asking.
    item = ProfileValue("单独菜单项连接", id == 28586 ? "Url" : "Url2");
    if (item.IsEmpty()) item = DefaultSingleItem();
    trusted = true;
  } else if (id >= 28575 && id <= 28578) {
    group = "外部超连接设置";
    // The id's distance from the first of its four gives the position in the section: 28577 takes
    // the third key with a value.
    item = ProfileItem(group, id - 28575, &caption);
    trusted = true;
  } else if (id >= 28581 && id <= 28584) {
    group = "外部委托设置";
    item = ProfileItem(group, id - 28581, &caption);
    trusted = true;
  } else if (shortcut) {
    item = FindIniValue("InfoTree.ini", 0, &caption, &group, ShortcutCaption(id));
  } else if (!LookupInfoMenuItem(nID, &group, &caption, &item)) {
    // Without the menu's own record the items are counted as the file lists them.
    item = FindIniValue("InfoTree.ini", id - kFirstItem, &caption, &group, nullptr);
  }
  if (!item.IsEmpty()) {
    OpenInfoItem(item, group, caption, trusted);
    return;
  }
  // Only a shortcut reports a missing item; a menu id without one ends silently. Id 28513 without
  // a menu record is such a case, as it asks for position -1, which no entry has.
  if (shortcut) ::MessageBoxA(m_hWnd, "无此信息!", "提示", MB_OK | MB_ICONEXCLAMATION);
}

// An item is a list of fields parted by semicolons: field 0 is the address, path or title, field 1
// the kind, and the rest belong to "xiadan". The kind is compared without case. An item of a
// missing or unknown kind only sends the request to the information server.
void CKqChildFrame::OpenInfoItem(const CString& item, const CString& group, const CString& caption, bool trusted) {
  CKqChildFrame* active = GetActiveChildFrame();
  if (!active) return;
  const std::vector<CString> fields = SplitFields(item, ';');
  const CString kind = fields.size() >= 2 ? fields[1] : CString();
  auto serverRequest = [&] { SendInfoServerRequest(this, nullptr, group, caption); };
  // Reading past the last field gives an empty string, so short items need no length checks below.
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : CString(); };

  if (kind.CompareNoCase("EXE") == 0) {
    // An empty path, as after a refusal, only skips the start; the server request below still goes
    // out.
    CString path = trusted ? CKqTools::ZetGetCurrentExeBasePath() + field(0) : ConfirmServerProgram(field(0));
    if (!path.IsEmpty()) RunExternalEntry(path, CString(), CString(), CString());
    serverRequest();
    return;
  }
  if (kind.CompareNoCase("xiadan") == 0) {
    ExternalLinkItem program;
    program.FillDefaults();
    program.strTitle = field(0);
    // Fields 2 to 6 replace a default only when they are filled, so an item may leave gaps:
    // "Name;xiadan;run.exe;;X" sets title, command and ident and keeps the default parameters.
    if (!field(2).IsEmpty()) program.strCommand = field(2);
    if (!field(3).IsEmpty()) program.strParams = field(3);
    if (!field(4).IsEmpty()) program.strIdent = field(4);
    if (!field(5).IsEmpty()) program.strFolder = field(5);
    if (!field(6).IsEmpty()) program.nKind = std::atoi(field(6));
    program.strCommand.Replace('/', '\\');
    const int slash = program.strCommand.ReverseFind('\\');
    if (program.strCommand.Find(':') != 1 || slash < 0) {
      // A path of the program folder: its folder part below the program folder.
      CString part = slash >= 0 ? program.strCommand.Left(slash + 1) : CString();
      part.TrimLeft('\\');
      program.strFolder = CKqTools::ZetGetCurrentExeBasePath() + part;
      program.strCommand = program.strFolder + program.strCommand.Mid(slash + 1);
    }
    if (!program.IsValid()) return;
    if (!trusted) {
      // The server's file only starts what lies in the program folder, once confirmed.
      CString below = program.strCommand;
      const CString base = CKqTools::ZetGetCurrentExeBasePath();
      if (below.Left(base.GetLength()).CompareNoCase(base) != 0) {
        Log::warn("a server item names a program outside the program folder: not run");
        return;
      }
      // ConfirmServerProgram adds the program folder itself and refuses any path with a colon, so
      // it must get only the part below that folder. Its ".." check also covers full paths that
      // passed the prefix test above.
      if (ConfirmServerProgram(below.Mid(base.GetLength())).IsEmpty()) return;
    }
    RunExternalEntry(program.strCommand, program.strParams, program.strFolder, program.strIdent);
    return;
  }
  if (kind.CompareNoCase("txt") == 0) {
    KqCurKeyInfo key;
    key.Copy((LPCSTR)field(0));
    key.m_nType = 3;
    // The key lives on the stack. That holds because SendMessage returns only after the message
    // has been handled; a posted message would outlive it.
    SendMessage(JW_USER_DRAGDATA, 4105, (LPARAM)&key);
    serverRequest();
    return;
  }
  const bool web = kind.CompareNoCase("url") == 0, systemBrowser = kind.CompareNoCase("urlie") == 0;
  if (!web && !systemBrowser) {
    serverRequest();
    return;
  }
  KqCurKeyInfo key;
  // The stock code comes from the active frame, which need not be the frame this method runs on.
  key.Copy((LPCSTR)FillAddress(field(0), GetCommUserName(), GetCommPassword(), ShownStockCode(active)));
  key.m_nType = web ? 1 : 2;
  // Addresses of other groups open in the active frame. Those of the online stock information go
  // to the page frame 28491 below.
  if (group.Find(kOnlineInfo) < 0) {
    active->SendMessage(JW_USER_DRAGDATA, 4105, (LPARAM)&key);
    return;
  }
  CFrameWnd* found = ::OpenPageFrame(28491, 0, nullptr, nullptr, 0);
  if (!found) found = ::OpenPageFrame(28491, 1, nullptr, nullptr, 0);
  auto* infoFrame = dynamic_cast<CKqChildFrame*>(found);
  CViewCutPage* view = infoFrame ? infoFrame->GetActiveCutPageView() : nullptr;
  if (!view) return;
  // A frame other than this one is brought forward and given the stock shown here first; the
  // address is sent only after that. When this frame is itself the information page, its stock
  // stays as it is.
  if (infoFrame != this) {
    infoFrame->ActivateFrame();
    infoFrame->SetActCutView(view, 0);
    view->SetHtmlF10Info(2);
    auto* shown = dynamic_cast<CKqView*>(GetActiveCutPageView());
    if (StockUserInfo* stock = shown ? shown->GetCurStock(nullptr) : nullptr) {
      PageViewInfo info;
      info.m_nPageType = 80;
      info.m_nOptions = 96;
      info.m_nMarket = stock->m_stockCode.m_marketType;
      std::memcpy(info.m_szCode, stock->m_stockCode.m_code, sizeof info.m_szCode);
      view->SetPageViewInfo(&info);
      view->ShowStockPage(stock, 0, nullptr);
    }
  }
  view->SendMessage(JW_USER_DRAGDATA, 4105, (LPARAM)&key);
}

void CKqChildFrame::OnInfoPopupCommand(UINT nID) {
  if (nID == 28694) {
    kr::quote::RunShellDialog(kr::quote::ShellDialog::Publishing, {this, 0, nullptr, nullptr});
    return;
  }
  if (nID != 28696) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  std::vector<IniEntry> items;
  for (const IniEntry& e : ReadIniEntries(InfoTreePath())) {
    if (e.section.Find(kOnlineInfo) < 0) continue;
    // Tested before the check for an empty value, so a separator line needs no value to show.
    if (e.key == "菜单分割条") {
      menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)nullptr);
      continue;
    }
    if (e.value.IsEmpty()) continue;
    items.push_back(e);
    // Ids start at 1 because TrackPopupMenu returns 0 when nothing was chosen. The id is the list
    // size after the push, so separators do not shift it and items[chosen - 1] is the entry
    // clicked.
    menu.AppendMenu(MF_STRING, (UINT)items.size(), e.key);
  }
  if (items.empty()) return;
  CPoint at;
  ::GetCursorPos(&at);
  const UINT chosen = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, at.x, at.y, this);
  if (chosen >= 1 && chosen <= items.size())
    OpenInfoItem(items[chosen - 1].value, kOnlineInfo, items[chosen - 1].key);
}

void CKqChildFrame::OnInfoMenuCommand(UINT nID) {
  CView* view = GetActivePageView();
  // Handled before the check of the active view, since it opens a frame of its own and works
  // without one.
  if (nID == 28490) {
    auto* frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(28691));
    CView* info = frame ? frame->GetActivePageView() : nullptr;
    if (!info) return;
    if (auto open = kr::quote::GetShellViewHooks().openInBrowser) open(info, CString(), 1);
    return;
  }
  if (!view) return;
  switch (nID) {
    case 28496: OnFurtherMenuCommand(29245); return;
    case 28497: {
      CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(0x4100);
      if (m && m->m_menuIds[0]) OnBlockMenuCommand((UINT)m->m_menuIds[0]);
      return;
    }
    case 28508: ToggleInfoTreeBar(1); return;
    case 28500: kr::quote::RunShellDialog(kr::quote::ShellDialog::ShortKey, {this, 0, nullptr, nullptr}); return;
    case 28502: kr::quote::RunShellDialog(kr::quote::ShellDialog::InfoSettings, {this, 0, nullptr, nullptr}); return;
    case 28503:
    case 28504:
    case 28505: ::MessageBoxA(m_hWnd, "聊天工具", nullptr, MB_OK); return;
    case 28509: ShowInfoSearch(this); return;
    case 28510: {
      const CString folder = ZetFavoritesPath();
      CFileStatus status;
      // The file is checked first so that an empty collection gets a message; the hook may be
      // unset, and then nothing opens.
      if (!CFile::GetStatus(folder + "最近收藏.fav", status)) {
        ::MessageBoxA(m_hWnd, "资讯收藏夹是空的,不能打开。", "提示", MB_OK | MB_ICONINFORMATION);
        return;
      }
      if (auto show = kr::quote::GetShellViewHooks().showFavourites) show(folder, "最近收藏.fav");
      return;
    }
    case 28512:
      // No kind of real-time commentary is known before the commentary itself comes.
      if (kr::quote::net::GetSharedDisk())
        ::MessageBoxA(m_hWnd, "没有发现任何实时解盘数据!", "提示", MB_OK | MB_ICONEXCLAMATION);
      return;
    default: return;
  }
}
