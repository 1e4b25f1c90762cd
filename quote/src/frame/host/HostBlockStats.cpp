// The block-statistics run of the host requests: the block types offered to the statistics
// dialog, the run over one type's blocks and the results the engine reports back.
#include <BlockRecords.h>
#include <KqFilePath.h>
#include <Log.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "frame/KqChildFrame.h"
#include "frame/host/BlockStocks.h"
#include "frame/host/EngineReports.h"
#include "frame/host/HostFamilies.h"
#include "frame/host/HostProgress.h"
#include "frame/host/HostState.h"

namespace kr::quote::host {

namespace {
constexpr int kTypeOwnBlocks = 0xF3;
constexpr WORD kBlockStatisticsRun = 0x4000;
constexpr const char kAllBlocks[] = "所有板块";

// Returns the slot by reference because EnsureProgress and DeleteProgress work on the slot itself,
// not on a copy of the pointer.
CProgressDlg*& BatchSlot() { return GetHostState().pBatchProgressDlg; }

// Without public data the block keeps its name and simply has no stocks.
void ReadStocks(BlockInfo& block) {
  CPublicData* data = GetZetPublicData();
  if (!data) return;
  CStockInfoArray list;
  data->ReadBlock(&list, block.m_strName, 0, nullptr, nullptr, nullptr);
  for (INT_PTR i = 0; i < list.GetSize(); ++i) block.m_ayStock.Add(list[i]);
}

BlockInfo* NewBlock(const CString& name) {
  auto* block = new BlockInfo;
  block->m_strName = name;
  ReadStocks(*block);
  return block;
}

// Section names (section null) or a section's entries of the two block definition files.
void ReadDefinitions(const char* section, CStringArray& out) {
  CPublicData* data = GetZetPublicData();
  if (!data) return;
  const CString folder = CKqFilePath::GetPath(0);
  data->ReadConfigSectionEntry(section, out, folder + "block.def", folder + "UsrDefblock.def");
}

// The type at index, or null (logged) when the index is outside the list.
BlockTypeInfo* TypeAt(LPARAM index, int code) {
  // The returned type stays owned by the list and dies when BuildTypeList rebuilds it, so the
  // pointer is not kept between requests; the index is. The code argument serves only the log
  // line.
  BlockTypeList* list = GetHostState().pBlockTypeList;
  if (!list || index < 0 || index >= list->GetSize()) {
    Log::warn("block statistics: code %d with block type %ld outside the %d types: refused", code, (long)index,
              list ? (int)list->GetSize() : 0);
    return nullptr;
  }
  return list->GetAt((INT_PTR)index);
}

// The two arrays are released differently because StoreResult fills them differently: the weights
// come from malloc and the rows from new. Changing one side means changing the other.
void FreeResults(BlockTypeInfo& type) {
  for (INT_PTR i = 0; i < type.m_ayOtherData.GetSize(); ++i) std::free(type.m_ayOtherData[i]);
  type.m_ayOtherData.RemoveAll();
  for (INT_PTR i = 0; i < type.m_ayCalcRet.GetSize(); ++i) delete type.m_ayCalcRet[i];
  type.m_ayCalcRet.RemoveAll();
}

// Rebuilds the list the analysis window chooses from. Index 0 is the type of all blocks and gets
// its blocks and stocks at once; the types from the definition files follow with names only, and
// LoadType fills them on request. With three sections the indices 1 to 3 are still empty when the
// window is told.
void BuildTypeList() {
  HostState& s = GetHostState();
  CStringArray names;
  if (CPublicData* data = GetZetPublicData()) data->GetBlockNames(kTypeOwnBlocks, &names, nullptr, "");
  if (s.pBlockTypeList) {
    // The old types are deleted but the list object is reused, so its address stays the same
    // across rebuilds.
    for (INT_PTR i = 0; i < s.pBlockTypeList->GetSize(); ++i) delete s.pBlockTypeList->GetAt(i);
    s.pBlockTypeList->RemoveAll();
  } else {
    s.pBlockTypeList = new BlockTypeList;
  }
  auto* all = new BlockTypeInfo;
  all->m_strName = kAllBlocks;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) all->m_ayBlock.Add(NewBlock(names[i]));
  s.pBlockTypeList->Add(all);
  CStringArray sections;
  ReadDefinitions(nullptr, sections);
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    auto* type = new BlockTypeInfo;
    type->m_strName = sections[i];
    s.pBlockTypeList->Add(type);
  }
  s.blockAnalysisWnd.Send(JW_USER_COMPILEDATA, 0, (LPARAM)s.pBlockTypeList);
}

