// The report tab set dialog: the sets of both files, the items a set may hold, adding,
// removing, ordering, the tab properties and writing the user's set.
#include "pages/dialogs/PmoTabManageSet.h"

#include <cstdlib>
#include <cstring>

#include <evalcore/expression.h>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "WriteReadStandardConfig.h"
#include "pages/dialogs/NewTabDlg.h"
#include "pages/dialogs/PmoTabPropertySet.h"
#include "pages/dialogs/tab_dialogs_res.h"

namespace {

// A section of the set files that is not a market, so FillMarkets leaves it out of the combo.
constexpr const char* kStyleSection = "股票风格";
// A key holding this text stands for an instrument type; FillSelected shows the type's own name in
// its place.
constexpr const char* kMarketNameMark = "市场名";

struct MarketName {
  const char* id;
  const char* name;
};
constexpr MarketName kMarketNames[] = {
    {"1000", "沪深股票"}, {"2000", "香港股市"}, {"4000", "国内期货"}, {"5000", "国际指数"}, {"8000", "外汇市场"}};

// What a market group adds to a definition. The fields are joined without further separators, so
// typeField carries its semicolon at the end and mark carries its own at the front.
struct Group {
  const char* name;
  int group;
  const char* typeField;
  const char* mark;
};
constexpr Group kGroups[] = {{"股票", 0x1000, "1101;", ";1"},
                             {"港股", 0x2000, "2300;", ";2"},
                             {"期货", 0x4000, "4100;", ";4"},
                             {"外盘", 0x5000, "5100;", ";8"},
                             {"外汇", 0x8000, "8100;", ";10"}};

constexpr const char* kAll = "全部";
constexpr const char* kAllBlocks = "所有板块";
constexpr const char* kSystemBlocks = "系统板块";
constexpr const char* kOwnBlocks = "自选板块";
constexpr const char* kBlockClasses = "板块分类";

// The name is a fixed array that may be full with no terminator, so its length is bounded by the
// array's size.
CString TypeName(const StockType& type) {
  CString name(type.m_typeName, (int)strnlen(type.m_typeName, sizeof type.m_typeName));
  name.Trim();
  return name;
}

void Sections(const CString& file, CStringArray& names) {
  names.RemoveAll();
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, names, file);
}

// Every market of the exchanges (but 0x1400 and 0xF000) with a name and instruments, then
// the combined classes of 0x1140; group 0 takes every group.
template <class F>
void ForEachMarket(int nGroup, F&& take) {
  auto walk = [&](const CKqBourseInfo* market, int first) {
    for (int i = first; i < market->m_typeCount && i < kMaxStockTypes; ++i) {
      const StockType& type = market->m_types[i];
      const CString name = TypeName(type);
      if (name.IsEmpty() || type.m_typeCode == 0 || type.m_total < 1) continue;
      // The top hex digit is the group: 0x1101 & 0xF000 gives 0x1000, the group of 股票.
      if (nGroup != 0 && (type.m_typeCode & 0xF000) != nGroup) continue;
      take(name, (int)type.m_typeCode);
    }
  };
  CKqMarketMap* map = CKqBourseInfo::GetMap();
  for (POSITION pos = map->GetStartPosition(); pos != nullptr;) {
    long id = 0;
    CKqBourseInfo* market = nullptr;
    map->GetNextAssoc(pos, id, market);
    // Both sides are cut to short because 0xF000 is negative as a short and would not equal the
    // same id held as a positive long. 0x1140 is passed over here since it is walked separately
    // below.
    if (market == nullptr || (short)id == 0x1400 || (short)id == (short)0xF000 || (short)id == 0x1140) continue;
    walk(market, 0);
  }
  // The combined market is walked from entry 30 on; its earlier entries are not offered.
  if (const CKqBourseInfo* combined = CKqBourseInfo::GetMarketByID(0x1140)) walk(combined, 30);
}

