// The real-time commentary settings page.
#include "settings/pages/DlgRealTimeInfoSetting.h"

#include <evalcore/expression.h>

#include <algorithm>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "net/CommSend.h"
#include "settings/pages/settings_pages_res.h"

namespace {
// The order sets which section of serversetting.ini is read first, and the index k also limits
// where its rows are inserted.
const int kServerTypes[] = {266, 263, 264, 265, 258, 267};
}

// Ids are compared as numbers, so in "1;7;12" the id 7 matches while 2 does not, although "12"
// contains it. Empty pieces are skipped because atol would turn them into 0 and hide a category
// with id 0.
bool IsCommentaryHidden(const CString& hiddenList, long id) {
  CStringArray ids;
  AnalyzeStr(hiddenList, ";", ids);
  for (INT_PTR i = 0; i < ids.GetSize(); ++i)
    if (!ids[i].IsEmpty() && atol(ids[i]) == id) return true;
  return false;
}

// The server types are the login codes the communication manager gives its connections. A
// connection carries its site's section name ("行情-<site>"); the page shows the site as the
// communication pages list it, and a connection no site was given is no server to name.
CString GetServerTypeName(long nServerType) {
  const CString site = CKqConfigBase::GetSectionSrcName(GetServerNameByLogin(nServerType));
  return site.IsEmpty() ? CString("未知") : site;
}

BEGIN_MESSAGE_MAP(CDlgRealTimeInfoSetting, CKqPropertyPageBase)
  ON_BN_CLICKED(IDC_COMMENTARY_OFF, &CDlgRealTimeInfoSetting::OnSwitchOff)
END_MESSAGE_MAP()

CDlgRealTimeInfoSetting::CDlgRealTimeInfoSetting(CWnd* pParent)
    : CKqPropertyPageBase(IDD_SETTING_COMMENTARY, pParent) {}

// Each key of a section is a category id and the first ";" field of its value is the name shown.
// The id travels in the row's item data, which is where OnOK finds it again.
BOOL CDlgRealTimeInfoSetting::OnInitDialog() {
  CKqPropertyPageBase::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_COMMENTARY_LIST, this);
  m_wndList.SetType(18);
  CRect client;
  m_wndList.GetClientRect(&client);
  m_wndList.InsertColumn(0, "分类名称", LVCFMT_CENTER, (int)(client.Width() * 0.4));
  m_wndList.InsertColumn(1, "服务器", LVCFMT_CENTER, (int)(client.Width() * 0.49));
  CWinApp* app = AfxGetApp();
  const CString hidden = app ? app->GetProfileString("UserData", "实时解盘", "") : CString();
  const CString file = CKqFilePath::GetPath(4) + "serversetting.ini";
  for (int k = 0; k < 6; ++k) {
    CString section;
    section.Format("实时解盘-%d", kServerTypes[k]);
    CStringArray keys;
    CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, file);
    const CString server = GetServerTypeName(kServerTypes[k]);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
      CString value;
      if (!CWriteReadStandardConfig::ReadConfigString(section, keys[i], value, file)) continue;
      CStringArray parts;
      AnalyzeStr(value, ";", parts);
      if (parts.GetSize() < 1 || parts[0].IsEmpty()) continue;
      const long id = atol(keys[i]);
      const int at = std::min(k, m_wndList.GetItemCount());
      // The image is the row's only record of its state: 1 is shown, 0 is hidden. OnOK reads it
      // back from there.
      const int row = m_wndList.InsertItem(LVIF_TEXT | LVIF_IMAGE, at, parts[0], 0, 0,
                                           IsCommentaryHidden(hidden, id) ? 0 : 1, 0);
      m_wndList.SetItemData(row, (DWORD_PTR)id);
      m_wndList.SetItemText(row, 1, server);
    }
  }
  const int open = app ? (int)app->GetProfileInt("UserData", "RealtimeInfoOpen", 1) : 1;
  CheckDlgButton(IDC_COMMENTARY_OFF, open == 0 ? BST_CHECKED : BST_UNCHECKED);
  m_wndList.EnableWindow(open != 0);
  return TRUE;
}

void CDlgRealTimeInfoSetting::OnSwitchOff() {
  // Only the list window is disabled. The rows keep their images, so clearing the box again brings
  // back the same choices.
  m_wndList.EnableWindow(IsDlgButtonChecked(IDC_COMMENTARY_OFF) != BST_CHECKED);
}

// The hidden list is rebuilt from the rows alone, so an id stored earlier that has no row now
// drops out of it.
void CDlgRealTimeInfoSetting::OnOK() {
  CString hidden;
  bool anyShown = false;
  const int rows = m_wndList.GetItemCount();
  for (int i = 0; i < rows; ++i) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    m_wndList.GetItem(&item);
    if (item.iImage != 0) {
      anyShown = true;
      continue;
    }
    CString id;
    id.Format("%ld", (long)m_wndList.GetItemData(i));
    if (!hidden.IsEmpty()) hidden += ";";
    hidden += id;
  }
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileString("UserData", "实时解盘", hidden);
    const bool off = IsDlgButtonChecked(IDC_COMMENTARY_OFF) == BST_CHECKED;
    // The commentary is also switched off when every row is hidden: three hidden rows with the box
    // clear store 0. The rows > 0 test keeps an empty list from counting as all hidden, so it
    // stores 1 unless the box is checked.
    app->WriteProfileInt("UserData", "RealtimeInfoOpen", (rows > 0 && !anyShown) || off ? 0 : 1);
  }
  CKqPropertyPageBase::OnOK();
}