// The type's name is also its section name in the definition files, so it serves as the key for
// reading the entries. Code 2 then tells the window which index has been filled.
void LoadType(LPARAM index) {
  BlockTypeInfo* type = TypeAt(index, 10);
  if (!type) return;
  CStringArray entries;
  ReadDefinitions(type->m_strName, entries);
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) type->m_ayBlock.Add(NewBlock(entries[i]));
  GetHostState().blockAnalysisWnd.Send(JW_USER_COMPILEDATA, 2, index);
}

int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Packs the date as YYYYMMDD. tm_year counts from 1900 and tm_mon from 0, so 7 March 2021 gives
  // (121 + 1900) * 10000 + (2 + 1) * 100 + 7 = 20210307.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

void ShowBatch(const CString& text) {
  // The result can be null when the dialog's window cannot be made; the two calls below accept
  // that.
  CProgressDlg* dlg = EnsureProgress(BatchSlot(), GetHostState().blockAnalysisWnd.Live(), 4);
  SetProgressText(dlg, text);
  ShowProgress(dlg);
}

// Prepares and starts a run over one type: its blocks become ranges, the ranges become a distinct
// stock list, old results go, and the indicators become conditions. The engine then reports to the
// frame, and StoreResult collects what arrives.
void StartRun(CKqChildFrame* frame, LPARAM index) {
  ShowBatch("准备...");
  BlockTypeInfo* type = TypeAt(index, 11);
  if (!type) return;
  HostState& s = GetHostState();
  // The reports carry no type index, so StoreResult finds its type through this value.
  s.nCurBlockType = (int)index;
  if (!s.pStockAreaList) s.pStockAreaList = new StockAreaList;
  // The list owns its areas, so those of the previous run are deleted before the pointers are
  // dropped.
  for (INT_PTR i = 0; i < s.pStockAreaList->GetSize(); ++i) delete s.pStockAreaList->GetAt(i);
  s.pStockAreaList->RemoveAll();
  for (INT_PTR i = 0; i < type->m_ayBlock.GetSize(); ++i) {
    auto* area = new StockArea;
    area->m_strText = type->m_ayBlock[i]->m_strName;
    // -1 makes CollectBlockStocks treat the text as a block name.
    area->m_lData = -1;
    s.pStockAreaList->Add(area);
  }
  CollectBlockStocks(s.pStockAreaList, nullptr, frame);
  // A type without blocks stops here, before its earlier stocks and results are touched.
  if (s.pStockAreaList->GetSize() == 0) return;
  type->m_ayStock.RemoveAll();
  // Copied because ayStock is shared and refilled by the next collection. The size of this copy is
  // the total that StoreResult measures progress against.
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) type->m_ayStock.Add(StockArea::ayStock[i]);
  // StoreResult only appends, so the old rows have to go before the engine starts.
  FreeResults(*type);

  if (s.pUnionCondition) {
    s.pUnionCondition->Free();
    delete s.pUnionCondition;
  }
  s.pUnionCondition = new UnionSelCondition;
  s.pUnionCondition->m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  auto* group = new UnionSelConditionSub;
  group->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  s.pUnionCondition->m_pGroups->Add(group);
  // Each indicator becomes one condition in a single group, with its expression set and its line
  // and values left empty. A type with no indicator list gives an empty group.
  for (INT_PTR i = 0; type->m_pIndicators && i < type->m_pIndicators->GetSize(); ++i) {
    auto* single = new SingleSelCondition;
    single->m_strExp = type->m_pIndicators->GetAt(i);
    single->m_nType = 1;
    single->m_strLine.Empty();
    single->m_strValue1.Empty();
    single->m_strValue2.Empty();
    group->m_pConditions->Add(single);
  }

  SelStockCondition condition;
  condition.m_wFlags = kBlockStatisticsRun;
  condition.m_pRange = s.pStockAreaList;
  condition.m_pRunName = nullptr;
  condition.m_pSingle = nullptr;
  condition.m_pUnion = s.pUnionCondition;
  condition.m_nEndDate = Today();
  condition.m_nRun = 0;
  // The condition, the tables and the message window must all be in place before Start.
  CFormulaCalc::m_curSelStockCondition = &condition;
  SetUpEngineTables();
  CFormulaCalc::m_pMsgWnd = frame;
  CFormulaCalc::Start();
  // The engine copied the condition; it does not outlive this request.
  CFormulaCalc::m_curSelStockCondition = nullptr;
}