// Takes off a single star, the one FillAvailable adds to an item already chosen. An item name that
// itself ends in a star would lose it when read back.
CString WithoutMark(CString text) {
  if (text.Right(1) == "*") text = text.Left(text.GetLength() - 1);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPmoTabManageSet, CZetBaseDialog)
  ON_CBN_SELCHANGE(IDC_TABS_MARKET, &CPmoTabManageSet::OnMarketChanged)
  ON_CBN_SELCHANGE(IDC_TABS_CATEGORY, &CPmoTabManageSet::OnCategoryChanged)
  ON_BN_CLICKED(IDC_TABS_ADD, &CPmoTabManageSet::OnAdd)
  ON_LBN_DBLCLK(IDC_TABS_AVAILABLE, &CPmoTabManageSet::OnAdd)
  ON_BN_CLICKED(IDC_TABS_REMOVE, &CPmoTabManageSet::OnRemove)
  ON_LBN_DBLCLK(IDC_TABS_SELECTED, &CPmoTabManageSet::OnRemove)
  ON_BN_CLICKED(IDC_TABS_REMOVE_ALL, &CPmoTabManageSet::OnRemoveAll)
  ON_BN_CLICKED(IDC_TABS_UP, &CPmoTabManageSet::OnMoveUp)
  ON_BN_CLICKED(IDC_TABS_DOWN, &CPmoTabManageSet::OnMoveDown)
  ON_BN_CLICKED(IDC_TABS_PROPERTY, &CPmoTabManageSet::OnProperties)
  ON_BN_CLICKED(IDC_TABS_RESTORE, &CPmoTabManageSet::OnRestore)
  ON_BN_CLICKED(IDC_TABS_NEW, &CPmoTabManageSet::OnNewSet)
  ON_LBN_SETFOCUS(IDC_TABS_SELECTED, &CPmoTabManageSet::OnSelectedFocus)
  ON_LBN_SETFOCUS(IDC_TABS_AVAILABLE, &CPmoTabManageSet::OnAvailableFocus)
END_MESSAGE_MAP()

CPmoTabManageSet::CPmoTabManageSet(CWnd* pParent) : CZetBaseDialog(IDD_TAB_MANAGE, pParent) {}

// An id outside the table comes back unchanged, and MarketIdOfName does the same for a name. A set
// the user named is therefore shown and stored under that very name, while 沪深股票 is stored under
// 1000.
CString CPmoTabManageSet::MarketNameOfId(const CString& strId) {
  for (const MarketName& m : kMarketNames)
    if (strId == m.id) return m.name;
  return strId;
}

CString CPmoTabManageSet::MarketIdOfName(const CString& strName) {
  for (const MarketName& m : kMarketNames)
    if (strName == m.name) return m.id;
  return strName;
}

CString CPmoTabManageSet::UserFilePath() { return CKqFilePath::GetPath(4) + "ReportTabUsr.ini"; }
CString CPmoTabManageSet::DefaultFilePath() { return CKqFilePath::GetPath(4) + "ReportTab.ini"; }

void CPmoTabManageSet::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_TABS_AVAILABLE, m_lbAvailable);
  Zet_DDX_Control(pDX, IDC_TABS_SELECTED, m_lbSelected);
  Zet_DDX_Control(pDX, IDC_TABS_MARKET, m_cbMarket);
  Zet_DDX_Control(pDX, IDC_TABS_CATEGORY, m_cbCategory);
  DDX_CBString(pDX, IDC_TABS_MARKET, m_strMarket);
}

BOOL CPmoTabManageSet::OnInitDialog() {
  // The caller's market is kept across the base call, which runs the data exchange, and put back
  // before FillMarkets searches for it.
  const CString market = m_strMarket;
  CZetBaseDialog::OnInitDialog();
  m_strMarket = market;
  FillMarkets();
  FillCategories();
  // The selected list must be filled before the available one, because FillAvailable looks into it
  // to decide which items get a star.
  FillSelected(false);
  FillAvailable();
  if (CWnd* button = GetDlgItem(IDC_TABS_PROPERTY)) button->EnableWindow(FALSE);
  return TRUE;
}

