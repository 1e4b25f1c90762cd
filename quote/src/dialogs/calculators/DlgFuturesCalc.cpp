// The futures calculator, its contract kinds and their settings dialog.
#include "dialogs/calculators/DlgFuturesCalc.h"

#include <cstdlib>

#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"

namespace futures = kr::quote::futures;

namespace {
// Works out margin, fee and profit of a futures trade from contract kinds kept in an ini file.
// FuturesCalcConfig loads the kinds on construction, owns them, and writes them back on
// destruction. The calculator dialog owns that object and lends it to the settings dialog, which
// edits the same kinds in place. Input goes from the edits through UpdateData into members, then
// through Calculate into m_fResults, and ShowResults puts it on screen. Kinds are addressed by
// their index in m_ayItems, so combos must be refilled after a kind is added or deleted.
constexpr char kKindSection[] = "futures";
constexpr char kSystemSection[] = "system";

// The value is stored as text; atof turns empty text into 0.
float ReadReal(const char* key, const CString& file) {
  CString value;
  CWriteReadStandardConfig::ReadConfigString(kSystemSection, key, value, file);
  return (float)std::atof(value);
}

// The 0 set beforehand is the result if the read leaves the variable alone.
int ReadInt(const char* key, const CString& file) {
  int value = 0;
  CWriteReadStandardConfig::ReadConfigInt(kSystemSection, key, value, file);
  return value;
}
}  // namespace

// ---- the configuration ------------------------------------------------------------------------

FuturesCalcConfig::FuturesCalcConfig(const CString& path) : m_strPath(path) { Load(); }

// Save walks the items, so it must run before they are freed. Settings are thus written whenever
// the object goes, with no separate save step.
FuturesCalcConfig::~FuturesCalcConfig() {
  Save();
  FreeItems();
}

// The vector holds owning raw pointers. Clearing it after the deletes lets Load call this again
// without freeing anything twice.
void FuturesCalcConfig::FreeItems() {
  for (CFSItem* item : m_ayItems) delete item;
  m_ayItems.clear();
}

// Compares names exactly, case included, and returns the index in m_ayItems or -1.
int FuturesCalcConfig::Find(const CString& name) const {
  for (size_t i = 0; i < m_ayItems.size(); ++i)
    if (m_ayItems[i]->m_strName == name) return (int)i;
  return -1;
}

// Each key of the section is a kind's name, its value six parts split at semicolons.
// "10;2;10;1;1;1" gives margin 10, fee 2 and unit 10, the fee counted per hand, a T0 fee of 1,
// also per hand. An empty path leaves the other members as they were.
void FuturesCalcConfig::Load() {
  FreeItems();
  if (m_strPath.IsEmpty()) return;
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(kKindSection, keys, m_strPath);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString value;
    CWriteReadStandardConfig::ReadConfigString(kKindSection, keys[i], value, m_strPath);
    if (value.IsEmpty()) continue;
    CStringArray parts;
    // The six parts are indexed below without further checks, so a shorter value is logged and
    // passed over.
    if (CKqTools::AnalyzeStr(value, ";", parts) < 6) {
      CKqTools::WriteError(value, nullptr);
      continue;
    }
    auto* item = new CFSItem;
    item->m_strName = keys[i];
    item->m_fMargin = (float)std::atof(parts[0]);
    item->m_fFee = (float)std::atof(parts[1]);
    item->m_fUnit = (float)std::atof(parts[2]);
    item->m_bFeePerHand = (BYTE)std::atoi(parts[3]);
    item->m_fT0Fee = (float)std::atof(parts[4]);
    item->m_bT0FeePerHand = (BYTE)std::atoi(parts[5]);
    m_ayItems.push_back(item);
  }
  m_fMaxLoss = ReadReal("Loss", m_strPath);
  m_fMinProfit = ReadReal("minprofit", m_strPath);
  m_nType = ReadInt("Type", m_strPath);
  m_nMarket = ReadInt("Market", m_strPath);
  m_nT0 = ReadInt("T0", m_strPath);
}

