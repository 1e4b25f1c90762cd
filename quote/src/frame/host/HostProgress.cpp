// A least progress window for the host requests and data jobs: a caption, the text, a bar
// and a close box. Closing it is the user's Cancel: kind 3 and 6 stop the engine's runs,
// kind 4 clears the job-running flag.
#include "frame/host/HostProgress.h"

#include <evalcore/FormulaCalc.h>

#include <atomic>

namespace {

class HostProgressWnd : public CWnd {
 public:
  HostProgressWnd(CWnd** slot, int kind) : m_nKind(kind), m_ppSlot(slot) {}
  CString m_strText;
  float m_fPos = 0.0f;
  int m_nKind;
  int m_bNoConfirm = 0;

 protected:
  void PostNcDestroy() override {
    if (m_ppSlot && *m_ppSlot == this) *m_ppSlot = nullptr;
    delete this;
  }
  afx_msg void OnPaint();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  CWnd** m_ppSlot;
};

BEGIN_MESSAGE_MAP(HostProgressWnd, CWnd)
ON_WM_PAINT()
ON_WM_CLOSE()
ON_COMMAND(IDCANCEL, &HostProgressWnd::OnClose)
END_MESSAGE_MAP()

void HostProgressWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  CRect text(rc.left + 8, rc.top + 8, rc.right - 8, rc.bottom - 36);
  dc.DrawText(m_strText, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  CRect bar(rc.left + 8, rc.bottom - 28, rc.right - 8, rc.bottom - 12);
  dc.Draw3dRect(&bar, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  bar.DeflateRect(1, 1);
  const float f = m_fPos < 0 ? 0.0f : (m_fPos > 1 ? 1.0f : m_fPos);
  bar.right = bar.left + (int)(bar.Width() * f);
  dc.FillSolidRect(&bar, ::GetSysColor(COLOR_HIGHLIGHT));
}

// What the close does is taken before the window goes, and nothing of it is used after.
void HostProgressWnd::OnClose() {
  const int kind = m_nKind;
  DestroyWindow();
  if (kind == 3 || kind == 6) CFormulaCalc::Stop();
  if (kind == 4) kr::quote::host::WriteJobFlag(0);
}

HostProgressWnd* As(CWnd* dlg) { return dynamic_cast<HostProgressWnd*>(dlg); }

}  // namespace

namespace kr::quote::host {

CWnd* LiveProgress(CWnd* slot) { return slot && ::IsWindow(slot->GetSafeHwnd()) ? slot : nullptr; }

CWnd* EnsureProgress(CWnd*& slot, CWnd* owner, int kind) {
  if (slot && !::IsWindow(slot->GetSafeHwnd())) {
    delete slot;
    slot = nullptr;
  }
  if (slot) return slot;
  auto* dlg = new HostProgressWnd(&slot, kind);
  LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  HWND ownerHandle = owner ? owner->GetSafeHwnd() : nullptr;
  if (!dlg->CreateEx(0, cls, "请等待...", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, CRect(0, 0, 360, 110),
                     ownerHandle ? CWnd::FromHandle(ownerHandle) : nullptr, 0)) {
    delete dlg;
    return nullptr;
  }
  slot = dlg;
  return dlg;
}

void SetProgressText(CWnd* dlg, const CString& text) {
  if (auto* p = As(dlg)) {
    p->m_strText = text;
    if (p->m_hWnd) p->Invalidate(FALSE);
  }
}

void SetProgressPos(CWnd* dlg, float fraction) {
  if (auto* p = As(dlg)) {
    p->m_fPos = fraction;
    if (p->m_hWnd) p->Invalidate(FALSE);
  }
}

void SetProgressKind(CWnd* dlg, int kind) {
  if (auto* p = As(dlg)) p->m_nKind = kind;
}

void ShowProgress(CWnd* dlg) {
  if (LiveProgress(dlg)) dlg->ShowWindow(SW_SHOW);
}

void CenterProgress(CWnd* dlg, CWnd* over) {
  if (LiveProgress(dlg)) dlg->CenterWindow(over);
}

void SetProgressNoConfirm(CWnd* dlg) {
  if (auto* p = As(dlg)) p->m_bNoConfirm = 1;
}

void DeleteProgress(CWnd*& slot) {
  if (!slot) return;
  if (::IsWindow(slot->GetSafeHwnd())) {
    slot->DestroyWindow();
    return;
  }
  delete slot;
  slot = nullptr;
}

CString ProgressText(CWnd* dlg) { return As(dlg) ? As(dlg)->m_strText : CString(); }
float ProgressPos(CWnd* dlg) { return As(dlg) ? As(dlg)->m_fPos : 0.0f; }
int ProgressKind(CWnd* dlg) { return As(dlg) ? As(dlg)->m_nKind : 0; }
bool ProgressShown(CWnd* dlg) { return LiveProgress(dlg) && dlg->IsWindowVisible(); }

// The flag is written by the job's own thread and by this one: every access is atomic.
int& JobRunningFlag() {
  alignas(std::atomic_ref<int>::required_alignment) static int flag = 0;
  return flag;
}
int ReadJobFlag() { return std::atomic_ref<int>(JobRunningFlag()).load(); }
void WriteJobFlag(int value) { std::atomic_ref<int>(JobRunningFlag()).store(value); }

}  // namespace kr::quote::host
