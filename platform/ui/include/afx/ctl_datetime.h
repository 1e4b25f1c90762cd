// The MFC wrappers of the date and time picker, the month calendar and the IP address
// control.
#pragma once

#include "afx/ctime.h"
#include "afx/wnd.h"
#include "win/commctrl_datetime.h"

// Turns calls on three common controls into window messages, so values live in the control's
// window and the classes add no fields of their own. That window must exist before the other
// methods are of use. Dates cross the boundary as SYSTEMTIME: the CTime and COleDateTime overloads
// convert on a local copy and mostly go through the raw overload, while the range setters pass a
// two-element array, minimum first, with flags saying which limits count. IP addresses cross
// packed in one DWORD.
class CDateTimeCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(DATETIMEPICK_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
  }
  DWORD GetTime(LPSYSTEMTIME pTimeDest) const { return (DWORD)SendMessage(DTM_GETSYSTEMTIME, 0, (LPARAM)pTimeDest); }
  // GDT_VALID is 0, so compare the result with it rather than testing for nonzero. On any other
  // result timeDest keeps its old value.
  DWORD GetTime(CTime& timeDest) const {
    SYSTEMTIME st{};
    DWORD r = GetTime(&st);
    if (r == GDT_VALID) timeDest = CTime(st);
    return r;
  }
  // Unlike the CTime overload, failure does alter timeDest: its status becomes null, both when the
  // control holds no value and when the message fails.
  BOOL GetTime(COleDateTime& timeDest) const {
    SYSTEMTIME st{};
    if (GetTime(&st) != GDT_VALID) {
      timeDest.SetStatus(COleDateTime::null);
      return FALSE;
    }
    timeDest = COleDateTime(st);
    return TRUE;
  }
  // A null pointer leaves the control without a value (DTS_SHOWNONE).
  BOOL SetTime(LPSYSTEMTIME pTimeNew = nullptr) {
    return (BOOL)SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, (LPARAM)pTimeNew);
  }
  BOOL SetTime(const CTime* pTimeNew) {
    // The cast picks the raw overload; a bare nullptr would fit the CTime pointer overload equally
    // well.
    if (!pTimeNew) return SetTime((LPSYSTEMTIME) nullptr);
    SYSTEMTIME st{};
    if (!pTimeNew->GetAsSystemTime(st)) return FALSE;
    return SetTime(&st);
  }
  BOOL SetTime(const COleDateTime& timeNew) {
    SYSTEMTIME st{};
    // A null or invalid date is refused and the control keeps its value; clearing it takes a null
    // pointer passed to one of the other overloads.
    if (timeNew.GetStatus() != COleDateTime::valid || !timeNew.GetAsSystemTime(st)) return FALSE;
    return SetTime(&st);
  }
  BOOL SetFormat(LPCTSTR pstrFormat) { return (BOOL)SendMessage(DTM_SETFORMATA, 0, (LPARAM)pstrFormat); }
  DWORD GetRange(CTime* pMinTime, CTime* pMaxTime) const {
    SYSTEMTIME st[2] = {};
    DWORD r = (DWORD)SendMessage(DTM_GETRANGE, 0, (LPARAM)st);
    // A limit whose bit is missing from the reply comes back as a default CTime, so its array slot
    // is never converted.
    if (pMinTime) *pMinTime = (r & GDTR_MIN) ? CTime(st[0]) : CTime();
    if (pMaxTime) *pMaxTime = (r & GDTR_MAX) ? CTime(st[1]) : CTime();
    return r;
  }
  BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange) {
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    // A limit that is null or fails to convert stays unflagged. With only a maximum given, flags
    // is GDTR_MAX and the zeroed st[0] does not count as a date.
    if (pMinRange && pMinRange->GetAsSystemTime(st[0])) flags |= GDTR_MIN;
    if (pMaxRange && pMaxRange->GetAsSystemTime(st[1])) flags |= GDTR_MAX;
    return (BOOL)SendMessage(DTM_SETRANGE, flags, (LPARAM)st);
  }
  // The drop-down calendar exists only while it is open, so fetch it at each use instead of
  // keeping the pointer.
  CWnd* GetMonthCalCtrl() const { return CWnd::FromHandle((HWND)SendMessage(DTM_GETMONTHCAL)); }
  COLORREF SetMonthCalColor(int iColor, COLORREF ref) { return (COLORREF)SendMessage(DTM_SETMCCOLOR, (WPARAM)iColor, (LPARAM)ref); }
  COLORREF GetMonthCalColor(int iColor) const { return (COLORREF)SendMessage(DTM_GETMCCOLOR, (WPARAM)iColor); }
  void SetMonthCalFont(HFONT hFont, BOOL bRedraw = TRUE) { SendMessage(DTM_SETMCFONT, (WPARAM)hFont, bRedraw); }
  CFont* GetMonthCalFont() const { return CFont::FromHandle((HFONT)SendMessage(DTM_GETMCFONT)); }
};

class CMonthCalCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(MONTHCAL_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
  }
  BOOL GetCurSel(LPSYSTEMTIME pDateTime) const { return (BOOL)SendMessage(MCM_GETCURSEL, 0, (LPARAM)pDateTime); }
  // A calendar created with MCS_MULTISELECT refuses this message; the result is then FALSE and
  // refDateTime is unchanged.
  BOOL GetCurSel(CTime& refDateTime) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    refDateTime = CTime(st);
    return TRUE;
  }
  BOOL GetCurSel(COleDateTime& refDateTime) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    refDateTime = COleDateTime(st);
    return TRUE;
  }
  BOOL SetCurSel(const SYSTEMTIME* pDateTime) { return (BOOL)SendMessage(MCM_SETCURSEL, 0, (LPARAM)pDateTime); }
  BOOL SetCurSel(const CTime& refDateTime) {
    SYSTEMTIME st{};
    // A date that fails to convert stops at the &&, so no message is sent and the selection stays.
    return refDateTime.GetAsSystemTime(st) && SetCurSel(&st);
  }
  BOOL SetCurSel(const COleDateTime& refDateTime) {
    SYSTEMTIME st{};
    return refDateTime.GetAsSystemTime(st) && SetCurSel(&st);
  }
  BOOL GetToday(LPSYSTEMTIME pDateTime) const { return (BOOL)SendMessage(MCM_GETTODAY, 0, (LPARAM)pDateTime); }
  BOOL GetToday(CTime& refTime) const {
    SYSTEMTIME st{};
    if (!GetToday(&st)) return FALSE;
    refTime = CTime(st);
    return TRUE;
  }
  void SetToday(const SYSTEMTIME* pDateTime) { SendMessage(MCM_SETTODAY, 0, (LPARAM)pDateTime); }
  void SetToday(const CTime* pDateTime) {
    SYSTEMTIME st{};
    // Null and unconvertible dates both end in the null message, which hands the choice of today
    // back to the control.
    if (pDateTime && pDateTime->GetAsSystemTime(st)) SetToday(&st);
    else SetToday((const SYSTEMTIME*)nullptr);
  }
  DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    SYSTEMTIME st[2] = {};
    DWORD r = (DWORD)SendMessage(MCM_GETRANGE, 0, (LPARAM)st);
    // Both slots are copied whatever the reply says, so the caller must test GDTR_MIN and GDTR_MAX
    // in the result before using either.
    if (pMinRange) *pMinRange = st[0];
    if (pMaxRange) *pMaxRange = st[1];
    return r;
  }
  DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const {
    SYSTEMTIME st[2] = {};
    DWORD r = GetRange(&st[0], &st[1]);
    if (pMinRange) *pMinRange = (r & GDTR_MIN) ? CTime(st[0]) : CTime();
    if (pMaxRange) *pMaxRange = (r & GDTR_MAX) ? CTime(st[1]) : CTime();
    return r;
  }
  BOOL SetRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange) {
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    // The comma keeps the copy and its flag under the one if, so a limit is never flagged without
    // its date.
    if (pMinRange) st[0] = *pMinRange, flags |= GDTR_MIN;
    if (pMaxRange) st[1] = *pMaxRange, flags |= GDTR_MAX;
    return (BOOL)SendMessage(MCM_SETRANGE, flags, (LPARAM)st);
  }
  BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange) {
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    if (pMinRange && pMinRange->GetAsSystemTime(st[0])) flags |= GDTR_MIN;
    if (pMaxRange && pMaxRange->GetAsSystemTime(st[1])) flags |= GDTR_MAX;
    return (BOOL)SendMessage(MCM_SETRANGE, flags, (LPARAM)st);
  }
  DWORD HitTest(PMCHITTESTINFO pMCHitTest) { return (DWORD)SendMessage(MCM_HITTEST, 0, (LPARAM)pMCHitTest); }
  int GetFirstDayOfWeek(BOOL* pbLocal = nullptr) const {
    DWORD r = (DWORD)SendMessage(MCM_GETFIRSTDAYOFWEEK);
    // One reply carries two values: 0x00010006 gives day 6 (Sunday, counting from Monday as 0) and
    // a flag of 1.
    if (pbLocal) *pbLocal = HIWORD(r);
    return (int)LOWORD(r);
  }
  BOOL SetFirstDayOfWeek(int iDay, int* lpnOld = nullptr) {
    DWORD r = (DWORD)SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, (LPARAM)iDay);
    if (lpnOld) *lpnOld = (int)LOWORD(r);
    // This is the flag belonging to the previous first day, not a success code; FALSE does not
    // mean the change failed.
    return (BOOL)HIWORD(r);
  }
  int GetMonthDelta() const { return (int)SendMessage(MCM_GETMONTHDELTA); }
  int SetMonthDelta(int iDelta) { return (int)SendMessage(MCM_SETMONTHDELTA, (WPARAM)iDelta); }
  BOOL GetMinReqRect(RECT* pRect) const { return (BOOL)SendMessage(MCM_GETMINREQRECT, 0, (LPARAM)pRect); }
  COLORREF SetColor(int nRegion, COLORREF ref) { return (COLORREF)SendMessage(MCM_SETCOLOR, (WPARAM)nRegion, (LPARAM)ref); }
  COLORREF GetColor(int nRegion) const { return (COLORREF)SendMessage(MCM_GETCOLOR, (WPARAM)nRegion); }
};

class CIPAddressCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_IPADDRESSA, nullptr, dwStyle, rect, pParentWnd, nID);
  }
  BOOL IsBlank() const { return (BOOL)SendMessage(IPM_ISBLANK); }
  void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
  // Both return how many of the four fields are not blank.
  int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const {
    // Starts at zero so that the four bytes are defined even if the control writes nothing.
    DWORD a = 0;
    int n = GetAddress(a);
    // The first field is the highest byte: 0x01020304 splits into 1, 2, 3 and 4. The four-byte
    // SetAddress packs in the same order.
    nField0 = (BYTE)FIRST_IPADDRESS(a);
    nField1 = (BYTE)SECOND_IPADDRESS(a);
    nField2 = (BYTE)THIRD_IPADDRESS(a);
    nField3 = (BYTE)FOURTH_IPADDRESS(a);
    return n;
  }
  int GetAddress(DWORD& dwAddress) const { return (int)SendMessage(IPM_GETADDRESS, 0, (LPARAM)&dwAddress); }
  void SetAddress(DWORD dwAddress) { SendMessage(IPM_SETADDRESS, 0, (LPARAM)dwAddress); }
  void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3) {
    SetAddress((DWORD)MAKEIPADDRESS(nField0, nField1, nField2, nField3));
  }
  void SetFieldFocus(WORD nField) { SendMessage(IPM_SETFOCUS, (WPARAM)nField); }
  void SetFieldRange(int nField, BYTE nLower, BYTE nUpper) {
    // Both limits share one value, the lower in the low byte: 10 and 200 pack to 0xC80A. Fields
    // count from 0 to 3.
    SendMessage(IPM_SETRANGE, (WPARAM)nField, MAKEIPRANGE(nLower, nUpper));
  }
};
