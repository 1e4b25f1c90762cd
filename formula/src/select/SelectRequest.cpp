/*
 * Keeps the settings shared by the stock-selection dialogs in the application profile, and turns
 * the results of a run into block files. Ranges are arrays of owning StockArea pointers: reading
 * and copying first empty the target with FreeRange and then fill it through NewArea.
 * WriteSelectProfile and ReadSelectProfile meet only in the profile text, so a change to a
 * separator or key on one side needs the same change on the other. The remaining functions set up
 * the dialogs' formula tabs and trees and pass requests to the host window.
 */
#include "select/SelectRequest.h"

#include <afxwin.h>

#include <BlockRecords.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <GlobalData.h>

#include "app/ModuleState.h"
#include "dialogs/ExpTabCtrl.h"
#include "manager/DlgFormulaMan.h"

namespace formulary::select {

const char* const kProfileSection = "选股-时间-股票范围-选项";

namespace {
constexpr int kBlockFolder = 0;
constexpr int kDefaultFlags = 64;
// Exactly four bytes wide, because WriteResultBlocks copies four bytes of it to the head of each
// file.
constexpr int32_t kBlockMagic = 888;

// The caller owns the new entry; once it is added to a range, FreeRange deletes it.
StockArea* NewArea(long code, const CString& name) {
  auto* area = new StockArea;
  area->m_lData = code;
  area->m_strText = name;
  return area;
}
}  // namespace

void ReadSelectProfile(SelStockCondition& request, StockRange& range, CString& folder) {
  CWinApp* app = AfxGetApp();
  CStringArray parts;
  const CString time = app ? app->GetProfileString(kProfileSection, "时间", "") : CString();
  // Kept as "20240101;20240630". With fewer than two parts the request keeps the dates it came
  // with.
  if (CKqTools::AnalyzeStr(time, ";", parts) >= 2) {
    request.m_nBeginDate = std::atoi(parts[0]);
    request.m_nEndDate = std::atoi(parts[1]);
  }
  FreeRange(range);
  // The array still holds the two dates, which must not be taken for range entries.
  parts.RemoveAll();
  const CString kept = app ? app->GetProfileString(kProfileSection, "股票范围", "") : CString();
  CKqTools::AnalyzeStr(kept, ";", parts);
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    // An entry such as "4353,上证Ａ股" gives code 4353 and its name. A piece without both parts is
    // skipped, as is whatever follows the last ";" that WriteSelectProfile leaves.
    CStringArray pieces;
    if (CKqTools::AnalyzeStr(parts[i], ",", pieces) >= 2) range.Add(NewArea(std::atol(pieces[0]), pieces[1]));
  }
  // Also reached when text was kept but no entry in it could be split, so the range is never empty
  // on return.
  if (range.GetSize() == 0) {
    range.Add(NewArea(4353, "上证Ａ股"));
    range.Add(NewArea(4609, "深证Ａ股"));
  }
  request.m_wFlags = static_cast<WORD>(app ? app->GetProfileInt(kProfileSection, "选项", kDefaultFlags) : kDefaultFlags);
  folder = app ? app->GetProfileString(kProfileSection, "选股结果路径", "") : CString();
  if (folder.IsEmpty()) folder = CKqFilePath::GetPath(kBlockFolder);
  CKqTools::CreatPath(folder, 1);
}

// The result folder is only read from the profile, so a change to it is not kept by this call.
void WriteSelectProfile(const SelStockCondition& request, const StockRange& range) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString time;
  time.Format("%i;%i", request.m_nBeginDate, request.m_nEndDate);
  app->WriteProfileString(kProfileSection, "时间", time);
  CString kept;
  for (INT_PTR i = 0; i < range.GetSize(); ++i) {
    CString entry;
    // The casts and GetString matter here: Format takes its arguments untyped, and %i reads an int
    // while m_lData may be wider.
    entry.Format("%i,%s", static_cast<int>(range[i]->m_lData), range[i]->m_strText.GetString());
    kept += entry + ";";
  }
  app->WriteProfileString(kProfileSection, "股票范围", kept);
  app->WriteProfileInt(kProfileSection, "选项", request.m_wFlags);
}

CString RangeText(const StockRange& range) {
  if (range.GetSize() == 0) return "上海Ａ股,深圳Ａ股";
  CString text;
  for (INT_PTR i = 0; i < range.GetSize(); ++i) {
    if (i) text += ",";
    text += range[i]->m_strText;
  }
  return text;
}