// Takes one report of the running type. A report of n values becomes a row of n - 1 values plus
// one weight, so 4 values give a row of 3. Both are appended together, which keeps row i and
// weight i matched. Progress is then sent as code 13: 150 of 300 stocks gives 50.
void StoreResult(CKqChildFrame* frame, const BlockCalcReport* report) {
  HostState& s = GetHostState();
  BlockTypeInfo* type = TypeAt(s.nCurBlockType, 15);
  if (!type) return;
  const INT_PTR stocks = type->m_ayStock.GetSize();
  // A count above the total marks the end of the run: with 300 stocks, 301 sends the window code 1
  // and stores nothing.
  if (report->m_nDone > stocks) {
    s.blockAnalysisWnd.Send(JW_USER_COMPILEDATA, 1, s.nCurBlockType);
    return;
  }
  const INT_PTR n = report->m_ayValues.GetSize();
  // Without this check the last-value access below would index -1.
  if (n < 1) return;
  auto* row = new BlockCalcRet;
  for (INT_PTR i = 0; i + 1 < n; ++i) row->m_ayValues.Add(report->m_ayValues[i]);
  type->m_ayCalcRet.Add(row);
  // The last value is the stock's weight (its circulating shares).
  auto* weight = static_cast<BlockOtherData*>(std::malloc(sizeof(BlockOtherData)));
  weight->m_dValue = report->m_ayValues[n - 1];
  type->m_ayOtherData.Add(weight);
  // A type whose blocks hold no stocks keeps its rows and shows no progress.
  if (stocks > 0)
    frame->SendMessage(JW_USER_COMPILEDATA, 13, (LPARAM)((int64_t)report->m_nDone * 100 / stocks));
}
}  // namespace

bool AnswerBlockStatistics(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out) {
  out = 0;
  HostState& s = GetHostState();
  switch (code) {
    case 22:
      s.blockAnalysisWnd.Set(reinterpret_cast<CWnd*>(lParam));
      return true;
    case 10:
      // Index 0 is filled while the list is built, so zero is free to mean building the list.
      if (lParam == 0)
        BuildTypeList();
      else
        LoadType(lParam);
      return true;
    case 11:
      StartRun(frame, lParam);
      return true;
    case 12:
      EndBlockStatistics();
      return true;
    case 13: {
      CProgressDlg* dlg = LiveProgress(BatchSlot());
      if (!dlg) {
        // The user closed the dialog: the run stops.
        CFormulaCalc::Stop();
        s.blockAnalysisWnd.Send(JW_USER_COMPILEDATA, 3, 0);
        return true;
      }
      // One number carries two stages: below 100 is the stock stage, from 100 on the block stage.
      // 45 sets the bar to 0.45 and 130 sets it to 0.30, while exactly 100 opens the second stage
      // at 0.
      const long percent = (long)lParam;
      SetProgressText(dlg, percent < 100 ? "单股计算..." : "板块统计...");
      SetProgressPos(dlg, (float)(percent < 100 ? percent : percent - 100) / 100.0f);
      return true;
    }
    case 14:
      // Zero closes the dialog; any other value is the address of a text to show.
      if (lParam == 0) {
        if (BatchSlot()) {
          SetProgressText(BatchSlot(), "终止...");
          DeleteProgress(BatchSlot());
        }
      } else {
        ShowBatch(reinterpret_cast<const char*>(lParam));
      }
      return true;
    case 15:
      if (lParam) StoreResult(frame, reinterpret_cast<const BlockCalcReport*>(lParam));
      return true;
    case 36: {
      // This code updates an existing dialog and does not create one.
      CProgressDlg* dlg = BatchSlot();
      if (!dlg) return true;
      // Keeps text and bar in range: 250 shows as 100 and -5 as 0.
      const int percent = std::clamp((int)(long)lParam, 0, 100);
      CString text;
      text.Format("导入中: %d%%...", percent);
      SetProgressText(dlg, text);
      SetProgressPos(dlg, (float)percent / 100.0f);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kr::quote::host
