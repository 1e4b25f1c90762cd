/*
 * Edits a sound file name and the calculation period, either for one alert or for an alert list
 * with a current index. OnInitDialog loads the fields, OnSpin steps the period as text in its edit
 * box, and OnOK writes back through the pointers given to the constructor. ForList() decides
 * between the two uses throughout. The period lives in the global g_nAlarmCalcPeriod, not in an
 * alert, so a change here is shared.
 */
#include "alarm/DlgAlarmParamSet.h"

#include <afxdlgs.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "alarm/alarm_res.h"

namespace {
constexpr int kLongestPeriod = 86400;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgAlarmParamSet, CZetBaseDialog)
  ON_BN_CLICKED(IDC_APARAM_BROWSE, &CDlgAlarmParamSet::OnBrowse)
  ON_NOTIFY(UDN_DELTAPOS, IDC_APARAM_SPIN, &CDlgAlarmParamSet::OnSpin)
END_MESSAGE_MAP()

CDlgAlarmParamSet::CDlgAlarmParamSet(CAdvancedAlarmData* alarm, CWnd* parent)
    : CZetBaseDialog(IDD_ALARM_PARAM, parent),
      m_bShareSound(FALSE),
      m_bSaveResults(FALSE),
      m_pAlarm(alarm) {}

// A current of -1 makes ForList() false and leaves m_pAlarm null, so both options are disabled and
// OK writes neither sound nor period.
CDlgAlarmParamSet::CDlgAlarmParamSet(formulary::alarm::AlarmList* list, int current, WORD options, CWnd* parent)
    : CZetBaseDialog(IDD_ALARM_PARAM, parent),
      m_bShareSound((options & ALARM_OPT_SHARE_SOUND) ? TRUE : FALSE),
      m_bSaveResults((options & ALARM_OPT_SAVE_RESULTS) ? TRUE : FALSE),
      m_pList(list),
      m_nIndex(current) {}

int CDlgAlarmParamSet::StepPeriod(int value, int delta) {
  const int next = value + delta;
  // From 86400 a step up gives 86401 and wraps to 1; from 1 a step down gives 0 and wraps to
  // 86400.
  if (next > kLongestPeriod) return 1;
  if (next <= 0) return kLongestPeriod;
  return next;
}

BOOL CDlgAlarmParamSet::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CString period;
  period.Format("%d", g_nAlarmCalcPeriod);
  CString sound;
  if (!ForList()) {
    if (m_pAlarm) sound = m_pAlarm->m_strSound;
  } else if (m_pList && m_nIndex >= 0 && m_nIndex < m_pList->GetSize()) {
    sound = (*m_pList)[m_nIndex]->m_strSound;
  } else {
    period.Empty();
  }
  SetDlgItemText(IDC_APARAM_PERIOD, period);
  SetDlgItemText(IDC_APARAM_SOUND, sound);
  for (int id : {IDC_APARAM_SHARE, IDC_APARAM_SAVE}) GetDlgItem(id)->EnableWindow(ForList());
  if (ForList()) {
    CheckDlgButton(IDC_APARAM_SHARE, m_bShareSound ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_APARAM_SAVE, m_bSaveResults ? BST_CHECKED : BST_UNCHECKED);
  }
  return TRUE;
}

void CDlgAlarmParamSet::OnBrowse() {
  CFileDialog dialog(TRUE, "wav", nullptr, OFN_HIDEREADONLY, "声音文件(*.wav)|*.wav|所有文件|*.*||", nullptr);
  // GetFileName() returns name and extension without the folder, so just "ding.wav" is entered
  // wherever the file was found.
  if (dialog.DoModal() == IDOK) SetDlgItemText(IDC_APARAM_SOUND, dialog.GetFileName());
}

void CDlgAlarmParamSet::OnSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* step = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  CString text;
  GetDlgItemText(IDC_APARAM_PERIOD, text);
  // The arrow that points up shows a negative delta: it adds.
  text.Format("%d", StepPeriod(std::atoi(text), -step->iDelta));
  // The edit text is where the period is kept between steps; the nonzero result below stops the
  // up-down from moving its own position.
  SetDlgItemText(IDC_APARAM_PERIOD, text);
  *pResult = 1;
}

void CDlgAlarmParamSet::OnOK() {
  CString sound, text;
  GetDlgItemText(IDC_APARAM_SOUND, sound);
  GetDlgItemText(IDC_APARAM_PERIOD, text);
  // A typed period is held to the range the up-down keeps.
  const int period = std::clamp(std::atoi(text), 1, kLongestPeriod);
  m_bShareSound = IsDlgButtonChecked(IDC_APARAM_SHARE) == BST_CHECKED;
  m_bSaveResults = IsDlgButtonChecked(IDC_APARAM_SAVE) == BST_CHECKED;
  if (ForList()) {
    if (GetDlgItem(IDC_APARAM_SAVE)->IsWindowEnabled() && m_pList) {
      // Sharing gives the sound to each alert in the list, and an empty list leaves the period as
      // it was too. Without sharing, an index outside the list changes nothing.
      if (m_bShareSound) {
        for (INT_PTR i = 0; i < m_pList->GetSize(); ++i) {
          (*m_pList)[i]->m_strSound = sound;
          g_nAlarmCalcPeriod = period;
        }
      } else if (m_nIndex >= 0 && m_nIndex < m_pList->GetSize()) {
        (*m_pList)[m_nIndex]->m_strSound = sound;
        g_nAlarmCalcPeriod = period;
      }
    }
  } else if (m_pAlarm) {
    g_nAlarmCalcPeriod = period;
    m_pAlarm->m_strSound = sound;
  }
  CZetBaseDialog::OnOK();
}
