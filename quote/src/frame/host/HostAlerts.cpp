// The alerts of the host requests: the alert engine's start and stop, a fired alert (its
// sound, notice text and the status window's blink) and the price-alert list.
#include <KqFilePath.h>
#include <Log.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>
#include <mmsystem.h>

#include "frame/KqChildFrame.h"
#include "frame/host/EngineReports.h"
#include "frame/host/HostFamilies.h"
#include "frame/host/HostState.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/jobs/DayFileJobs.h"
#include "frame/services/ShellServices.h"

namespace kr::quote::host {

namespace {
constexpr UINT kAlarmSystemCommand = 29862;
constexpr DWORD kLoopingFile = SND_FILENAME | SND_ASYNC | SND_LOOP;

void TellStatusWindow(int code) { SendRequest(StatusWindow(), code, 0); }

// The slot can hold an object whose window does not exist, so callers that talk to the list go
// through this check.
CWnd* LiveAlarmList() {
  CWnd* list = GetHostState().pPriceAlarmListDlg;
  return list && ::IsWindow(list->GetSafeHwnd()) ? list : nullptr;
}

// The modeless list is made once; its window clears the slot when it goes.
CWnd* EnsureAlarmList(CKqChildFrame* frame) {
  HostState& s = GetHostState();
  if (!s.pPriceAlarmListDlg) {
    s.pPriceAlarmListDlg = CreatePriceAlarmListWindow(frame, &s.pPriceAlarmListDlg);
    // The slot is read back through the window check, so a list whose window was not created is
    // neither centred nor registered.
    if (CWnd* list = LiveAlarmList()) {
      list->CenterWindow(frame);
      SetPriceAlarmListWindow(list);
    }
  }
  return s.pPriceAlarmListDlg;
}

// The manager's answer is a set of bits that decides what follows: 0x2 starts the sound, 0x4
// passes on the notice text, and 0x8 is handed back to the sender. An answer of 0x6 therefore
// plays and notifies but returns 0. The status window is told whichever bits are set.
LRESULT FiredAlarm(CKqChildFrame* frame, const FiredAlarmReport* alarm) {
  HostState& s = GetHostState();
  if (!s.alarmWnd.Live()) {
    Log::warn("alert fired with no alert manager signed up: not shown");
    return 0;
  }
  const WORD flags = LOWORD(s.alarmWnd.Send(JW_USER_COMPILEDATA, 0, (LPARAM)alarm));
  // The sound loops until code 29 stops it, so the flag keeps a second alert from starting it
  // again.
  if ((flags & 0x2) && !s.bAlarmSoundOn) {
    const CString sound = CKqFilePath::GetPath(4) + "AlarmSound.wav";
    ::PlaySound(sound, nullptr, kLoopingFile);
    s.bAlarmSoundOn = 1;
  }
  if (flags & 0x4) {
    const CString text = AlarmNoticeText(*alarm);
    // The notice points into text's buffer, so text has to outlive the call below.
    const kr::quote::jobs::JobNotice notice{0, text.GetString()};
    frame->OnDownloadData(8, (LPARAM)&notice);
  }
  TellStatusWindow(0);
  return flags & 0x8;
}
}  // namespace

CString AlarmTimeText(int32_t t) { return AlarmDisplayData::FormatTime(t); }

CString AlarmNoticeText(const FiredAlarmReport& alarm) {
  const CString code = alarm.GetCode();
  const CString describe = alarm.m_strText.IsEmpty() ? CString("无") : alarm.m_strText;
  CString text;
  text.Format("股票%s预警提示信息开始\r\n\r\n预警条件:%s\r\n预警时间:%s\r\n预警描述:%s\r\n\r\n股票%s预警提示信息终止\r\n\r\n",
              (LPCSTR)code, (LPCSTR)alarm.m_strName, (LPCSTR)AlarmTimeText(alarm.m_nTime),
              (LPCSTR)describe, (LPCSTR)code);
  return text;
}

// A code of this family answers true even when its lParam is unusable; false is kept for codes
// that belong elsewhere.
bool AnswerAlert(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out) {
  out = 0;
  HostState& s = GetHostState();
  switch (code) {
    case 25:
      if (!lParam) return true;
      CFormulaCalc::m_pAlarmCondition = reinterpret_cast<void*>(lParam);
      // The condition, the tables and the alarm window are all set before StartAlarm runs.
      SetUpEngineTables();
      CFormulaCalc::m_pAlarmWnd = frame;
      out = CFormulaCalc::StartAlarm() == 1 ? 1 : 0;
      return true;
    case 26:
      // A nonzero lParam leaves the engine running and only tells the status window.
      if (lParam == 0) CFormulaCalc::StopAlarm();
      TellStatusWindow(1);
      return true;
    case 27:
      // A missing record answers -1, which differs from the 0 given when no manager is registered.
      out = lParam ? FiredAlarm(frame, reinterpret_cast<const FiredAlarmReport*>(lParam)) : -1;
      return true;
    case 28:
      // A null window is ignored, so the manager registered earlier stays.
      if (lParam) s.alarmWnd.Set(reinterpret_cast<CWnd*>(lParam));
      return true;
    case 29:
      if (s.bAlarmSoundOn) {
        ::PlaySound(nullptr, nullptr, 0);
        s.bAlarmSoundOn = 0;
      }
      return true;
    case 33: {
      // Only a manager that is both alive and visible gets code 5; otherwise the frame receives
      // the menu command.
      CWnd* manager = s.alarmWnd.Live();
      if (manager && manager->IsWindowVisible())
        s.alarmWnd.Send(JW_USER_COMPILEDATA, 5, 0);
      else
        frame->SendMessage(WM_COMMAND, kAlarmSystemCommand, 0);
      return true;
    }
    case 40:
      EnsureAlarmList(frame);
      // Zero sends the list code 4; any other value sends it code 3 and also notifies the status
      // window.
      if (lParam == 0) {
        if (CWnd* list = LiveAlarmList()) SendRequest(list->GetSafeHwnd(), 4, 0);
      } else {
        if (CWnd* list = LiveAlarmList()) SendRequest(list->GetSafeHwnd(), 3, 0);
        TellStatusWindow(0);
      }
      return true;
    case 41:
      EnsureAlarmList(frame);
      // When neither condition holds, the list has been made but is not shown here, and the status
      // window is told instead.
      if (lParam == 1 || IsPriceAlarmListShown()) {
        if (CWnd* list = LiveAlarmList()) list->ShowWindow(SW_SHOW);
      } else {
        TellStatusWindow(0);
      }
      return true;
    case 42: {
      CWnd* list = EnsureAlarmList(frame);
      auto* owner = reinterpret_cast<CWnd*>(lParam);
      RunPriceAlarmSheetWindow(owner ? owner : frame, list);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kr::quote::host