// The order of the parts must match the one Load reads. Margin, fees and limits are written with
// three decimals, so a margin of 8.1234 comes back as 8.123.
void FuturesCalcConfig::Save() const {
  if (m_strPath.IsEmpty()) return;
  // The section is written whole, so that a kind deleted in the settings stays deleted.
  CWriteReadStandardConfig::WriteConfigString(kKindSection, nullptr, nullptr, m_strPath);
  CString value;
  for (const CFSItem* item : m_ayItems) {
    value.Format("%.3f;%.3f;%2f;%d;%.3f;%d", item->m_fMargin, item->m_fFee, item->m_fUnit, (int)item->m_bFeePerHand,
                 item->m_fT0Fee, (int)item->m_bT0FeePerHand);
    CWriteReadStandardConfig::WriteConfigString(kKindSection, item->m_strName, value, m_strPath);
  }
  value.Format("%.3f", m_fMaxLoss);
  CWriteReadStandardConfig::WriteConfigString(kSystemSection, "Loss", value, m_strPath);
  value.Format("%.3f", m_fMinProfit);
  CWriteReadStandardConfig::WriteConfigString(kSystemSection, "minprofit", value, m_strPath);
  CWriteReadStandardConfig::WriteSectionInt(kSystemSection, "Type", m_nType, m_strPath);
  CWriteReadStandardConfig::WriteSectionInt(kSystemSection, "Market", m_nMarket, m_strPath);
  CWriteReadStandardConfig::WriteSectionInt(kSystemSection, "T0", m_nT0, m_strPath);
}

// ---- the arithmetic ---------------------------------------------------------------------------

namespace kr::quote::futures {

// Margin is a percentage of the amount, which is hands times price times unit. Take 2 hands, open
// 3000, close 3100, unit 10 and margin 10: the amounts are 60000 and 62000, the margins 6000 and
// 6200. Type 0 is a long position and gains when the close is higher; any other type is reckoned
// as short.
void Calculate(const CFSItem& kind, float n, float po, float pc, int type, float g, float s,
               float (&out)[kResultCount]) {
  const float ao = n * po * kind.m_fUnit;
  const float ac = pc * n * kind.m_fUnit;
  out[kOpenAmount] = ao;
  out[kCloseAmount] = ac;
  out[kOpenMargin] = kind.m_fMargin * ao / 100;
  out[kCloseMargin] = ac * kind.m_fMargin / 100;
  // A fee per hand is charged twice, for opening and closing: 2 hands at 2 cost 8. Otherwise the
  // fee is per mille of both amounts: at 0.1 on 60000 and 62000 it is 12.2.
  const float fee = kind.m_bFeePerHand ? kind.m_fFee * n * 2 : (ac + ao) * kind.m_fFee / 1000;
  out[kFee] = fee;
  // Without hands there is no price to break even at.
  const bool hands = n != 0;
  if (type == 0) {
    // In the example with the fee of 8 this is 62000 - 60000 - 8 = 1992.
    out[kNetProfit] = ac - ao - fee;
    // With no hands this float division gives infinity or NaN, not a crash, and the choices on
    // hands below keep it out of the results.
    const float b = fee / n + po;
    out[kBreakEven] = hands ? b : 0;
    out[kMinProfitPrice] = hands ? g * po / 100 + b : 0;
    out[kMaxLossPrice] = hands ? b - s * po / 100 : 0;
  } else {
    // The amounts change places, since a short position gains when the price falls. The fee is
    // still subtracted.
    out[kNetProfit] = ao - ac - fee;
    const float b = po - fee / n;
    out[kBreakEven] = hands ? b : 0;
    out[kMinProfitPrice] = hands ? b - g * po / 100 : 0;
    out[kMaxLossPrice] = hands ? b + s * po / 100 : 0;
  }
  // The rate is the net profit as a percentage of both margins plus the fee: 100 * 1992 / 12208 is
  // about 16.32. A base of 0, as with everything cleared, gives 0 instead of a division by zero.
  const float base = out[kCloseMargin] + out[kOpenMargin] + fee;
  out[kProfitRate] = base != 0 ? 100 * out[kNetProfit] / base : 0;
}

// Accepts digits and points once outer blanks are gone, so a sign or an exponent is refused. Empty
// text passes, and Apply turns it into 0.
bool IsNumberText(const CString& text) {
  CString t = text;
  t.Trim();
  for (int i = 0; i < t.GetLength(); ++i)
    if (!(t[i] >= '0' && t[i] <= '9') && t[i] != '.') return false;
  return true;
}

// The zeros go first and the point after them: 12.500 becomes 12.5, and 10.000 becomes "10." and
// then "10". The point stops the first trim, so the zeros of a whole number survive. Any count of
// decimals other than 2 is taken as 3.
CString Trimmed(float value, int decimals) {
  CString s;
  s.Format(decimals == 2 ? "%.2f" : "%.3f", value);
  s.TrimRight('0');
  s.TrimRight('.');
  return s;
}

}  // namespace kr::quote::futures