void FreeRange(StockRange& range) {
  for (INT_PTR i = 0; i < range.GetSize(); ++i) delete range[i];
  range.RemoveAll();
}

// The two ranges must be different arrays, since the target is emptied before the source is read.
// The copies are new entries, so either range can be freed without the other. Null entries are
// dropped, which can shift the indexes.
void CopyRange(const StockRange& from, StockRange& to) {
  FreeRange(to);
  for (INT_PTR i = 0; i < from.GetSize(); ++i)
    if (from[i]) to.Add(NewArea(from[i]->m_lData, from[i]->m_strText));
}

int TodayDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 gives (124 + 1900) * 10000 + 3 *
  // 100 + 5 = 20240305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool IsSafeBlockName(const CString& name) {
  if (name.IsEmpty() || name.Find("..") >= 0) return false;
  if (name.GetLength() >= 2 && name[1] == ':') return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    // Unsigned, because with a signed char the bytes of Chinese text would be negative and fail
    // the control character test below.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == ':') return false;
    // A '\' that is the second byte of a GBK character is part of that character.
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.GetLength()) {
      // The loop's own step then moves past the second byte. A lead byte at the very end of the
      // name has no partner and is judged alone.
      ++i;
      continue;
    }
    if (c == '\\') return false;
  }
  return true;
}

// Builds the whole content in memory once and writes the same bytes to each file. Three results of
// which one is null give 4 + 2 * sizeof(CodeInfo) bytes and a return value of 2; the value counts
// results, not files.
int WriteResultBlocks(const CString& folder, const CString& runName, const StockResults& results) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &kBlockMagic, 4);
  int written = 0;
  for (INT_PTR i = 0; i < results.GetSize(); ++i) {
    if (!results[i]) continue;
    bytes.append(reinterpret_cast<const char*>(&results[i]->m_stockCode), sizeof(CodeInfo));
    ++written;
  }
  // Leaves before any folder or file is touched, so a run without results keeps the block files of
  // the run before.
  if (written == 0) return 0;
  CString dir = folder;
  if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '\\' && dir[dir.GetLength() - 1] != '/') dir += "\\";
  CKqTools::CreatPath(dir, 1);
  CStringArray names;
  names.Add("条件");
  // A refused run name costs only its own file; "条件.blk" is written regardless.
  if (IsSafeBlockName(runName)) names.Add(runName);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    std::string native;
    // A file that cannot be made is skipped; the other is still written.
    if (kr::ResolvePath(dir + names[i] + ".blk", &native)) kr::WriteFileAtomically(native, bytes);
  }
  return written;
}

// SendMessage waits for the host's answer. A result of 0 can mean either that there is no host
// window or that the host itself answered 0.
LRESULT AskHost(WPARAM code, LPARAM lParam) {
  if (!g_hHostWnd || !::IsWindow(g_hHostWnd)) return 0;
  return ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, code, lParam);
}

void PlaceFormulaTabs(CWnd* dialog, CExpTabCtrl& tabs, unsigned id) {
  // The tree takes the place of the template's control, so that it is made at once.
  CRect place;
  // The rectangle has to be read before the placeholder is destroyed, and the placeholder has to
  // go before the tabs take over its id.
  if (CWnd* holder = dialog->GetDlgItem(id)) {
    holder->GetWindowRect(&place);
    dialog->ScreenToClient(&place);
    holder->DestroyWindow();
  }
  tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, dialog, id);
  CRect client, tab;
  tabs.GetClientRect(&client);
  if (CTreeCtrlFormula* tree = tabs.GetFormulaTree(); tree && tabs.GetItemRect(0, &tab)) {
    // The tree starts one pixel above the bottom of the tab row: with a row ending at 22 its top
    // is 21.
    client.top = tab.bottom - 1;
    tree->MoveWindow(&client);
  }
}

CString RunNameOf(LPARAM lParam) {
  const auto* const* name = reinterpret_cast<const CString* const*>(lParam);
  // A null at either level gives an empty name, which IsSafeBlockName refuses.
  return name && *name ? **name : CString();
}

void SetUpConditionTree(CTreeCtrl& tree) {
  // A tree control does not destroy its normal image list, so the shared images must outlive every
  // tree set up here.
  if (GetFormulaManDlg() && g_pFormulaImages) tree.SetImageList(static_cast<CImageList*>(g_pFormulaImages), TVSIL_NORMAL);
  tree.SetBkColor(globalData.m_ctrlColors[5].clrBk);
}

}  // namespace formulary::select
