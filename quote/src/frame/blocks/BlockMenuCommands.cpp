// CKqChildFrame: the block, market and class commands of the pages' menus and tab strips
// (26201-28401), their states, the import of a block from a text file, the indicator lists
// of the tool bar's drop-down buttons and the request for the system stock pool.
#include <KqBase.h>
#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <KqView.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <ZetFileDialogBase.h>
#include <evalcore/records.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pages/views/ViewMenuPage.h"
#include "frame/KqChildFrame.h"
#include "frame/blocks/BlockImport.h"
#include "frame/commands/RouterSupport.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/menus/StockPopupMenu.h"
#include "frame/services/ShellObjects.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/tables/TableBaseWnd.h"

namespace {

// Carries out the block commands of a page frame. OnBlockMenuCommand first deals with ids that
// need no page, then settles on a page view, opening the report page if the current one will not
// do, and works through the id ranges; what is left goes to the page's OnReportCommand.
// OnUpdateBlockMenuCommand keeps the menu states, using the id stored in m_nLastBlockCommand for
// its check marks. ImportBlockFromText turns a chosen file into market and code pairs with
// ParseBlockImport, resolves them to known stocks and adds those to a block.
constexpr int kReportPage = 26201;
constexpr const char* kStockPool = "系统股票池";

using kr::quote::router::IsClass;

// Null when no page frame of the expected class could be opened, so callers must test the result.
CViewCutPage* ReportPageView() {
  auto* frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(kReportPage));
  return frame ? frame->GetActiveCutPageView() : nullptr;
}

void AddCurrentStockTo(const CString& block) {
  if (!block.IsEmpty()) GetZetPublicData()->AddDelToBlock(block, 0, nullptr, "", 0);
}

// The entry names of a section of the user's and the system's block definitions.
void CommonBlocks(CStringArray& names) {
  CString section;
  if (!section.LoadString(30659)) section = "常用板块";
  CString folder = CKqFilePath::GetPath(0);
  // The user's file is read first, so its names take the lowest indexes, by which
  // OnBlockMenuCommand picks them. A name in both files is listed twice.
  for (const char* file : {"UsrDefblock.def", "block.def"}) {
    std::vector<char> buf(32768);
    DWORD n = ::GetPrivateProfileStringA(section, nullptr, "", buf.data(), (DWORD)buf.size(), folder + file);
    // With a null key the call returns the key names one after another, each closed by a zero
    // byte. The walk ends at n or at an empty name.
    for (const char* p = buf.data(); p < buf.data() + n && *p; p += strlen(p) + 1) names.Add(p);
  }
}

}  // namespace

namespace kr::quote {

// Fields are written at fixed offsets: type at 0, packet index at 2, key at 4, length at 16, name
// at 24. The name may take 32 bytes and so ends by 56, which leaves zeros behind it. The length
// field must agree with the vector's size.
std::vector<char> BuildStockPoolRequest(uint8_t packetIndex) {
  std::vector<char> request(64, 0);
  const uint16_t type = 0x0408;
  std::memcpy(request.data(), &type, 2);
  request[2] = (char)packetIndex;
  const uint32_t key = 27205;
  std::memcpy(request.data() + 4, &key, 4);
  const uint16_t length = 64;
  std::memcpy(request.data() + 16, &length, 2);
  std::strncpy(request.data() + 24, kStockPool, 32);
  return request;
}

// The result counts lines, not codes: "1 600000", an empty line, "0 000001" and "abc" give 3 with
// two codes added.
int ParseBlockImport(const char* text, size_t length, CArray<CodeInfo, CodeInfo&>& codes) {
  // Lines end at either of CR and LF, fields at spaces; empty lines and fields do not count.
  // Neither byte is ever the second byte of a GBK character, so the walk needs no decoding.
  int lines = 0;
  size_t at = 0;
  while (at < length) {
    while (at < length && (text[at] == '\r' || text[at] == '\n')) ++at;
    if (at >= length) break;
    size_t end = at;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    ++lines;
    const char* field[2] = {};
    size_t width[2] = {};
    int fields = 0;
    // Stops after two fields, so anything further on the line, such as a stock name, is ignored.
    for (size_t p = at; p < end && fields < 2;) {
      while (p < end && text[p] == ' ') ++p;
      if (p >= end) break;
      size_t q = p;
      while (q < end && text[q] != ' ') ++q;
      field[fields] = text + p;
      width[fields++] = q - p;
      p = q;
    }
    if (fields == 2) {
      CodeInfo code{};
      char number[16] = {};
      // Copying no more than 15 characters keeps the last byte zero, which atoi needs as an end.
      std::memcpy(number, field[0], width[0] < 15 ? width[0] : 15);
      code.m_marketType = (short)std::atoi(number);
      // A longer code is cut, so "600000.SH" is stored as "600000".
      std::memcpy(code.m_code, field[1], width[1] < 6 ? width[1] : 6);
      codes.Add(code);
    }
    at = end;
  }
  return lines;
}

int FillIndicatorListMenu(CMenu* pMenu, UINT nButton) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return 0;
  if (nButton == 30042) return BuildStockTypeMenu(pMenu) >= 0 ? 1 : 0;
  const char* section = nButton == 28768 ? "趋势指标" : nButton == 28769 ? "摆动指标" : "量仓指标";
  CString file = CKqFilePath::GetPath(4) + "TechList.ini";
  std::vector<char> keys(32768);
  DWORD n = ::GetPrivateProfileStringA(section, nullptr, "", keys.data(), (DWORD)keys.size(), file);
  UINT id = 1;
  for (const char* key = keys.data(); key < keys.data() + n && *key; key += strlen(key) + 1) {
    char value[256] = {};
    ::GetPrivateProfileStringA(section, key, "", value, sizeof value, file);
    // Skipped before the id is counted up, so the ids stay without gaps: of three keys with the
    // second one empty, the others get 1 and 2.
    if (!value[0]) continue;
    CString text;
    text.Format("%s\t%s", key, value);
    pMenu->AppendMenu(MF_STRING, id++, text);
  }
  return 1;
}

}  // namespace kr::quote