// ---- the calculator ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFuturesCalc, CZetBaseDialog)
  ON_CBN_SELCHANGE(kKinds, &CDlgFuturesCalc::OnKindChange)
  ON_BN_CLICKED(kLong, &CDlgFuturesCalc::OnLong)
  ON_BN_CLICKED(kShort, &CDlgFuturesCalc::OnShort)
  ON_BN_CLICKED(kT0, &CDlgFuturesCalc::OnT0)
  ON_BN_CLICKED(kClear, &CDlgFuturesCalc::OnClear)
  ON_BN_CLICKED(kAverage, &CDlgFuturesCalc::OnNothing)
  ON_BN_CLICKED(kSum, &CDlgFuturesCalc::OnNothing)
  ON_BN_CLICKED(kSettings, &CDlgFuturesCalc::OnSettings)
END_MESSAGE_MAP()

CDlgFuturesCalc::CDlgFuturesCalc(CWnd* parent, const CString& path)
    : CZetBaseDialog(kTemplate, parent),
      m_pConfig(new FuturesCalcConfig(path.IsEmpty() ? CKqFilePath::GetPath(4) + "FuturesCalc.ini" : path)) {}

// Deleting the configuration is also what saves it.
CDlgFuturesCalc::~CDlgFuturesCalc() { delete m_pConfig; }

void CDlgFuturesCalc::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kOpen, m_fOpen);
  DDX_Text(pDX, kClose, m_fClose);
  DDX_Text(pDX, kHands, m_fHands);
}

BOOL CDlgFuturesCalc::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CheckRadioButton(kLong, kShort, m_pConfig->m_nType == 1 ? kShort : kLong);
  FillKinds();
  return TRUE;
}

// A row's item data holds the kind's index, because nameless kinds are left out and row numbers
// can differ from indexes: with kinds "", A, B the rows 0 and 1 stand for 1 and 2. If no row
// matches m_nMarket, chosen stays -1 and nothing is selected.
void CDlgFuturesCalc::FillKinds() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kKinds));
  if (!combo) return;
  combo->ResetContent();
  int chosen = -1;
  for (size_t i = 0; i < m_pConfig->m_ayItems.size(); ++i) {
    const CString& name = m_pConfig->m_ayItems[i]->m_strName;
    if (name.IsEmpty()) continue;
    const int at = combo->AddString(name);
    combo->SetItemData(at, (DWORD_PTR)i);
    if ((int)i == m_pConfig->m_nMarket) chosen = at;
  }
  combo->SetCurSel(chosen);
}

// Works from the member values, so a caller that wants the text now in the edits must run
// UpdateData(TRUE) first, as OnOK does.
void CDlgFuturesCalc::Recalculate() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kKinds));
  const int sel = combo ? combo->GetCurSel() : -1;
  // No selection becomes the largest size_t, so the one range check below catches it together with
  // an index past the end.
  const size_t at = sel >= 0 ? (size_t)combo->GetItemData(sel) : (size_t)-1;
  if (at >= m_pConfig->m_ayItems.size()) {
    MessageBox("计算失败", "提示");
    return;
  }
  futures::Calculate(*m_pConfig->m_ayItems[at], m_fHands, m_fOpen, m_fClose, m_pConfig->m_nType,
                     m_pConfig->m_fMinProfit, m_pConfig->m_fMaxLoss, m_fResults);
  ShowResults();
}

