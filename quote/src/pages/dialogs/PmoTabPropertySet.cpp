// The tab property dialog: reading a tab definition into the three choices and writing it
// back.
#include "pages/dialogs/PmoTabPropertySet.h"

#include <cstdlib>
#include <cstring>

#include <evalcore/expression.h>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "pages/dialogs/tab_dialogs_res.h"

namespace {

// Turns the semicolon-separated definition of a report tab into the choices of three combo boxes
// and, on OK, builds a new definition from them. ReadDefinition sets the members first; the fill
// methods then preselect the entries that match. Page tags and menus come from the property file,
// market classes from the exchange information. The page tag decides which popup menus are
// offered, so a change of tag refills that box. The caller finds the result in m_strDefinition.
constexpr const char* kTagSection = "页面tag";
constexpr const char* kMenuSection = "弹出菜单掩码";
constexpr int kBlockTag = 200;
constexpr int kOwnStockTag = 300;

// The name array may be full without a closing zero, so the length is bounded by the array size.
CString TypeName(const StockType& type) {
  CString name(type.m_typeName, (int)strnlen(type.m_typeName, sizeof type.m_typeName));
  return name;
}

// The instrument type of a market type in its exchange's information; null when unknown.
const StockType* FindType(short type) {
  // Clearing the low four bits of a type gives the id of its market: 0x1101 becomes 0x1100.
  const CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)(type & ~0xF));
  if (market == nullptr) return nullptr;
  for (int i = 0; i < market->m_typeCount && i < kMaxStockTypes; ++i)
    if (market->m_types[i].m_typeCode == type) return &market->m_types[i];
  // No listed type has this exact code; the manager's index is used instead, provided it lies
  // within the market's types.
  const short index = CStockManager::GetStockTypeIndex(market, type);
  return index >= 0 && index < market->m_typeCount ? &market->m_types[index] : nullptr;
}

// Without public data the array stays as it was, so callers passing an empty one add no entries
// from the file.
void Keys(const char* section, CStringArray& keys) {
  if (CPublicData* data = GetZetPublicData())
    data->ReadConfigSectionEntry(section, keys, PmoTabPropertySet::GetPropertyFilePath());
}

CString Value(const char* section, const CString& key) {
  CString value;
  if (CPublicData* data = GetZetPublicData())
    data->ReadConfigString(section, key, value, PmoTabPropertySet::GetPropertyFilePath());
  return value;
}

}  // namespace

BEGIN_MESSAGE_MAP(PmoTabPropertySet, CZetBaseDialog)
  ON_CBN_SELCHANGE(IDC_TAB_PAGE_TAG, &PmoTabPropertySet::OnPageTagChanged)
  ON_CBN_SELCHANGE(IDC_TAB_MARKET, &PmoTabPropertySet::OnMarketChanged)
  ON_CBN_SELCHANGE(IDC_TAB_POPUP_MENU, &PmoTabPropertySet::OnPopupMenuChanged)
END_MESSAGE_MAP()

PmoTabPropertySet::PmoTabPropertySet(CWnd* pParent) : CZetBaseDialog(IDD_TAB_PROPERTY, pParent) {}

CString PmoTabPropertySet::GetPropertyFilePath() { return CKqFilePath::GetPath(4) + "TabProperty.ini"; }

void PmoTabPropertySet::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_TAB_PAGE_TAG, m_cbPageTag);
  Zet_DDX_Control(pDX, IDC_TAB_MARKET, m_cbMarket);
  Zet_DDX_Control(pDX, IDC_TAB_POPUP_MENU, m_cbPopupMenu);
}

BOOL PmoTabPropertySet::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Must come before the fill methods, which select by the members set here; the base call above
  // has already bound the controls.
  ReadDefinition();
  FillMarkets();
  FillPageTags();
  FillPopupMenus(m_nPageTag);
  SetWindowText(m_strCaption + "属性设置");
  return TRUE;
}

void PmoTabPropertySet::ReadDefinition() {
  CStringArray fields;
  ::AnalyzeStr(m_strDefinition, ";", fields);
  if (fields.GetSize() < 3) return;
  // For example "82;200;1101;Name;3;" gives tag 200, market type 0x1101, caption Name and menu key
  // 3. An empty tag field counts as 200.
  m_nPageTag = fields[1].IsEmpty() ? kBlockTag : std::atoi(fields[1]);
  m_strPageTag.Format("%d", m_nPageTag);
  // A field with a comma is not a single type code, so no market is preselected for it.
  if (fields[2].Find(',') < 0 && !fields[2].IsEmpty()) {
    // The cast wraps high codes into the signed form the types are compared in: "f001" becomes
    // -4095.
    const short type = (short)std::strtol(fields[2], nullptr, 16);
    if (const StockType* known = FindType(type)) {
      m_strMarketName = TypeName(*known);
      m_strMarketName.Trim();
    }
  }
  // The definition stores the menu's key, but FillPopupMenus selects by text, so the text is
  // looked up here.
  if (fields.GetSize() > 4) m_strMenuName = Value(kMenuSection, fields[4]);
}

