/*
 * Edits named indicator combinations, each kept as one text in the favourites section: the combo
 * box picks the name and the list box shows its indicators in order. LoadCombination splits the
 * text at ";" into rows, each owning a heap record, and ListValue joins the rows back into the
 * same form. Adding an indicator, saving, saving under a new name and OK write the text to the
 * store. Removing and moving change only the list until one of those follows, and picking another
 * name discards such changes. The default combination is recognised by its name and cannot be
 * deleted here.
 */
#include "settings/pages/TechUnionDlg.h"

#include <evalcore/expression.h>
#include <evalcore/records.h>

#include "PublicData.h"
#include "frame/services/ShellServices.h"
#include "pages/cutpage/IndicatorFavorites.h"
#include "settings/pages/settings_pages_res.h"

namespace {

constexpr char kSection[] = "我的收藏夹";

CString StoredValue(const CString& name) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(kSection, name, "") : CString();
}

// A null value makes WriteProfileString remove the entry itself; an empty string would leave the
// name in the section.
void DeleteFavorite(const CString& name) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, name, nullptr);
}

bool IsDefaultName(const CString& name) { return name.CompareNoCase(kDefaultCombination) == 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CTechUnionDlg, CKqPropertyPageBase)
  ON_CBN_SELCHANGE(IDC_UNION_COMBOS, &CTechUnionDlg::LoadCombination)
  ON_LBN_SELCHANGE(IDC_UNION_LIST, &CTechUnionDlg::UpdateCombinationButtons)
  ON_BN_CLICKED(IDC_UNION_SAVE, &CTechUnionDlg::OnSaveClicked)
  ON_BN_CLICKED(IDC_UNION_DELETE, &CTechUnionDlg::OnDeleteCombination)
  ON_BN_CLICKED(IDC_UNION_SAVE_AS, &CTechUnionDlg::OnSaveAs)
  ON_BN_CLICKED(IDC_UNION_ADD, &CTechUnionDlg::OnAdd)
  ON_BN_CLICKED(IDC_UNION_REMOVE, &CTechUnionDlg::OnRemove)
  ON_BN_CLICKED(IDC_UNION_REMOVE_ALL, &CTechUnionDlg::OnRemoveAll)
  ON_BN_CLICKED(IDC_UNION_UP, &CTechUnionDlg::OnUp)
  ON_BN_CLICKED(IDC_UNION_DOWN, &CTechUnionDlg::OnDown)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTechUnionDlg::CTechUnionDlg(CWnd* pParent) : CKqPropertyPageBase(IDD_SETTING_INDICATOR_GROUPS, pParent) {}

// Rows already freed by OnDestroy are gone from the list, so no record is deleted twice.
CTechUnionDlg::~CTechUnionDlg() {
  if (m_wndList.GetSafeHwnd()) FreeItems();
}

// WM_DESTROY reaches the page while its child windows still exist, the last moment at which the
// record pointers can be read from the list.
void CTechUnionDlg::OnDestroy() {
  if (m_wndList.GetSafeHwnd()) FreeItems();
  CKqPropertyPageBase::OnDestroy();
}

CString CTechUnionDlg::TextOf(CExpression* e) {
  CString text = e->GetName();
  if (!e->GetDescribe().IsEmpty()) text.Format("%s-%s", (LPCSTR)e->GetName(), (LPCSTR)e->GetDescribe());
  return text;
}

bool CTechUnionDlg::IsLocked() const {
  CString name;
  m_wndCombos.GetWindowText(name);
  return IsDefaultName(name);
}

// Appends to names without clearing it, so callers pass an empty array.
void CTechUnionDlg::ComboNames(CStringArray& names) const {
  for (int i = 0; i < m_wndCombos.GetCount(); ++i) {
    CString t;
    m_wndCombos.GetLBText(i, t);
    names.Add(t);
  }
}