// Fills the combo from the user's file, or from the default file when the user's has no sections.
// If the wanted market is not among the user's sets, the combo is rebuilt from the default file
// and searched again. Failing that, the first entry is taken.
void CPmoTabManageSet::FillMarkets() {
  auto build = [this](const CString& file) {
    m_cbMarket.ResetContent();
    CStringArray names;
    Sections(file, names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
      if (names[i] == kStyleSection) continue;
      const int at = m_cbMarket.AddString(MarketNameOfId(names[i]));
      // The index AddString returned is used, not i: skipped sections make the two differ.
      m_cbMarket.SetItemData(at, (DWORD_PTR)i);
    }
    return names.GetSize() > 0;
  };
  auto find = [this] {
    for (int i = 0; i < m_cbMarket.GetCount(); ++i) {
      CString text;
      m_cbMarket.GetLBText(i, text);
      // A match at the start is enough, so a caller may give a shortened name. The empty text is
      // ruled out first because it would match any entry.
      if (!m_strMarket.IsEmpty() && text.Find(m_strMarket) == 0) return i;
    }
    return -1;
  };
  const bool fromUser = build(UserFilePath());
  if (!fromUser) build(DefaultFilePath());
  int at = find();
  if (at < 0 && fromUser) {
    build(DefaultFilePath());
    at = find();
  }
  if (at < 0 && m_cbMarket.GetCount() > 0) at = 0;
  // The market text becomes the whole name of the entry chosen ("沪深" → "沪深股票").
  if (at >= 0) m_cbMarket.GetLBText(at, m_strMarket);
  m_cbMarket.SetCurSel(at);
}

// Entries that are not market groups carry -1. The others carry their group code, which
// FillAvailable passes to ForEachMarket.
void CPmoTabManageSet::FillCategories() {
  m_cbCategory.ResetContent();
  for (const char* name : {kAll, kAllBlocks, kSystemBlocks, kOwnBlocks, kBlockClasses})
    m_cbCategory.SetItemData(m_cbCategory.AddString(name), (DWORD_PTR)-1);
  for (const Group& g : kGroups) m_cbCategory.SetItemData(m_cbCategory.AddString(g.name), (DWORD_PTR)g.group);
  m_cbCategory.SetCurSel(0);
}

// Rebuilds two parallel lists: row i of the list box and m_ayEntries[i] describe the same tab.
// Each change to one must be made to the other at the same index, so the list box has to keep the
// order in which rows are added.
void CPmoTabManageSet::FillSelected(bool bDefaultsOnly) {
  m_lbSelected.ResetContent();
  m_ayEntries.RemoveAll();
  const CString section = MarketIdOfName(m_strMarket);
  CString file = DefaultFilePath();
  CStringArray keys;
  if (!bDefaultsOnly) {
    CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, UserFilePath());
    // The user's section replaces the default one as a whole as soon as it has one key; the two
    // are never merged.
    if (keys.GetSize() > 0) file = UserFilePath();
  }
  if (file == DefaultFilePath()) CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, file);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString value;
    CWriteReadStandardConfig::ReadConfigString(section, keys[i], value, file);
    CStringArray fields;
    ::AnalyzeStr(value, ";", fields);
    // Skipped before either list is touched, which keeps the two in step.
    if (fields.GetSize() < 3) continue;
    const int options = std::atoi(fields[1]);
    int data = 0;
    const bool single = !fields[2].IsEmpty() && fields[2].Find(',') < 0;
    // Item data is -1 for the options 200 and 300, as for the block items of FillAvailable. For
    // 82;8100;1101;股票 it is 0x1101, read as hex from the third field. A field with several codes
    // separated by commas gives 0.
    if (options == 200 || options == 300)
      data = -1;
    else if (single)
      data = (int)(short)std::strtol(fields[2], nullptr, 16);
    CString caption = keys[i];
    if (caption.Find(kMarketNameMark) >= 0 && single) {
      const short type = (short)std::strtol(fields[2], nullptr, 16);
      // Clearing the last hex digit leads from the type to its market, 0x1101 to 0x1100. If the
      // market or a named type is not found, the key stays as the caption.
      if (const CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)(type & ~0xF)))
        for (int k = 0; k < market->m_typeCount && k < kMaxStockTypes; ++k)
          if (market->m_types[k].m_typeCode == type && !TypeName(market->m_types[k]).IsEmpty())
            caption = TypeName(market->m_types[k]);
    }
    m_lbSelected.SetItemData(m_lbSelected.AddString(caption), (DWORD_PTR)data);
    m_ayEntries.Add(value);
  }
}

