// CViewCutPage::OnReportCommand: a report, market or block command becomes a page
// description shown in the report page (or, on a report-analysis page, in this page).
#include <cstdlib>
#include <cstring>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "pages/cutpage/BlockCommands.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"

namespace {

constexpr int kKeptType = 153;       // a phase-sort report stays one
constexpr int kAnalysisPage = 114;   // a report-analysis page keeps its own table
constexpr int kReportType = 130;
constexpr int kSpecialType = 272;
constexpr int kDetailPage = 26023;
constexpr UINT kListKind = 0xF1;
constexpr UINT kUserKind = 0xF2;

// Zero entries mean that no sub-markets are listed.
void ClearMarkets(PageViewInfo& info) { std::memset(info.m_nMarketTypes, 0, sizeof info.m_nMarketTypes); }

// The composite markets list their twelve sub-markets.
void FillMarkets(PageViewInfo& info) {
  // Clearing first leaves every other market with an empty list. For 0x5110 the entries run
  // 0x5110, 0x5120 and so on up to 0x51C0. m_nMarket must be set before the call.
  ClearMarkets(info);
  const int market = (uint16_t)info.m_nMarket;
  if (market != 0x5110 && market != 0x5210) return;
  for (int i = 0; i < 12; ++i) info.m_nMarketTypes[i] = (int16_t)(market + 0x10 * i);
}

// Maps four alternate id ranges onto the main ones, so the branches below test a single set: 27490
// becomes 26251, 27511 becomes 26279, 27812 becomes 26591 and 27833 becomes 26622. Other ids pass
// unchanged.
UINT FoldAlternate(UINT id) {
  if (id >= 27490 && id <= 27510) return id - 1239;
  if (id >= 27511 && id <= 27811) return id - 1232;
  if (id >= 27812 && id <= 27832) return id - 1221;
  if (id >= 27833 && id <= 27883) return id - 1211;
  return id;
}

// One command whose whole description is constant. The table is searched after all the range tests
// in OnReportCommand, so an id that one of those ranges covers would never reach its row here.
struct Fixed {
  UINT id;
  int32_t type;
  int32_t options;
  int16_t market;
};
constexpr Fixed kFixed[] = {
    {26202, 130, 0x8100, 0x1100}, {26203, 130, 0x8100, 0x1101}, {26204, 130, 0x8100, 0x1102},
    {26205, 130, 0x8100, 0x1104}, {26206, 130, 0x8100, 0x1105}, {26207, 130, 0x8100, 0x1103},
    {26211, 130, 0x8100, 0x1200}, {26212, 130, 0x8100, 0x1201}, {26213, 130, 0x8100, 0x1202},
    {26214, 130, 0x8100, 0x1204}, {26215, 130, 0x8100, 0x1205}, {26216, 130, 0x8100, 0x1203},
    {26229, 131, 0x8A00, 0x1101}, {26230, 131, 0x8B00, 0x1101}, {26231, 131, 0x8C00, 0x1101},
    {26232, 131, 0x8D00, 0x1101}, {26239, 130, 0x8500, 0},      {27308, 272, 0x140, 0x1101},
    {27309, 272, 0x140, 0x1102},  {27310, 272, 0x140, 0x1103},  {27317, 272, 0x140, 0x1201},
    {27318, 272, 0x140, 0x1202},  {27319, 272, 0x140, 0x1203},
};

// The "ExtMarket" of the UI settings as a hexadecimal market word.
int ExtMarket(CPublicData* settings) {
  // A missing or unreadable value ends as 0, which the caller treats like any market with a zero
  // low byte.
  CString value;
  if (settings) settings->ReadConfigString("ReportTab", "ExtMarket", value, CKqFilePath::GetPath(4) + "UIConfig.ini");
  return (int)std::strtol(value.Trim(), nullptr, 16);
}

}  // namespace