BOOL CTechUnionDlg::OnInitDialog() {
  CKqPropertyPageBase::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_UNION_LIST, this);
  m_wndCombos.SubclassDlgItem(IDC_UNION_COMBOS, this);
  UpdateCombinationButtons();
  CStringArray names;
  ReadFavorites(names);
  bool hasDefault = false;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) hasDefault = hasDefault || IsDefaultName(names[i]);
  // The default is written only when it is missing, so a stored one keeps its value. The names are
  // read again afterwards so that the combo includes it.
  if (!hasDefault) WriteFavorite(kDefaultCombination, "VOL;MACD");
  names.RemoveAll();
  ReadFavorites(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_wndCombos.AddString(names[i]);
  m_wndCombos.SetCurSel(0);
  // SetCurSel sends no selection message, so the list has to be loaded by hand here and after each
  // later SetCurSel that changes the combination shown.
  LoadCombination();
  return TRUE;
}

// The record is allocated only once the row exists, so a failed AddString leaks nothing. The list
// box must not sort: row order is the stored order, and OnAdd takes the last row as the new one.
void CTechUnionDlg::AddItem(CExpression* e, const CString& params) {
  const int at = m_wndList.AddString(TextOf(e));
  if (at < 0) return;
  m_wndList.SetItemDataPtr(at, new Item{e, params});
}

// Every path that empties the list has to come through here, because ResetContent alone would drop
// the pointers without deleting the records.
void CTechUnionDlg::FreeItems() {
  for (int i = 0; i < m_wndList.GetCount(); ++i) delete static_cast<Item*>(m_wndList.GetItemDataPtr(i));
  m_wndList.ResetContent();
}

void CTechUnionDlg::LoadCombination() {
  FreeItems();
  const int sel = m_wndCombos.GetCurSel();
  CString name;
  // The name is read by index because during CBN_SELCHANGE the combo's own text can still be the
  // previous one.
  if (sel >= 0) m_wndCombos.GetLBText(sel, name);
  const bool locked = IsDefaultName(name);
  GetDlgItem(IDC_UNION_SAVE)->EnableWindow(sel >= 0 && !locked);
  GetDlgItem(IDC_UNION_DELETE)->EnableWindow(sel >= 0 && !locked);
  GetDlgItem(IDC_UNION_ADD)->EnableWindow(!locked);
  // The reloaded list has no selected row, so these three wait until UpdateCombinationButtons runs
  // for a selection.
  for (UINT id : {IDC_UNION_UP, IDC_UNION_DOWN, IDC_UNION_REMOVE}) GetDlgItem(id)->EnableWindow(FALSE);
  if (sel < 0) return;
  CStringArray parts;
  AnalyzeStr(StoredValue(name), ";", parts);
  CPublicData* pub = GetZetPublicData();
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    // The name, then the parameter texts the favourites store keeps after it.
    const int comma = parts[i].Find(',');
    // For "MACD,12,26,9" the comma is at 4, so the name is "MACD" and the parameters are
    // ",12,26,9". The leading comma is kept so that ListValue can simply append them.
    const CString indicator = comma < 0 ? parts[i] : parts[i].Left(comma);
    CExpression* e = pub && !indicator.IsEmpty() ? pub->GetExpress(indicator, 1) : nullptr;
    // An indicator that is not found gets no row, so the next save of this combination writes it
    // without that indicator.
    if (!e) continue;
    AddItem(e, comma < 0 ? CString() : parts[i].Mid(comma));
  }
}

CString CTechUnionDlg::ListValue() const {
  CString value;
  for (int i = 0; i < m_wndList.GetCount(); ++i) {
    const auto* item = static_cast<const Item*>(m_wndList.GetItemDataPtr(i));
    if (!item || !item->pExpression) continue;
    if (!value.IsEmpty()) value += ";";
    value += item->pExpression->GetName() + item->strParams;
  }
  return value;
}