void CPmoTabManageSet::FillAvailable() {
  m_lbAvailable.ResetContent();
  const int sel = m_cbCategory.GetCurSel();
  CString category;
  if (sel != CB_ERR) m_cbCategory.GetLBText(sel, category);
  auto add = [this](const CString& text, int data) {
    // The star is part of the list text, so whoever reads a row back must pass it through
    // WithoutMark.
    const bool chosen = m_lbSelected.FindStringExact(-1, text) != LB_ERR;
    m_lbAvailable.SetItemData(m_lbAvailable.AddString(chosen ? text + "*" : text), (DWORD_PTR)data);
  };
  auto blocks = [&](int kind) {
    CStringArray names;
    if (CPublicData* data = GetZetPublicData()) data->GetBlockNames(kind, &names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) add(names[i], -1);
  };
  // The choice goes by the category's text. Only a category that is none of the five fixed ones
  // falls through to the last branch, where its item data is a real group code.
  if (category == kAll) {
    for (const char* text : {kAll, kOwnBlocks, kSystemBlocks}) add(text, -1);
    ForEachMarket(0, add);
    blocks(0xF3);
  } else if (category == kAllBlocks) {
    for (const char* text : {kOwnBlocks, kSystemBlocks}) add(text, -1);
    blocks(0xF3);
  } else if (category == kSystemBlocks) {
    blocks(0xF2);
  } else if (category == kOwnBlocks) {
    blocks(0xF1);
  } else if (category == kBlockClasses) {
    CStringArray names;
    Sections(CKqFilePath::GetPath(0) + "block.def", names);
    // The class names are the section names of block.def, with 自定义板块 left out.
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
      if (names[i] != "自定义板块") add(names[i], -1);
  } else if (sel != CB_ERR) {
    ForEachMarket((int)m_cbCategory.GetItemData(sel), add);
  }
}

// A list box row cannot be renamed, so it is deleted and put back at the same index with its item
// data. That drops the selection if the row had it, so a caller who needs it must set it again.
// Only the first matching row is changed.
void CPmoTabManageSet::MarkAvailable(const CString& strText, bool bMark) {
  for (int i = 0; i < m_lbAvailable.GetCount(); ++i) {
    CString text;
    m_lbAvailable.GetText(i, text);
    if (WithoutMark(text) != strText) continue;
    const DWORD_PTR data = m_lbAvailable.GetItemData(i);
    m_lbAvailable.DeleteString(i);
    m_lbAvailable.InsertString(i, bMark ? strText + "*" : strText);
    m_lbAvailable.SetItemData(i, data);
    return;
  }
}

// Builds the semicolon-separated definition kept in m_ayEntries for a newly added item. The market
// decides the group, by name first and else by a hex code at its start. The fixed items are tested
// before nData because they carry -1 too.
CString CPmoTabManageSet::EntryForItem(const CString& strText, int nData) const {
  const Group* group = nullptr;
  // The group name may stand anywhere in the market's: 期货 is found in 国内期货 and 港股 in 香港股市.
  for (const Group& g : kGroups)
    if (m_strMarket.Find(g.name) >= 0) {
      group = &g;
      break;
    }
  if (group == nullptr) {
    // A market text of 4100 gives 0x4000 and so the group 期货. Text that does not start with a hex
    // number gives 0, which matches no group, and the defaults below apply.
    const int type = (int)std::strtol(m_strMarket, nullptr, 16) & 0xF000;
    for (const Group& g : kGroups)
      if (type != 0 && g.group == type) group = &g;
  }
  const CString typeField = group ? group->typeField : "1101;";
  const CString groupName = group ? group->name : "";
  const CString groupMark = group ? group->mark : "";
  CString category;
  if (m_cbCategory.GetCurSel() != CB_ERR) m_cbCategory.GetLBText(m_cbCategory.GetCurSel(), category);
  // For 沪深股票 this gives 82;8100;1101;股票;1.
  if (strText == kAll) return "82;8100;" + typeField + groupName + groupMark;
  if (strText == kOwnBlocks) return "82;300;;40";
  if (strText == kSystemBlocks) return "82;200;" + typeField + groupName + ";20";
  // A block is written by its name; the closing 20 is added only when it was picked under 板块分类.
  if (nData == -1) return "82;200;" + typeField + strText + (category == kBlockClasses ? ";20" : "");
  CString type;
  // The cast to WORD drops the sign extension: 0x8100 held as -32512 would otherwise print as
  // ffff8100. Type 0x1101 under 沪深股票 ends as 82;8100;1101;股票.
  type.Format("%04x", (unsigned)(WORD)nData);
  return "82;8100;" + type.Right(4) + ";" + groupName;
}

