// The range chooser over the exchange table and the block files.
#include "dialogs/ranges/DlgIncluedStock.h"

#include <BlockRecords.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/BlockStocks.h"
#include "frame/host/ShellWindowHooks.h"

namespace {

// Lets the user tick market classes and blocks in one list, then acts on the ticks according to
// m_nMode. The mode has to be set before DoModal, since OnInitDialog picks the rows by it and OnOK
// the result. For a range, the parent window is asked for its current areas, matching rows are
// ticked, and OK sends the new areas back; for common blocks, the ticks come from and go to
// profile files. A static initializer registers the dialog with the shell's hooks.
constexpr int kAllBlockFiles = 243;
// Block rows share this value while class rows carry their type code, so one block is told from
// another only by its text.
constexpr long kBlockRow = -1;

CString BlockFolder() { return CKqFilePath::GetPath(0); }

void FreeAreas(CArray<StockArea*, StockArea*>& areas) {
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) delete areas[i];
  areas.RemoveAll();
}

// The entry names of the common-blocks section of both block definitions, trimmed.
void ReadCommonBlocks(CStringArray& names) {
  const CString section = CommonBlocksSection();
  for (const char* file : {"block.def", "UsrDefblock.def"}) {
    std::vector<char> buf(32768);
    const DWORD n =
        ::GetPrivateProfileStringA(section, nullptr, "", buf.data(), (DWORD)buf.size(), BlockFolder() + file);
    // A null key name makes the call return the key names, each closed by a NUL and an empty one
    // at the end, so strlen + 1 leads to the next. A missing file yields none.
    for (const char* p = buf.data(); p < buf.data() + n && *p; p += std::strlen(p) + 1) {
      CString name(p);
      name.Trim();
      if (!name.IsEmpty()) names.Add(name);
    }
  }
}

bool Listed(const CStringArray& names, CString name) {
  name.Trim();
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(name) == 0) return true;
  return false;
}

}  // namespace

CString CommonBlocksSection() {
  CString section;
  if (!section.LoadString(30659)) section = "常用板块";
  return section;
}

// Names are trimmed and blank ones dropped: "A", " " and "B" become "A=" and "B=", each ended by a
// NUL, with one more NUL closing the list. An empty list empties the section.
bool WriteCommonBlocks(const CStringArray& names) {
  // The whole section in one profile write: a failed write keeps the old list, where
  // removing the section first and adding the blocks one by one could leave half of it.
  std::string content;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString name = names[i];
    name.Trim();
    if (name.IsEmpty()) continue;
    content.append((LPCSTR)name).append("=");
    content.push_back('\0');
  }
  content.push_back('\0');
  return ::WritePrivateProfileSectionA(CommonBlocksSection(), content.data(), BlockFolder() + "UsrDefblock.def") !=
         FALSE;
}

BEGIN_MESSAGE_MAP(CDlgIncluedStock, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgIncluedStock::OnDragData)
END_MESSAGE_MAP()

CDlgIncluedStock::CDlgIncluedStock(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

void CDlgIncluedStock::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kList, m_wndList);
}

void CDlgIncluedStock::AddRow(const CString& text, long data) {
  m_wndList.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_wndList.GetItemCount(), text, 0, 0, 0, (LPARAM)data);
}

void CDlgIncluedStock::FillRangeChoices() {
  CKqMarketMap* markets = CKqBourseInfo::GetMap();
  // Keys are collected first because the map has no useful order of its own. They are compared as
  // unsigned 16-bit values, so an id held as a negative short, such as 0xF000, still sorts after
  // 0x1400.
  CArray<long, long> keys;
  for (POSITION pos = markets->GetStartPosition(); pos;) {
    long key = 0;
    CKqBourseInfo* market = nullptr;
    markets->GetNextAssoc(pos, key, market);
    if (market) keys.Add(key);
  }
  // The exchanges in the order of their ids, so the rows come the same way every time.
  std::sort(keys.GetData(), keys.GetData() + keys.GetSize(),
            [](long a, long b) { return (uint16_t)a < (uint16_t)b; });
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CKqBourseInfo* market = nullptr;
    markets->Lookup(keys[i], market);
    if (!market) continue;
    const short id = market->GetMarketId();
    // The cast matters: a short holds 0xF000 as -4096, which would never equal the int 61440.
    if (id == 0x1400 || id == (short)0xF000) continue;
    for (int t = 0; t < market->m_typeCount && t < (int)(sizeof market->m_types / sizeof market->m_types[0]); ++t) {
      const StockType& type = market->m_types[t];
      // The name may fill its array without a terminator, so the length is bounded. Leading spaces
      // stay in the row text; the left-trimmed copy only detects a blank name.
      CString name(type.m_typeName, (int)strnlen(type.m_typeName, sizeof type.m_typeName));
      name.TrimRight();
      CString left = name;
      left.TrimLeft();
      if (left.IsEmpty() || type.m_total <= 0) continue;
      AddRow(name, (long)type.m_typeCode);
    }
  }
  CStringArray blocks;
  if (CPublicData* data = GetZetPublicData()) data->GetBlockNames(kAllBlockFiles, &blocks, nullptr, "");
  for (INT_PTR i = 0; i < blocks.GetSize(); ++i) AddRow(blocks[i], kBlockRow);
}