void PmoTabPropertySet::FillMarkets() {
  m_cbMarket.ResetContent();
  int remembered = -1;
  auto add = [&](const CKqBourseInfo* market, int first, int end) {
    for (int i = first; i < end && i < kMaxStockTypes; ++i) {
      const StockType& type = market->m_types[i];
      CString name = TypeName(type);
      name.TrimLeft();
      if (name.IsEmpty() || type.m_total <= 0 || market->m_menuIds[i] <= 0) continue;
      // A name already in the box is skipped; the first type found under a name supplies the code.
      if (m_cbMarket.FindStringExact(-1, name) != CB_ERR) continue;
      const int at = m_cbMarket.AddString(name);
      m_cbMarket.SetItemData(at, (DWORD_PTR)(int)type.m_typeCode);
      if (remembered < 0 && name == m_strMarketName) remembered = at;
    }
  };
  CKqMarketMap* map = CKqBourseInfo::GetMap();
  for (POSITION pos = map->GetStartPosition(); pos != nullptr;) {
    long id = 0;
    CKqBourseInfo* market = nullptr;
    map->GetNextAssoc(pos, id, market);
    const short group = (short)id;
    // The constant needs its cast: the group is a short, so 0xF000 is negative there and would
    // never equal the plain positive number.
    if (market == nullptr || group == 0x1400 || group == (short)0xF000) continue;
    add(market, 0, market->m_typeCount);
  }
  // The combined classes of the Shanghai and Shenzhen exchange, from position 30 on.
  if (const CKqBourseInfo* combined = CKqBourseInfo::GetMarketByID(0x1140)) add(combined, 30, combined->m_typeCount);
  // Remembered positions move while sorted strings go in: look the name up again.
  if (remembered >= 0) m_cbMarket.SetCurSel(m_cbMarket.FindStringExact(-1, m_strMarketName));
}

void PmoTabPropertySet::FillPageTags() {
  m_cbPageTag.ResetContent();
  CStringArray keys;
  Keys(kTagSection, keys);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    const CString value = Value(kTagSection, keys[i]);
    const int at = m_cbPageTag.AddString(keys[i]);
    m_cbPageTag.SetItemData(at, (DWORD_PTR)std::atoi(value));
    // Compared as text with the number ReadDefinition formatted. Without a match this selects
    // nothing, and OnOK asks for a tag when none is chosen.
    if (value == m_strPageTag) m_cbPageTag.SetCurSel(at);
  }
}

void PmoTabPropertySet::FillPopupMenus(int nPageTag) {
  m_cbPopupMenu.ResetContent();
  // The empty entry stands for no menu; OnOK appends a menu key just for positions above 0.
  m_cbPopupMenu.SetItemData(m_cbPopupMenu.AddString(""), 0);
  CStringArray keys;
  Keys(kMenuSection, keys);
  int chosen = 0;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    const CString text = Value(kMenuSection, keys[i]);
    const bool block = text == "板块", own = text == "自选股";
    // Tag 200 keeps only "板块", tag 300 only "自选股", and other tags keep everything except those
    // two.
    if (nPageTag == kBlockTag ? !block : nPageTag == kOwnStockTag ? !own : (block || own)) continue;
    const int at = m_cbPopupMenu.AddString(text);
    m_cbPopupMenu.SetItemData(at, (DWORD_PTR)std::atoi(keys[i]));
    if (text == m_strMenuName) chosen = at;
  }
  m_cbPopupMenu.SetCurSel(chosen);
}

void PmoTabPropertySet::OnPageTagChanged() {
  const int sel = m_cbPageTag.GetCurSel();
  // The remembered menu is chosen again if the new tag still offers it, otherwise the empty entry.
  if (sel != CB_ERR) FillPopupMenus((int)m_cbPageTag.GetItemData(sel));
}

void PmoTabPropertySet::OnMarketChanged() {}

void PmoTabPropertySet::OnPopupMenuChanged() {
  if (m_cbMarket.GetCount() > 0 && m_cbMarket.GetCurSel() == CB_ERR)
    MessageBox("请选择市场类别!", nullptr, MB_OK | MB_ICONINFORMATION);
}

void PmoTabPropertySet::OnOK() {
  const int tag = m_cbPageTag.GetCurSel();
  if (tag == CB_ERR) {
    MessageBox("请选择页面标志!", nullptr, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const int tagNumber = (int)m_cbPageTag.GetItemData(tag);
  m_strDefinition.Format("82;%d;", tagNumber);
  const int market = m_cbMarket.GetCurSel();
  if (market == CB_ERR) {
    // Without a market class the definition keeps the tag and the caption, and the
    // dialog stays for the choice.
    m_strDefinition += ";" + m_strCaption + ";";
    return;
  }
  CString type;
  // The code is sign-extended to int, so -4095 prints as "fffff001"; the last four digits, "f001",
  // are what ReadDefinition reads back.
  type.Format("%0x", (int)(short)m_cbMarket.GetItemData(market));
  m_strDefinition += type.Right(4) + ";" + m_strCaption + ";";
  const int menu = m_cbPopupMenu.GetCurSel();
  if (menu > 0) {
    CString mask;
    mask.Format("%d;", (int)m_cbPopupMenu.GetItemData(menu));
    m_strDefinition += mask;
  }
  CZetBaseDialog::OnOK();
}