void CKqChildFrame::OnBlockMenuCommand(UINT nID) {
  // Stored before any early return, so the update handler can compare ids with the latest command
  // however it ended.
  m_nLastBlockCommand = (int)nID;
  switch (nID) {
    case 27346: {
      CString item;
      item.Format("%i;%i", 272, 74);
      CViewMenuPage::RunMenuItem(item);
      return;
    }
    case 27206: {
      kr::quote::ShellDialogArgs args;
      args.owner = this;
      kr::quote::RunShellDialog(kr::quote::ShellDialog::ScreenCapture, args);
      return;
    }
    case 27205: {
      std::vector<char> request = kr::quote::BuildStockPoolRequest(GetPacketIndex(1));
      // The request goes out through the active page frame if there is one, while the key below is
      // sent to this frame.
      CKqChildFrame* sender = GetActiveChildFrame();
      (sender ? sender : this)->SendData(request.data(), (int)request.size(), 1, 1);
      KqCurKeyInfo key;
      key.m_nType = KqCurKeyInfo::kText;
      std::strncpy(key.m_szText, kStockPool, sizeof key.m_szText - 1);
      SendMessage(JW_USER_DRAGDATA, 0x1005, (LPARAM)&key);
      return;
    }
    case 27204: {
      CWnd*& slot = kr::quote::GetShellObjects().pServerCondition;
      // At most one such window exists: while it lives the command does nothing, and once it is
      // gone the slot is emptied so that a new one can be made.
      if (slot && !::IsWindow(slot->GetSafeHwnd())) slot = nullptr;
      if (!slot) slot = kr::quote::MakeShellWindow(kr::quote::ShellWindow::ServerCondition, this, &slot, nullptr);
      return;
    }
    // Ends here so that this id cannot open the report page further down.
    case 26227: return;
    default: break;
  }
  CViewCutPage* page = GetActiveCutPageView();
  if (!page || IsClass(page, "CViewInfo")) page = ReportPageView();
  if (!page) return;
  if ((nID >= 26591 && nID <= 27203) || (nID >= 27812 && nID <= 27883)) {
    page->OnReportCommand(nID);
    return;
  }
  if (nID >= 27235 && nID <= 27295) {
    if (nID == 27235) {
      kr::quote::ShellDialogArgs args;
      args.owner = this;
      args.mode = 30842;
      kr::quote::RunShellDialog(kr::quote::ShellDialog::TableSetting, args);
      return;
    }
    // Unlike the ranges above, these ids go to the report page even when another page is active.
    if (CViewCutPage* report = ReportPageView()) report->OnReportCommand(nID);
    return;
  }
  if (nID >= 26272 && nID <= 26277) {
    CStringArray names;
    CommonBlocks(names);
    // 26273 picks the first name and 26277 the fifth. 26272 gives -1 and is dropped by the range
    // check, as is an index beyond the names found.
    int index = (int)nID - 26273;
    if (index >= 0 && index < names.GetSize()) AddCurrentStockTo(names[index]);
    return;
  }
  if (nID >= 26580 && nID <= 26590) {
    PageViewInfo info;
    CMenu menu;
    if (menu.CreatePopupMenu()) {
      // The menu is never shown. It only gives CreateBlockMenu something to work on, and the
      // block's name is then read from info.
      CViewCutPage::CreateBlockMenu(&info, &menu, nID, nullptr, 0xF2, nullptr, 0, nullptr);
      AddCurrentStockTo(info.GetBlockName());
    }
    return;
  }
  page->OnReportCommand(nID);
}