// Relies on the result controls having consecutive ids in the order of the result constants; a
// change to one needs the same change to the other.
void CDlgFuturesCalc::ShowResults() {
  CString text;
  for (int i = 0; i < futures::kResultCount; ++i) {
    text.Format("%.2f", m_fResults[i]);
    SetDlgItemText(kFirstResult + i, text);
  }
}

// Does not call the base class, so OK calculates and leaves the dialog open. UpdateData returns
// FALSE when a field cannot be read as a number, and the old results then stay.
void CDlgFuturesCalc::OnOK() {
  if (!UpdateData(TRUE)) return;
  Recalculate();
}

void CDlgFuturesCalc::OnKindChange() { Recalculate(); }
// Records the direction alone; the figures follow at the next calculation.
void CDlgFuturesCalc::OnLong() { m_pConfig->m_nType = 0; }
void CDlgFuturesCalc::OnShort() { m_pConfig->m_nType = 1; }
void CDlgFuturesCalc::OnT0() { m_pConfig->m_nT0 = 0; }

// UpdateData(FALSE) copies the zeroed members into the edits. Without it the old input would stay
// on screen and be read again at the next OK.
void CDlgFuturesCalc::OnClear() {
  m_fOpen = m_fClose = m_fHands = 0;
  for (float& r : m_fResults) r = 0;
  UpdateData(FALSE);
  ShowResults();
}

void CDlgFuturesCalc::OnSettings() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kKinds));
  const int sel = combo ? combo->GetCurSel() : -1;
  CDlgFuturesSetting dlg(m_pConfig, sel >= 0 ? (int)combo->GetItemData(sel) : -1, this);
  if (dlg.DoModal() != IDOK) return;
  // The settings may have added or deleted kinds, which makes the indexes held in the combo stale,
  // so it is refilled before Recalculate reads one.
  FillKinds();
  Recalculate();
}

// ---- the settings -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFuturesSetting, CZetBaseDialog)
  ON_CBN_SELCHANGE(kKinds, &CDlgFuturesSetting::OnKindChange)
  ON_BN_CLICKED(kAdd, &CDlgFuturesSetting::OnAdd)
  ON_BN_CLICKED(kDelete, &CDlgFuturesSetting::OnDelete)
END_MESSAGE_MAP()

CDlgFuturesSetting::CDlgFuturesSetting(FuturesCalcConfig* config, int index, CWnd* parent)
    : CZetBaseDialog(kTemplate, parent), m_pConfig(config), m_nIndex(index < 0 ? 0 : index) {}

// ShowKind selects a row, so the combo has to be filled before it.
BOOL CDlgFuturesSetting::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  FillKinds();
  ShowKind(m_nIndex);
  SetDlgItemText(kMinProfit, futures::Trimmed(m_pConfig->m_fMinProfit));
  SetDlgItemText(kMaxLoss, futures::Trimmed(m_pConfig->m_fMaxLoss));
  return TRUE;
}

// Nameless kinds are included here, and ShowKind, OnDelete and OnOK use the row number as the
// index in m_ayItems. The combo must therefore keep the order of insertion.
void CDlgFuturesSetting::FillKinds() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kKinds));
  combo->ResetContent();
  for (const CFSItem* item : m_pConfig->m_ayItems) combo->AddString(item->m_strName);
}

// An index out of range, such as -1 after the last kind is deleted, clears the selection and
// leaves the fields as they are.
void CDlgFuturesSetting::ShowKind(int index) {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kKinds));
  if (index < 0 || index >= (int)m_pConfig->m_ayItems.size()) {
    combo->SetCurSel(-1);
    return;
  }
  combo->SetCurSel(index);
  const CFSItem& item = *m_pConfig->m_ayItems[(size_t)index];
  SetDlgItemText(kMargin, futures::Trimmed(item.m_fMargin));
  SetDlgItemText(kFee, futures::Trimmed(item.m_fFee));
  SetDlgItemText(kT0Fee, futures::Trimmed(item.m_fT0Fee));
  SetDlgItemText(kUnit, futures::Trimmed(item.m_fUnit, 2));
  CheckRadioButton(kFeeMille, kFeeHand, item.m_bFeePerHand ? kFeeHand : kFeeMille);
  CheckRadioButton(kT0Mille, kT0Hand, item.m_bT0FeePerHand ? kT0Hand : kT0Mille);
}

