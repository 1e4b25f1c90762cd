// CZetCtrlManager: a dialog's plain push buttons become shaded buttons while it lives, and
// Zet_DDX_Control, which binds a shaded button the same way.
#include <cstring>

#include "ZetBaseDialog.h"
#include "ZetShadeButton.h"

namespace {
// Puts a shaded look on a dialog's plain push buttons and takes it off again. Install walks the
// direct children and AddControl subclasses each button it accepts; the map from window handle to
// button object owns those objects until RemoveControl or the destructor detaches and deletes
// them. Zet_DDX_Control binds a control object that the caller owns, outside the map.
constexpr int kClassChars = 64;
constexpr DWORD kFlat = 0x8000;  // BS_FLAT: flat buttons keep their own look

bool IsChild(HWND h) { return (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) != 0; }

CString ClassOf(HWND h) {
  char cls[kClassChars + 1] = "";
  ::GetClassNameA(h, cls, kClassChars);
  return cls;
}
}  // namespace

CZetCtrlManager::CZetCtrlManager() : m_mapControls(10) {}

CZetCtrlManager::~CZetCtrlManager() {
  // Buttons still held when the manager goes: their windows are gone with the dialog.
  POSITION pos = m_mapControls.GetStartPosition();
  while (pos) {
    void* key;
    void* value;
    m_mapControls.GetNextAssoc(pos, key, value);
    auto* button = static_cast<CZetShadeButton*>(value);
    if (::IsWindow(button->m_hWnd)) button->UnsubclassWindow();
    delete button;
  }
  m_mapControls.RemoveAll();
}

void CZetCtrlManager::Install(HWND hDlg) {
  for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!IsChild(h)) continue;
    CString cls = ClassOf(h);
    if (cls != "#32770") AddControl(h, cls);
  }
}

void CZetCtrlManager::Uninstall(HWND hDlg) {
  if (m_mapControls.IsEmpty() || !hDlg) return;
  for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (IsChild(h)) RemoveControl(h);
}

BOOL CZetCtrlManager::AddControl(HWND hWnd, LPCTSTR lpszClass) {
  void* held;
  // A control that already has a permanent CWnd object, or is already in the map, is left alone,
  // so a second Install adds nothing twice.
  if (!hWnd || CWnd::FromHandlePermanent(hWnd) || m_mapControls.Lookup(hWnd, held)) return FALSE;
  CString cls = lpszClass ? CString(lpszClass) : ClassOf(hWnd);
  if (cls.CompareNoCase("Button") != 0) return FALSE;
  DWORD style = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
  // The low four bits name the button kind: a default push button gives 1 and passes, an automatic
  // check box gives 3 and is refused.
  DWORD type = style & 0x0F;
  if ((type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != 8) || (style & kFlat)) return FALSE;
  auto* button = new CZetShadeButton;
  if (!button->SubclassWindow(hWnd)) {
    delete button;
    return FALSE;
  }
  m_mapControls.SetAt(hWnd, button);
  return TRUE;
}

BOOL CZetCtrlManager::RemoveControl(HWND hWnd) {
  void* value;
  if (!m_mapControls.Lookup(hWnd, value)) return FALSE;
  auto* button = static_cast<CZetShadeButton*>(value);
  // The window gets its old procedure back before the object that handles its messages is deleted.
  button->UnsubclassWindow();
  m_mapControls.RemoveKey(hWnd);
  delete button;
  return TRUE;
}

void Zet_DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  BOOL ok;
  // SubclassWindow is not virtual, so the cast decides which version runs.
  if (rControl.IsKindOf(RUNTIME_CLASS(CZetShadeButton)))
    ok = static_cast<CZetShadeButton&>(rControl).SubclassWindow(h);
  else
    ok = rControl.SubclassWindow(h);
  if (!ok) throw new CNotSupportedException;
}