void CKqChildFrame::OnUpdateBlockMenuCommand(CCmdUI* pCmdUI) {
  CViewCutPage* view = GetActiveCutPageView();
  auto* chart = dynamic_cast<CKqView*>(view);
  if (!pCmdUI || !chart) return;
  const UINT id = pCmdUI->m_nID;
  if (id >= 27833 && id <= 27883 && (int)chart->GetType(nullptr) == 15) {
    pCmdUI->SetCheck((int)id == m_nLastBlockCommand ? 1 : 0);
    return;
  }
  if (id == 26278 && pCmdUI->m_pMenu && !pCmdUI->m_pSubMenu) {
    CMenu* menu = pCmdUI->m_pMenu;
    UINT before = (UINT)menu->GetMenuItemCount();
    PageViewInfo info;
    CViewCutPage::CreateBlockMenu(&info, menu, 26280, nullptr, 0xF1, nullptr, 1, nullptr);
    menu->DeleteMenu(26278, MF_BYCOMMAND);
    UINT after = (UINT)menu->GetMenuItemCount();
    pCmdUI->m_nIndexMax = after;
    // The counts give the number of items added: 10 before and 13 after, with the placeholder
    // deleted, means 4. The index moves on by 4 and back by 1 for the deleted item, because MFC's
    // update loop walks the menu by this index and the new maximum.
    if (after + 1 > before) pCmdUI->m_nIndex += after + 1 - before;
    if (pCmdUI->m_nIndex > 0) --pCmdUI->m_nIndex;
    return;
  }
  if (id >= 27336 && id <= 27346) {
    PageViewInfo* info = chart->GetPageInfo();
    // For these ids the OR amounts to adding 256, so 27336 is marked when the page's option is
    // 27592.
    if (info && info->m_nPageType == 272) pCmdUI->SetRadio(info->m_nOptions == (int)(id | 0x100));
    return;
  }
  if (id == 26233) {
    PageViewInfo* cur = chart->GetCurPageInfo();
    if (cur && cur->m_nPageType == 144) pCmdUI->Enable(FALSE);
  }
}

void CKqChildFrame::ImportBlockFromText(const CString&) {
  CViewCutPage* view = GetActiveCutPageView();
  CString block = "自选股";
  if (auto* chart = dynamic_cast<CKqView*>(view); chart && chart->IsTableValid())
    if (CTableBaseWnd* table = view->GetTable(); table && ::IsWindow(table->GetSafeHwnd())) {
      // The table's current tab names the target block; without a valid table or a caption it
      // stays the default set above.
      CString tab = table->GetCurrentTabCaption();
      if (!tab.IsEmpty()) block = tab;
    }
  CString fileName;
  if (CKqChildFrame* active = GetActiveChildFrame())
    if (CViewCutPage* page = active->GetActiveCutPageView()) fileName = page->GetTitle();
  CZetFileDialogBase dialog(TRUE, "txt", fileName, 6, "文本文件(*.txt)|*.txt||", nullptr);
  if (dialog.DoModal() != IDOK) return;
  // Read only: a file the user may not write is still a file to import from.
  FILE* file = std::fopen(dialog.GetPathName(), "rb");
  if (!file) {
    MessageBox("导入板块失败, 请重试!", nullptr, MB_OK);
    return;
  }
  std::vector<char> text;
  char chunk[65536];
  // Collects the file in pieces until nothing more is read, so its size need not be known
  // beforehand.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.insert(text.end(), chunk, chunk + n);
  std::fclose(file);
  if (text.empty()) return;
  CArray<CodeInfo, CodeInfo&> codes;
  if (kr::quote::ParseBlockImport(text.data(), text.size(), codes) < 1) return;
  CStockInfoArray stocks;
  // Codes that the look-up does not know are left out silently.
  for (INT_PTR i = 0; i < codes.GetSize(); ++i)
    if (const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(&codes[i], 0))
      stocks.Add(const_cast<StockUserInfo*>(stock));
  GetZetPublicData()->AddDelToBlock(block, 1, &stocks, "", 0);
}
