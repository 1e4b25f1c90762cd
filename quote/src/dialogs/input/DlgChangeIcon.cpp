/*
 * Writes the program's icon to a file, or puts a chosen icon into a copy of the program. The icon
 * path comes from the browse button or is typed; OK copies the program file, has CKqTools change
 * the icon in the copy and shows the result code as text. The running program's file is only read.
 * The shell opens the dialog through a hook filled at static initialisation.
 */
#include "dialogs/input/DlgChangeIcon.h"

#include "KqTools.h"
#include "ZetFileDialogBase.h"
#include "dialogs/input/input_res.h"
#include "frame/host/ShellWindowHooks.h"

BEGIN_MESSAGE_MAP(CDlgChangeIcon, CZetBaseDialog)
  ON_BN_CLICKED(IDC_ICON_BROWSE, &CDlgChangeIcon::OnBrowse)
  ON_BN_CLICKED(IDC_ICON_EXPORT, &CDlgChangeIcon::OnExport)
END_MESSAGE_MAP()

CDlgChangeIcon::CDlgChangeIcon(CWnd* pParent) : CZetBaseDialog(IDD_CHANGE_ICON, pParent) {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  m_strProgram = path;
}

CString CDlgChangeIcon::ExportPath() { return CKqTools::ZetGetCurrentExeBasePath() + "hqicon.ico"; }

// Results -1, -3, -4, -6 and -7 name the copy, and -2, -8 and -9 the icon file. Only 1 is success;
// 0 means bad arguments.
CString CDlgChangeIcon::ResultText(int nResult, const CString& copy, const CString& icon) {
  CString text;
  switch (nResult) {
    case -9: text.Format("更改失败：%s文件不合法(图标数据长度不一至)!", (LPCSTR)icon); break;
    case -8: text.Format("更改失败：%s文件不合法(与要求的组图标分类数不一对)!", (LPCSTR)icon); break;
    case -7: text.Format("更改失败：%s文件不合法(无主图标)!", (LPCSTR)copy); break;
    case -6: text.Format("更改失败：%s文件不合法(无图标)!", (LPCSTR)copy); break;
    case -5: text = "更改失败：内存不足!"; break;
    case -4: text.Format("更改失败：%s文件不合法(无组图标)!", (LPCSTR)copy); break;
    case -3: text.Format("更改失败：%s文件不合法(无资源段)!", (LPCSTR)copy); break;
    case -2: text.Format("更改失败：%s文件不存在或不能打开!", (LPCSTR)icon); break;
    case -1: text.Format("更改失败：%s文件不存在或不能打开!", (LPCSTR)copy); break;
    case 0: text = "更改失败：参数不合法！"; break;
    case 1: text.Format("更改成功，更改后的文件是：%s!", (LPCSTR)copy); break;
    default: text = "未知的返回"; break;
  }
  return text;
}

void CDlgChangeIcon::OnBrowse() {
  CZetFileDialogBase dlg(TRUE, "*.ico", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                         "图标文件(*.ico)|*.ico|全部文件|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  m_strIconFile = dlg.GetPathName();
  SetDlgItemText(IDC_ICON_FILE, m_strIconFile);
}

void CDlgChangeIcon::OnExport() {
  const CString path = ExportPath();
  if (CKqTools::OutputIconToFile(path))
    MessageBox("成功导出图标到文件：" + path + "!", "导出成功", MB_ICONEXCLAMATION);
  else
    MessageBox("导出失败", "失败", MB_ICONSTOP);
}

void CDlgChangeIcon::OnOK() {
  // The field is read again because the path may have been typed rather than browsed for.
  GetDlgItemText(IDC_ICON_FILE, m_strIconFile);
  const CString copy = CKqTools::ZetGetCurrentExeBasePath() + "NewOrchi.exe";
  // TRUE makes CopyFile fail when the target exists, so an earlier NewOrchi.exe is never
  // overwritten and has to be removed first.
  if (!::CopyFileA(m_strProgram, copy, TRUE)) {
    CString text;
    text.Format("不能将文件%s复制到%s", (LPCSTR)m_strProgram, (LPCSTR)copy);
    MessageBox(text, "失败", MB_ICONSTOP);
    return;
  }
  const int result = CKqTools::ChangeMainIconFrome(copy, m_strIconFile);
  // The base OnOK is not called, so the dialog stays open after success and failure alike.
  MessageBox(ResultText(result, copy, m_strIconFile), "更改提示", MB_ICONEXCLAMATION);
}

namespace {
int RunChangeIcon(const kr::quote::ShellDialogArgs& args) {
  CDlgChangeIcon dlg(args.owner);
  return (int)dlg.DoModal();
}

// Evaluated for its side effect: it registers RunChangeIcon before any dialog can be asked for.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::ChangeIcon] = &RunChangeIcon;
  return true;
}();
}  // namespace
