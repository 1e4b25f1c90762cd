// The settings sheet (a tree property sheet over the market pages and the advanced page)
// and the login sheet, with the shared record saved or put back around them and the
// trading link window told while the settings are edited.
#include "CommSheets.h"

#include <memory>
#include <vector>

#include "CommModule.h"
#include "CommWindows.h"
#include "KqFilePath.h"
#include "PageWindow.h"
#include "ProfileKeeper.h"
#include "PropertyPageAddress.h"
#include "PropertyPageSetting.h"
#include "WriteReadStandardConfig.h"
#include "login/PropertyPageLogin.h"
#include "res/pages_res.h"
#include "treepropsheet/TreePropSheet.h"

using namespace commpages;

namespace {

// Runs the settings and login dialogs modally around one shared record, which both reload before
// showing anything. For the settings sheet, the caller's switches and the client profile together
// decide which pages are built; afterwards the record is written on OK, or the record and profile
// are put back. The login path picks a template from UIConfig.ini and writes the record whatever
// the result. The two CommOpen functions turn a window handle into an owner for these runs.
const char kSwitchSection[] = "通讯设置-市场分类开关";
constexpr DWORD kNoticeOpening = 0x4000, kNoticeClosed = 0x8000;

struct PageRow {
  UINT nTemplate;
  const int CommSheetSwitches::*pFlag;  // null: no flag of its own
  const char* pszSwitch;                // null: always shown
  int nSwitchDefault;
  const char* pszImage;
  int nInitial;                          // its number as the first page, 0 for none
};

// The order here is the order of the pages in the sheet and of the images added for them.
const PageRow kPages[] = {
    {IDD_ADDRESS_QUOTES, nullptr, "行情", 1, "USERINFO_1_0", 1},
    {IDD_ADDRESS_INFORMATION, &CommSheetSwitches::nInformation, "资讯", 1, "USERINFO_1_1", 2},
    {IDD_ADDRESS_FUTURES, &CommSheetSwitches::nFutures, "期货", 1, "USERINFO_1_2", 3},
    {IDD_ADDRESS_FOREX, &CommSheetSwitches::nForex, "外汇", 1, "USERINFO_1_3", 4},
    {IDD_ADDRESS_HONGKONG, &CommSheetSwitches::nHongKong, "港股", 1, "USERINFO_1_4", 5},
    {IDD_ADDRESS_FOREIGN, &CommSheetSwitches::nForeign, "外盘", 1, "USERINFO_1_5", 0},
    {IDD_ADDRESS_TRADING, &CommSheetSwitches::nTrading, "交易", 0, "USERINFO_1_7", 6},
    {IDD_SETTING, nullptr, nullptr, 0, "USERINFO_2", 7},
};

// The default applies only when the read returns 0; a switch stored as 0 that reads successfully
// stays off.
int MarketSwitch(const char* pszKey, int nDefault) {
  int value = 0;
  if (!CWriteReadStandardConfig::ReadConfigInt(kSwitchSection, pszKey, value, CommGetApp().GetClientProfile()))
    value = nDefault;
  return value;
}

DWORD TradingLink(const DqtCommonalityInfo& info) {
  DWORD link;
  // Copied bytewise because the link is reached by a byte offset, which need not suit a DWORD
  // access.
  std::memcpy(&link, reinterpret_cast<const BYTE*>(&info) + kTradingLinkOffset, sizeof link);
  return link;
}

// The notice record: its size, where the caller keeps the connection handle, the code and
// the server type of the connect record.
void TellTradingLink(DWORD dwLink, const DqtConnectParam* pRecord, DWORD dwCode) {
  // Programs registering the same string get the same message number, so the text must match the
  // receiver's exactly.
  static const UINT kNotice = ::RegisterWindowMessageA("ZET PMO HqjyData");
  DWORD notice[4] = {sizeof notice, pRecord ? pRecord->m_dwHandleSlot : 0, dwCode, pRecord ? pRecord->m_nLoginCode : 0};
  ::SendMessageA((HWND)(UINT_PTR)dwLink, kNotice, 0, (LPARAM)notice);
}

}  // namespace