void CPmoTabManageSet::OnMarketChanged() {
  const int sel = m_cbMarket.GetCurSel();
  if (sel == CB_ERR) return;
  m_cbMarket.GetLBText(sel, m_strMarket);
  // Refilling replaces both lists, so changes to the former market's set that OnOK has not written
  // are dropped.
  FillSelected(false);
  m_cbCategory.SetCurSel(0);
  FillAvailable();
}

void CPmoTabManageSet::OnCategoryChanged() { FillAvailable(); }

void CPmoTabManageSet::OnAdd() {
  const int sel = m_lbAvailable.GetCurSel();
  if (sel == LB_ERR) return;
  CString text;
  m_lbAvailable.GetText(sel, text);
  text = WithoutMark(text);
  // Text and data are read before MarkAvailable, which deletes and reinserts the row.
  const int data = (int)m_lbAvailable.GetItemData(sel);
  MarkAvailable(text, true);
  // Moves on to the next row, so repeated adding walks down the list; on the last row it stays
  // there.
  m_lbAvailable.SetCurSel(sel + 1 < m_lbAvailable.GetCount() ? sel + 1 : sel);
  // An item already in the set is not added twice, only selected, and its definition with any
  // changed properties stays.
  const int existing = m_lbSelected.FindStringExact(-1, text);
  if (existing != LB_ERR) {
    m_lbSelected.SetCurSel(existing);
    return;
  }
  const int at = m_lbSelected.AddString(text);
  m_lbSelected.SetItemData(at, (DWORD_PTR)data);
  m_ayEntries.Add(EntryForItem(text, data));
  m_lbSelected.SetCurSel(at);
}

void CPmoTabManageSet::OnRemove() {
  const int sel = m_lbSelected.GetCurSel();
  if (sel == LB_ERR) return;
  CString text;
  m_lbSelected.GetText(sel, text);
  m_lbSelected.DeleteString(sel);
  if (sel < m_ayEntries.GetSize()) m_ayEntries.RemoveAt(sel);
  const int count = m_lbSelected.GetCount();
  // The row that moved up into the gap is selected, or the new last one: after removing index 4 of
  // 5, index 3.
  if (count > 0) m_lbSelected.SetCurSel(sel < count ? sel : count - 1);
  MarkAvailable(text, false);
}

void CPmoTabManageSet::OnRemoveAll() {
  // The stars are taken off while the captions can still be read from the list, which is emptied
  // afterwards.
  for (int i = 0; i < m_lbSelected.GetCount(); ++i) {
    CString text;
    m_lbSelected.GetText(i, text);
    MarkAvailable(text, false);
  }
  m_lbSelected.ResetContent();
  m_ayEntries.RemoveAll();
}