void CDlgFuturesSetting::OnKindChange() { ShowKind(((CComboBox*)GetDlgItem(kKinds))->GetCurSel()); }

// The name is the text typed into the combo. The new kind belongs to the configuration from
// push_back on and, being last, is shown by size - 1.
void CDlgFuturesSetting::OnAdd() {
  CString name;
  GetDlgItemText(kKinds, name);
  if (m_pConfig->Find(name) >= 0) {
    MessageBox("对不起，此名称已使用!", "提示");
    return;
  }
  auto* item = new CFSItem;
  item->m_strName = name;
  m_pConfig->m_ayItems.push_back(item);
  FillKinds();
  ShowKind((int)m_pConfig->m_ayItems.size() - 1);
}

void CDlgFuturesSetting::OnDelete() {
  const int sel = ((CComboBox*)GetDlgItem(kKinds))->GetCurSel();
  if (sel < 0 || sel >= (int)m_pConfig->m_ayItems.size()) return;
  delete m_pConfig->m_ayItems[(size_t)sel];
  m_pConfig->m_ayItems.erase(m_pConfig->m_ayItems.begin() + sel);
  FillKinds();
  int next = sel;
  // The kind that moved into the gap is shown next, or the new last one: deleting index 2 of 3
  // gives 1, and deleting the only kind gives -1.
  if (next >= (int)m_pConfig->m_ayItems.size()) next = (int)m_pConfig->m_ayItems.size() - 1;
  ShowKind(next);
}

// On a refusal the message is shown and the field keeps its earlier value.
bool CDlgFuturesSetting::Apply(int id, float& field, const char* refusal) {
  CString text;
  GetDlgItemText(id, text);
  if (!futures::IsNumberText(text)) {
    MessageBox(refusal, "提示");
    return false;
  }
  text.Trim();
  field = text.IsEmpty() ? 0.0f : (float)std::atof(text);
  return true;
}

void CDlgFuturesSetting::OnOK() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kKinds));
  int sel = combo->GetCurSel();
  // Text typed without picking a row leaves no selection. It is then looked up by name, and a name
  // not found becomes a new kind that takes the values of the fields. With an empty name sel stays
  // -1, and just the profit and loss limits are taken.
  if (sel < 0 || sel >= (int)m_pConfig->m_ayItems.size()) {
    CString name;
    combo->GetWindowText(name);
    sel = m_pConfig->Find(name);
    if (sel < 0 && !name.IsEmpty()) {
      auto* item = new CFSItem;
      item->m_strName = name;
      m_pConfig->m_ayItems.push_back(item);
      sel = (int)m_pConfig->m_ayItems.size() - 1;
    }
  }
  // Each field is taken as it passes; the first one refused ends the taking, and the
  // dialog still closes with what was taken.
  [&] {
    if (sel >= 0) {
      CFSItem& item = *m_pConfig->m_ayItems[(size_t)sel];
      if (!Apply(kMargin, item.m_fMargin, "不合法的保证金比例!")) return;
      if (!Apply(kFee, item.m_fFee, "不合法的交易手续费!")) return;
      if (!Apply(kUnit, item.m_fUnit, "不合法的手数单位!")) return;
      item.m_bFeePerHand = IsDlgButtonChecked(kFeeHand) == BST_CHECKED ? 1 : 0;
      if (!Apply(kT0Fee, item.m_fT0Fee, "不合法的T+0手续费!")) return;
      item.m_bT0FeePerHand = IsDlgButtonChecked(kT0Hand) == BST_CHECKED ? 1 : 0;
    }
    if (!Apply(kMinProfit, m_pConfig->m_fMinProfit, "不合法的最小盈利!")) return;
    Apply(kMaxLoss, m_pConfig->m_fMaxLoss, "不合法的最大止损!");
  }();
  CZetBaseDialog::OnOK();
}