// Writes only when bAsk is set. With no name in the combo it asks for one, and an empty answer
// ends without writing.
void CTechUnionDlg::SaveCombination(BOOL bAsk) {
  CString name;
  m_wndCombos.GetWindowText(name);
  if (bAsk && name.IsEmpty()) {
    CStringArray taken;
    ComboNames(taken);
    name = DoPublicInputDialog("指标组合另存为...", "指标组合名称：", "", &taken, 0, this);
    if (name.IsEmpty()) return;
    // The index AddString returns is used, so the selection is right even if the combo sorts its
    // names.
    m_wndCombos.SetCurSel(m_wndCombos.AddString(name));
  }
  if (!bAsk || name.IsEmpty()) return;
  WriteFavorite(name, ListValue());
  ShowInFavoritesTree(name);
}

// Changes only the tree on screen. The section's root item is created if absent, and a name
// already under it, ignoring case, is not added twice.
void CTechUnionDlg::ShowInFavoritesTree(const CString& name) {
  auto* tree = dynamic_cast<CTreeCtrl*>(GetFavoriteFolderWnd(4));
  if (!tree || !tree->GetSafeHwnd()) return;
  HTREEITEM root = tree->GetRootItem();
  while (root && tree->GetItemText(root).CompareNoCase(kSection) != 0) root = tree->GetNextSiblingItem(root);
  if (!root) root = tree->InsertItem(kSection, 0, 0, TVI_ROOT, TVI_LAST);
  for (HTREEITEM c = tree->GetChildItem(root); c; c = tree->GetNextSiblingItem(c))
    if (tree->GetItemText(c).CompareNoCase(name) == 0) return;
  tree->InsertItem(name, 5, 5, root, TVI_LAST);
}

// With three rows and row 2 selected, Down is off because 2 < 2 fails, while Up and Remove are on.
// The window checks let it run before the list is attached.
void CTechUnionDlg::UpdateCombinationButtons() {
  const bool locked = IsLocked();
  const int s = m_wndList.GetSafeHwnd() ? m_wndList.GetCurSel() : -1;
  const int count = m_wndList.GetSafeHwnd() ? m_wndList.GetCount() : 0;
  const bool valid = s >= 0 && s < count;
  GetDlgItem(IDC_UNION_DOWN)->EnableWindow(valid && s < count - 1 && !locked);
  GetDlgItem(IDC_UNION_UP)->EnableWindow(s > 0 && !locked);
  GetDlgItem(IDC_UNION_REMOVE)->EnableWindow(valid && !locked);
  GetDlgItem(IDC_UNION_REMOVE_ALL)->EnableWindow(count > 0 && !locked);
}

void CTechUnionDlg::OnAdd() {
  CString name;
  m_wndCombos.GetWindowText(name);
  name.Trim();
  if (name.IsEmpty()) {
    CStringArray taken;
    ComboNames(taken);
    name = DoPublicInputDialog("请输入指标组名称...", "指标组合名称：", "", &taken, 0, this);
    if (IsDefaultName(name)) {
      MessageBox("不能使用:" + name + " 作为指标组合名！", "提示", MB_ICONQUESTION);
      return;
    }
    if (name.IsEmpty()) return;
    m_wndCombos.SetCurSel(m_wndCombos.AddString(name));
    // The new name is stored before the indicator is picked, so it exists even if nothing is
    // chosen.
    SaveCombination(TRUE);
  }
  const int before = m_wndList.GetCurSel();
  CString caption = "请选择显示指标...";
  KqOpenExpressUseData request(0x801);
  request.m_pText = &caption;
  OpenExpress(0, &request);
  int added = -1;
  // A null m_pData means no indicator was chosen: no row is added and the earlier selection is
  // restored.
  if (auto* e = static_cast<CExpression*>(request.m_pData)) {
    AddItem(e, CString());
    added = m_wndList.GetCount() - 1;
  }
  SaveCombination(TRUE);
  m_wndList.SetFocus();
  m_wndList.SetCurSel(added >= 0 ? added : before);
  UpdateCombinationButtons();
}