// Moves the selected row by nStep and swaps the two definitions to match. Inserting at the target
// index after the deletion works both ways: A, B, C with A moved by 1 becomes B, C and then B, A,
// C.
void CPmoTabManageSet::Move(int nStep) {
  const int sel = m_lbSelected.GetCurSel();
  const int other = sel + nStep;
  // No selection is -1, which with a step of 1 would give the valid-looking target 0, so sel is
  // tested as well.
  if (sel == LB_ERR || other < 0 || other >= m_lbSelected.GetCount()) return;
  CString text;
  m_lbSelected.GetText(sel, text);
  const DWORD_PTR data = m_lbSelected.GetItemData(sel);
  m_lbSelected.DeleteString(sel);
  m_lbSelected.InsertString(other, text);
  m_lbSelected.SetItemData(other, data);
  if (sel < m_ayEntries.GetSize() && other < m_ayEntries.GetSize()) {
    const CString entry = m_ayEntries[sel];
    m_ayEntries[sel] = m_ayEntries[other];
    m_ayEntries[other] = entry;
  }
  m_lbSelected.SetCurSel(other);
}

void CPmoTabManageSet::OnMoveUp() { Move(-1); }
void CPmoTabManageSet::OnMoveDown() { Move(1); }

void CPmoTabManageSet::OnProperties() {
  const int sel = m_lbSelected.GetCurSel();
  if (sel == LB_ERR || sel >= m_ayEntries.GetSize()) {
    MessageBox("请选择要设置的Tab", nullptr, MB_OK | MB_ICONINFORMATION);
    return;
  }
  PmoTabPropertySet dlg(this);
  m_lbSelected.GetText(sel, dlg.m_strCaption);
  dlg.m_strDefinition = m_ayEntries[sel];
  // The definition is taken over only on OK, and only in memory; the file changes in OnOK. A
  // changed caption is not read back.
  if (dlg.DoModal() == IDOK) m_ayEntries[sel] = dlg.m_strDefinition;
}

void CPmoTabManageSet::OnRestore() {
  if (m_cbMarket.GetCurSel() == CB_ERR) return;
  // Loads the default set into the lists only. The user's file keeps its own set until OnOK writes
  // over it.
  FillSelected(true);
  FillAvailable();
}

void CPmoTabManageSet::OnNewSet() {
  CNewTabDlg dlg(this);
  if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty()) return;
  int at = -1;
  for (int i = 0; i < m_cbMarket.GetCount() && at < 0; ++i) {
    CString text;
    m_cbMarket.GetLBText(i, text);
    // A name that begins an existing entry selects that entry: 沪深 opens 沪深股票 instead of making a
    // new set.
    if (text.Find(dlg.m_strName) == 0) at = i;
  }
  if (at < 0) at = m_cbMarket.AddString(dlg.m_strName);
  m_cbMarket.SetCurSel(at);
  m_cbMarket.GetLBText(at, m_strMarket);
  // A name with no section in either file gives an empty list. Its section is first written by
  // OnOK.
  FillSelected(false);
  FillAvailable();
}

// The property button works on the selected list, so it follows whichever list last got the focus.
// Moving the focus to the button itself changes nothing, and it stays usable.
void CPmoTabManageSet::OnSelectedFocus() {
  if (CWnd* button = GetDlgItem(IDC_TABS_PROPERTY)) button->EnableWindow(TRUE);
}

void CPmoTabManageSet::OnAvailableFocus() {
  if (CWnd* button = GetDlgItem(IDC_TABS_PROPERTY)) button->EnableWindow(FALSE);
}

void CPmoTabManageSet::OnOK() {
  // Brings the combo's text into m_strMarket first, since the section name is derived from it:
  // 沪深股票 is written under 1000.
  UpdateData(TRUE);
  const CString section = MarketIdOfName(m_strMarket);
  const CString file = UserFilePath();
  // The section is written anew as a whole, so no caption of before stays.
  CWriteReadStandardConfig::WriteConfigString(section, nullptr, nullptr, file);
  for (int i = 0; i < m_lbSelected.GetCount(); ++i) {
    CString caption;
    m_lbSelected.GetText(i, caption);
    // The shown caption becomes the key and the definition its value, written in list order, so
    // the moves made in the dialog decide the order of the keys. A row without a definition gets
    // an empty value.
    CWriteReadStandardConfig::WriteConfigString(section, caption, i < m_ayEntries.GetSize() ? m_ayEntries[i] : CString(),
                                                file);
  }
  CZetBaseDialog::OnOK();
}
