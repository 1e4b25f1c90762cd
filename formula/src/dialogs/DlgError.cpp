/*
 * Shows the formula engine's compile results as rows and selects the place of the first error in
 * the formula's edit control. The dialog registers its window with CExpression, results arrive as
 * kErrorLine messages, and AddLine turns each into a row. Clear has to run before a new compile,
 * because only a row added to an empty list moves the selection.
 */
#include "dialogs/DlgError.h"

#include <evalcore/expression.h>

#include "dialogs/dialogs_res.h"

namespace {
constexpr UINT kErrorLine = WM_USER + 101;  // 1125
}

BEGIN_MESSAGE_MAP(CDlgError, CZetBaseDialog)
  ON_MESSAGE(kErrorLine, &CDlgError::OnErrorLine)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgError::CDlgError(CWnd* parent, CEdit* formulaText) : CZetBaseDialog(IDD_COMPILE_ERRORS, parent), m_pText(formulaText) {
  if (Create(IDD_COMPILE_ERRORS, parent)) CExpression::SetCurWnd(GetSafeHwnd());
}

CDlgError::~CDlgError() {
  // Unregisters only while this window is still the current one, so another window registered
  // since is left in place. It must come before DestroyWindow, after which the handle to compare
  // is gone.
  if (CExpression::GetCurWnd() == GetSafeHwnd()) CExpression::SetCurWnd(nullptr);
  if (GetSafeHwnd()) DestroyWindow();
}

void CDlgError::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ERROR_LIST, m_wndList);
}

BOOL CDlgError::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (m_images.Create(IDB_ERROR_IMAGES, 16, 0, RGB(0, 128, 128))) m_wndList.SetImageList(&m_images, LVSIL_SMALL);
  // The single column is far wider than the dialog, so long messages are not shortened with dots;
  // the horizontal bar is hidden below.
  m_wndList.InsertColumn(0, "", LVCFMT_CENTER, 10000);
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  ::ShowScrollBar(m_wndList.GetSafeHwnd(), SB_HORZ, FALSE);
  ::ShowScrollBar(m_wndList.GetSafeHwnd(), SB_VERT, TRUE);
  return TRUE;
}

void CDlgError::AddLine(const nodErrorInfo* error) {
  const int index = m_wndList.GetItemCount();
  // A null record means the formula passed. It gets image 1, errors get image 0.
  if (!error) {
    m_wndList.InsertItem(index, "公式编译（测试）通过!", 1);
    return;
  }
  const CString message = jwRelaceReturnKey(error->GetError(), "\r\n", "");
  CString text;
  text.Format("错误号:%i;错误信息:%s (%s)错误行列:%i-%i", error->m_nError, (LPCTSTR)message,
              (LPCTSTR)jwGetErrorInfoByErrorNum(error->m_nError), error->m_nBegin, error->m_nEnd);
  m_wndList.InsertItem(index, text, 0);
  // Later errors only add rows, so the selection stays on the first one. An error with a negative
  // position selects nothing.
  if (index == 0 && error->m_nBegin >= 0 && error->m_nEnd >= 0 && m_pText && m_pText->GetSafeHwnd()) {
    int begin = error->m_nBegin, end = error->m_nEnd;
    // The engine counts bytes; a rich edit counts characters (a double-byte character and a
    // line break are one each).
    char cls[32] = {0};
    ::GetClassNameA(m_pText->GetSafeHwnd(), cls, sizeof cls);
    // The prefix covers the class names of the various rich edit versions; other edit controls
    // take the byte offsets as they are.
    if (CString(cls).Left(8).CompareNoCase("RichEdit") == 0) {
      CString text;
      m_pText->GetWindowText(text);
      // Counts the characters that start before a byte offset. For "中\r\nab" the offset 5 gives 3:
      // the double-byte character, the line break and "a". An offset past the text stops at its
      // end.
      auto toChar = [&](int bytes) {
        int chars = 0;
        for (int i = 0; i < bytes && i < text.GetLength(); ++chars) {
          if (text[i] == '\r' && i + 1 < text.GetLength() && text[i + 1] == '\n') i += 2;
          else i += IsChinese(text, i) ? 2 : 1;
        }
        return chars;
      };
      begin = toChar(begin);
      end = toChar(end);
    }
    m_pText->SetSel(begin, end);
  }
}

void CDlgError::Clear() { m_wndList.DeleteAllItems(); }

LRESULT CDlgError::OnErrorLine(WPARAM, LPARAM lParam) {
  // The record is read before the message returns, so the sender need not keep it longer.
  AddLine(reinterpret_cast<const nodErrorInfo*>(lParam));
  return 0;
}

void CDlgError::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  if (m_wndList.GetSafeHwnd()) m_wndList.MoveWindow(0, 0, cx, cy);
}