// The record is deleted while its row still gives the pointer. Selection moves to the row above,
// or to the new first row when row 0 was removed.
void CTechUnionDlg::OnRemove() {
  const int sel = m_wndList.GetCurSel();
  if (sel < 0) return;
  delete static_cast<Item*>(m_wndList.GetItemDataPtr(sel));
  m_wndList.DeleteString((UINT)sel);
  m_wndList.SetCurSel(sel > 0 ? sel - 1 : 0);
  UpdateCombinationButtons();
}

void CTechUnionDlg::OnRemoveAll() {
  FreeItems();
  UpdateCombinationButtons();
}

// Both texts and pointers are read first, because DeleteString discards them. Each delete is
// followed by an insert at the same index, so the other index stays valid: VOL, MACD becomes MACD,
// MACD and then MACD, VOL. The records only change rows and are neither freed nor copied.
void CTechUnionDlg::Swap(int a, int b) {
  CString ta, tb;
  m_wndList.GetText(a, ta);
  m_wndList.GetText(b, tb);
  void* da = m_wndList.GetItemDataPtr(a);
  void* db = m_wndList.GetItemDataPtr(b);
  m_wndList.DeleteString((UINT)a);
  m_wndList.InsertString(a, tb);
  m_wndList.SetItemDataPtr(a, db);
  m_wndList.DeleteString((UINT)b);
  m_wndList.InsertString(b, ta);
  m_wndList.SetItemDataPtr(b, da);
}

void CTechUnionDlg::OnUp() {
  const int sel = m_wndList.GetCurSel();
  if (sel <= 0) return;
  Swap(sel - 1, sel);
  m_wndList.SetCurSel(sel - 1);
  UpdateCombinationButtons();
}

// The last row cannot move down: with three rows, row 2 stops at 3 >= 3.
void CTechUnionDlg::OnDown() {
  const int sel = m_wndList.GetCurSel();
  if (sel < 0 || sel + 1 >= m_wndList.GetCount()) return;
  Swap(sel, sel + 1);
  m_wndList.SetCurSel(sel + 1);
  UpdateCombinationButtons();
}

void CTechUnionDlg::OnDeleteCombination() {
  const int sel = m_wndCombos.GetCurSel();
  CString name;
  m_wndCombos.GetWindowText(name);
  if (sel < 0 || name.IsEmpty()) return;
  if (IsDefaultName(name)) {
    MessageBox("“缺省”组合图不能删除!", "提示", MB_ICONINFORMATION);
    return;
  }
  CString ask;
  ask.Format("你确定要删除命名为：“%s”的指标组合图？", (LPCSTR)name);
  if (MessageBox(ask, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  DeleteFavorite(name);
  m_wndCombos.DeleteString((UINT)sel);
  // The combination above takes over, or the new first one, and LoadCombination then replaces the
  // rows of the deleted one.
  m_wndCombos.SetCurSel(sel > 0 ? sel - 1 : 0);
  LoadCombination();
}

// Asks until the name is not the default one or the user gives up; an empty answer leaves the loop
// and ends without saving.
void CTechUnionDlg::OnSaveAs() {
  CString name;
  for (;;) {
    CStringArray taken;
    ComboNames(taken);
    name = DoPublicInputDialog("指标组合另存为...", "指标组合名称：", "", &taken, 0, this);
    if (!IsDefaultName(name)) break;
    if (MessageBox("不能使用:" + name + " 作为指标组合名!\n要重新输入吗？", "提示", MB_YESNO) != IDYES) return;
  }
  if (name.IsEmpty()) return;
  m_wndCombos.SetCurSel(m_wndCombos.AddString(name));
  // SaveCombination takes the name from the combo, so the new one must be selected first. It must
  // also run before LoadCombination, which frees the rows being saved.
  SaveCombination(TRUE);
  LoadCombination();
  UpdateCombinationButtons();
}

// Saves the list under the name shown, which keeps removals and moves not yet saved. The
// empty-name check prevents SaveCombination from opening its name prompt on OK.
void CTechUnionDlg::OnOK() {
  CString name;
  m_wndCombos.GetWindowText(name);
  if (!name.IsEmpty()) SaveCombination(TRUE);
  CKqPropertyPageBase::OnOK();
}