int CommRunSettingsSheet(CWnd* pOwner, DqtConnectParam* pRecord, const CommSheetSwitches& switches) {
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  app.GetCommonalityInfo(info);
  CommSetLoginSheet(0);

  // Decided once, so the closing notice goes out only if the opening branch was taken. Both the
  // caller's flag and the profile switch are needed, and a missing switch counts as off.
  const bool trading = switches.nTrading && MarketSwitch("交易", 0);
  if (trading) {
    if (DWORD link = TradingLink(info)) TellTradingLink(link, pRecord, kNoticeOpening);
  } else {
    // Cleared before the copy for Cancel is taken, so the old link does not come back with it.
    std::memset(reinterpret_cast<BYTE*>(&info) + kTradingLinkOffset, 0, sizeof(DWORD));
  }

  CString title = "通讯设置";
  if (!switches.strTitle.IsEmpty()) title += " [" + switches.strTitle + "]";

  // The vector owns the pages, while the sheet and the market map hold plain pointers. Declared
  // before the sheet, it is destroyed after it.
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  CImageList images;
  images.Create(32, 32, ILC_COLOR24 | ILC_MASK, 8, 0);
  int start = 0;
  for (const PageRow& row : kPages) {
    if (row.pFlag && !(switches.*row.pFlag)) continue;
    if (row.pszSwitch && !MarketSwitch(row.pszSwitch, row.nSwitchDefault)) continue;
    // The position counts only pages already added: with page 3 wanted and information switched
    // off, futures starts at 1, not 2. A wanted page that is filtered out leaves 0, the first
    // page. The test for nonzero keeps a request of 0 from matching the foreign row.
    if (row.nInitial && row.nInitial == switches.nInitialPage) start = (int)pages.size();
    if (row.nTemplate == IDD_SETTING) {
      pages.push_back(std::make_unique<CPropertyPageSetting>());
    } else {
      auto page = std::make_unique<CPropertyPageAddress>(row.nTemplate);
      CommAddressPages()[page->GetMarket()] = page.get();
      pages.push_back(std::move(page));
    }
    CBitmap bitmap;
    if (bitmap.Attach(::LoadBitmapA(AfxFindResourceHandle(row.pszImage, RT_BITMAP), row.pszImage)))
      images.Add(&bitmap, RGB(255, 0, 255));
  }

  TreePropSheet::CTreePropSheet sheet(title, pOwner, (UINT)start);
  sheet.SetTreeViewMode(TRUE, TRUE, TRUE);
  sheet.SetTreeWidth(120);
  sheet.SetTreeImages(&images);
  for (auto& page : pages) sheet.AddPage(page.get());

  // The pages write to the profile as they go; only OK keeps it so.
  const DqtCommonalityInfo kept = info;
  CProfileKeeper keeper(app.GetProfileName());
  const bool accepted = sheet.DoModal() == IDOK;
  // The pages' OnApply has run by the time IDOK comes back, so the record already holds their last
  // choices.
  if (accepted) {
    app.WriteCommonalityInfo(info);
  } else {
    // Memory and profile are undone separately, since pages may have changed either.
    info = kept;
    keeper.Restore();
  }

  // Emptied while the pages still exist, so no pointer in the map outlives its page.
  CommAddressPages().clear();
  if (trading)
    if (DWORD link = TradingLink(info)) TellTradingLink(link, pRecord, kNoticeClosed);
  return accepted ? 1 : 0;
}

UINT CommLoginTemplate(int nShowRegister) {
  switch (nShowRegister) {
    case 1: return kLoginTemplateFull;
    case 2: return kLoginTemplateCompact;
    case 3: return kLoginTemplateNarrow;
    default: return kLoginTemplatePlain;
  }
}

int CommRunLoginSheet(CWnd* pOwner, DqtConnectParam* pRecord) {
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  app.GetCommonalityInfo(info);
  // A missing key reads as 1 and gives the full template; a stored 0 gives the plain one.
  int show = (int)::GetPrivateProfileIntA("Login", "ShowRegister", 1, CKqFilePath::GetPath(4) + "UIConfig.ini");
  CPropertyPageLogin page(CommLoginTemplate(show), pOwner);
  page.SetConnectParam(pRecord);
  CommSetLoginSheet(1);
  INT_PTR result = page.DoModal();
  CommSetLoginSheet(0);
  // Cancelling does not undo anything here: changes made to the record while the page was open are
  // saved too.
  app.WriteCommonalityInfo(info);
  return result == IDOK ? 1 : 0;
}

int CommOpenSettingsSheet(HWND hOwner, DqtConnectParam* pRecord) {
  return CommRunSettingsSheet(hOwner ? CWnd::FromHandle(hOwner) : nullptr, pRecord, CommSheetSwitches());
}

int CommOpenLoginSheet(HWND hOwner, DqtConnectParam* pRecord) {
  return CommRunLoginSheet(hOwner ? CWnd::FromHandle(hOwner) : nullptr, pRecord);
}