// Works on a local copy of the description, so a branch that returns early leaves the page as it
// was. Branches that fall through to the end share the last step, which shows the copy either in
// this page or through AddTable.
void CViewCutPage::OnReportCommand(UINT nID) {
  // The description shown now: a table page's is its table's.
  PageViewInfo info = *GetPageInfo();
  if ((uint16_t)info.m_nMarket != 0x5110 && (uint16_t)info.m_nMarket != 0x5210) ClearMarkets(info);
  // The qualified call reads the page's own type, which can differ from the type in info when a
  // table is shown.
  const int ownType = CKqView::GetPageInfo()->m_nPageType;
  const bool validTable = IsTableValid() && m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd());

  if (nID == 27347) return;  // the big-character quote comes with the quote tables' window
  if (nID >= 27296 && nID <= 27306) return;
  // Tested on the raw id, before folding. Without a valid table these ids match no later branch
  // and end at the fixed table's return.
  if (nID == 26234 || nID == 26235 || nID == 26217 || (nID >= 27236 && nID <= 27295)) {
    if (validTable) {
      m_pTableWnd->OnTableCommand(nID);
      return;
    }
  }
  if (nID >= 27336 && nID <= 27346) {
    // 27336 gives class 0x40 and 27346 gives 0x4A; ShowBlockReport adds 0x100 to it.
    int blockClass = 0x40 + (int)(nID - 27336);
    ShowBlockReport(&blockClass);
    return;
  }
  const UINT id = FoldAlternate(nID);
  CPublicData* settings = GetZetPublicData();
  // Reads info at the time of the call, so it has to run before anything else overwrites the type.
  auto reportType = [&](int32_t type) { info.m_nPageType = info.m_nPageType == kKeptType ? kKeptType : type; };

  bool blockCommand = false;
  if (id == 26251 || id == 26279) {
    // The block manager may have changed the table's current block: the table follows it,
    // or loses it when its member file is gone.
    if (kr::quote::RunBlockManager(id == 26251 ? 8 : 4, this) != 2 || !validTable) return;
    const CString tab = m_pTableWnd->GetCurrentTabCaption();
    PageViewInfo* tableInfo = m_pTableWnd->GetPageInfo();
    if (!tab.IsEmpty() && tableInfo) {
      const CString file = kr::quote::BlockMemberPath(CKqFilePath::GetPath(0), tab);
      if (!file.IsEmpty() && ::GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES) {
        tableInfo->SetBlockName(tab);
      } else {
        tableInfo->SetBlockName("");
        return;
      }
    }
    blockCommand = true;
  }

  if (blockCommand || (id >= 26252 && id <= 26271) || (id >= 26280 && id <= 26579) || (id >= 27023 && id <= 27122)) {
    if (id == 26251 || (id >= 26252 && id <= 26271)) {
      info.m_nOptions = 0x8300;
      CreateBlockMenu(&info, nullptr, id, nullptr, kListKind, nullptr, 0, nullptr);
    } else if (id == 26279 || (id >= 26280 && id <= 26579)) {
      info.m_nOptions = 0x8200;
      CreateBlockMenu(&info, nullptr, id, nullptr, kUserKind, nullptr, 0, nullptr);
    } else {
      info.m_nOptions = 0x8200;
      CStringArray keys;
      if (settings) settings->ReadConfigSectionEntry("@股票特别分类@", keys, CKqFilePath::GetPath(0) + "UsrDefblock.def");
      // 27023 is entry 0 and 27122 is entry 99. Past the end of the section, or without settings,
      // the block name already in info stays.
      const INT_PTR at = (INT_PTR)(id - 27022) - 1;
      if (at >= 0 && at < keys.GetSize()) {
        info.SetBlockName(keys[at]);
        if (settings && settings->IsUserDefBlock(keys[at])) info.m_nOptions = 0x8300;
      }
    }
    reportType(kReportType);
  } else if (id >= 26591 && id <= 26621) {
    const int market = CPublicData::GetStockTypeByIndex((int)id);
    // A low word of 0xFFFF is the answer for no market; the command is then dropped.
    if ((market & 0xFFFF) == 0xFFFF) return;
    reportType(kReportType);
    info.m_nOptions = 0x8100;
    info.m_nMarket = (int16_t)market;
    ClearMarkets(info);
  } else if (id >= 26622 && id <= 27022) {
    const int market = CPublicData::GetStockTypeByIndex((int)id);
    // Only the market changes here: the analysis page keeps its options, and the end of the method
    // rebuilds it in place.
    if (ownType == kAnalysisPage) {
      info.m_nMarket = (int16_t)market;
    } else {
      reportType(kReportType);
      info.m_nOptions = 0x8100;
      info.m_nMarket = (int16_t)market;
      FillMarkets(info);
    }
  } else if (id >= 27123 && id <= 27203) {
    reportType(kSpecialType);
    info.m_nOptions = 0x804A;
    // Subtracting 501 moves 27123 to 26622, the start of the market range above, so both ranges
    // share one index table.
    info.m_nMarket = (int16_t)CPublicData::GetStockTypeByIndex((int)id - 501);
    AddMultiSptTable(&info);
    return;
  } else if (id >= 27224 && id <= 27234) {
    const BourseInfo* bourse = CStockManager::GetBourseInfo(0x1400);
    const int at = (int)(id - 27224);
    // The list can be shorter than the eleven ids, so a command past its end does nothing.
    if (!bourse || at >= bourse->m_typeCount) return;
    info.m_nPageType = kReportType;
    info.m_nOptions = 0x8100;
    info.m_nMarket = bourse->m_types[at].m_typeCode;
  } else if (id == 26233) {
    info.m_nPageType = 104;
    // The selected row supplies market and code. With no row selected, those of the description
    // shown now are used.
    if (validTable)
      if (StockUserInfo* row = m_pTableWnd->GetSelectedStock()) {
        info.m_nMarket = row->m_stockCode.m_marketType;
        std::memcpy(info.m_szCode, row->m_stockCode.m_code, sizeof info.m_szCode);
      }
    AddTable(&info, kDetailPage, 1);
    return;
  } else if (id >= 26221 && id <= 26226) {
    info.m_nPageType = kReportType;
    info.m_nOptions = 0x8100;
    info.m_nMarket = (int16_t)0xFFFF;
  } else if (id >= 26236 && id <= 26238) {
    const int market = ExtMarket(settings);
    info.m_nPageType = kReportType;
    // The low byte picks the options: 0x1200 would give 0x8500 and 0x1201 would give 0x8100.
    info.m_nOptions = (market & 0xFF) == 0 ? 0x8500 : 0x8100;
    info.m_nMarket = (int16_t)market;
  } else if (id == 27307 || id == 27311 || id == 27312) {
    // shown again as it is
  } else {
    const Fixed* fixed = nullptr;
    for (const Fixed& f : kFixed)
      if (f.id == id) fixed = &f;
    if (!fixed) return;
    info.m_nPageType = fixed->type;
    info.m_nOptions = fixed->options;
    info.m_nMarket = fixed->market;
  }

  if (ownType == kAnalysisPage) {
    // Overrides whatever type a branch chose, while its options and market stay. The description
    // must be stored before CreatePage, which is given the page's own copy.
    info.m_nPageType = kAnalysisPage;
    SetPageViewInfo(&info);
    CreatePage(CKqView::GetPageInfo(), 1, 1, nullptr, 0);
    SetSize(CRect(), -1);
    RequestData();
    return;
  }
  AddTable(&info, 0, 1);
}

// Turns this page into a block report built on the block table's description. Without a class, a
// live block table window or its description, nothing changes.
void CViewCutPage::ShowBlockReport(int* pClass) {
  if (!pClass || !m_pBlockTable || !::IsWindow(m_pBlockTable->GetSafeHwnd())) return;
  PageViewInfo* tableInfo = m_pBlockTable->GetPageInfo();
  if (!tableInfo) return;
  PageViewInfo info = *tableInfo;
  info.m_nPageType = kSpecialType;
  // Class 0x40 gives options 0x140, the value the 272 rows of the fixed table carry.
  info.m_nOptions = *pClass + 0x100;
  SetPageViewInfo(&info);
  CreatePage(CKqView::GetPageInfo(), 1, 1, nullptr, 0);
  SetSize(CRect(), -1);
  RequestData();
}