void CDlgIncluedStock::FillCommonBlocks() {
  m_wndList.DeleteAllItems();
  CStringArray blocks, common;
  if (CPublicData* data = GetZetPublicData()) data->GetBlockNames(kAllBlockFiles, &blocks, nullptr, "");
  ReadCommonBlocks(common);
  for (INT_PTR i = 0; i < blocks.GetSize(); ++i) {
    const int row = m_wndList.GetItemCount();
    // Image 1 is the ticked state, 0 the unticked one.
    m_wndList.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, blocks[i], 0, 0, Listed(common, blocks[i]) ? 1 : 0,
                         (LPARAM)kBlockRow);
  }
}

BOOL CDlgIncluedStock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CWnd* parent = GetParent();
  if (!parent) return TRUE;
  m_wndList.SetType(18);
  CRect box;
  m_wndList.GetClientRect(&box);
  m_wndList.InsertColumn(0, "", LVCFMT_LEFT, box.Width() - 4);
  if (m_nMode == kCommonBlocksMode) {
    FillCommonBlocks();
    return TRUE;
  }
  // The array stays the parent's: it is read here and not freed.
  auto* current = reinterpret_cast<CArray<StockArea*, StockArea*>*>(parent->SendMessage(JW_USER_COMPILEDATA, 3, 0));
  FillRangeChoices();
  if (!current || current->GetSize() == 0) return TRUE;
  char text[256];
  for (int row = 0; row < m_wndList.GetItemCount(); ++row) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    text[0] = '\0';
    if (!m_wndList.GetItem(&item)) continue;
    for (INT_PTR k = 0; k < current->GetSize(); ++k) {
      const StockArea* area = current->GetAt(k);
      if (!area || area->m_lData != (long)item.lParam) continue;
      if (std::strncmp(text, area->m_strText, (size_t)area->m_strText.GetLength()) != 0) continue;
      m_wndList.SetItem(row, 0, LVIF_IMAGE, nullptr, 1, 0, 0, 0);
      break;
    }
  }
  return TRUE;
}

void CDlgIncluedStock::OnOK() {
  CArray<StockArea*, StockArea*> ticked;
  m_wndList.GetCheckData(ticked);
  if (m_nMode == kCommonBlocksMode) {
    // The texts are copied out before the areas are freed. Having no ticks is accepted here,
    // unlike in range mode, and a failed write keeps the dialog open.
    CStringArray names;
    for (INT_PTR i = 0; i < ticked.GetSize(); ++i) names.Add(ticked[i]->m_strText);
    FreeAreas(ticked);
    if (!WriteCommonBlocks(names)) {
      MessageBox("常用板块保存失败！", "提示", MB_ICONWARNING);
      return;
    }
    CZetBaseDialog::OnOK();
    return;
  }
  if (ticked.GetSize() == 0) {
    MessageBox("对不起，您还没有选取分类，请重新选择！", "提示", MB_ICONWARNING);
    return;
  }
  CollectBlockStocks(&ticked, nullptr);
  // The areas are deleted as soon as SendMessage returns, so the parent must copy whatever it
  // keeps.
  if (CWnd* parent = GetParent()) parent->SendMessage(JW_USER_COMPILEDATA, 1, (LPARAM)&ticked);
  FreeAreas(ticked);
  CZetBaseDialog::OnOK();
}

namespace {

// The constant exists for its initializer, which installs the hook during static initialization.
// The owner given to the hook becomes the dialog's parent, the window that OnInitDialog and OnOK
// send to.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runIncludedStocks = [](CWnd* owner, int mode) {
    CDlgIncluedStock dlg(owner);
    dlg.m_nMode = (unsigned char)mode;
    return (int)dlg.DoModal();
  };
  return true;
}();

}  // namespace
