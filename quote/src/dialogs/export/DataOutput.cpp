// The export file dialog and the views' modal run of it.
#include "dialogs/export/DataOutput.h"

#include <KqTools.h>
#include <ZetFileDialogBase.h>

#include "dialogs/export/export_res.h"

namespace {
// One kind the dialog can offer: its bit in the caller's mask, the tab's title and the extension
// with its dot.
struct Kind {
  int bit;
  const char* tab;
  const char* extension;
};
// The order here is the order of the tabs. A tab's index counts only the kinds offered: with mask
// 5 text is tab 0 and the picture tab 1.
constexpr Kind kKinds[] = {{1, "文本文件", ".txt"}, {2, "Excel文件", ".xls"}, {4, "图形文件", ".bmp"}};

void ReportBadTab(int line) {
  CString text;
  text.Format("Quoteboard DataOutput(%d): 文件输出TAB选择出错", line);
  CKqTools::WriteError(text);
}

// The comparison is exact, which suits the lower-case extensions of kKinds; whatever is not text
// or spreadsheet gets the bitmap filter.
const char* FilterOf(const CString& extension) {
  if (extension == ".txt") return "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||";
  if (extension == ".xls") return "Excel Files(*.xls)|*.xls|All Files(*.*)|*.*||";
  return "Bitmap Files(*.bmp)|*.bmp|All Files(*.*)|*.*||";
}

bool StartsAtRoot(const CString& name) { return !name.IsEmpty() && (name[0] == '/' || name[0] == '\\'); }
}  // namespace

BEGIN_MESSAGE_MAP(CDataOutput, CZetBaseDialog)
  ON_NOTIFY(TCN_SELCHANGE, IDC_OUTPUT_TABS, &CDataOutput::OnTabChange)
  ON_BN_CLICKED(IDC_OUTPUT_BROWSE, &CDataOutput::OnBrowse)
END_MESSAGE_MAP()

CDataOutput::CDataOutput(CWnd* pParent, int nKindMask)
    : CZetBaseDialog(IDD_DATA_OUTPUT, pParent), m_nKindMask(nKindMask) {}

// No separator is added between folder and name, here or in FullName, so the base path has to end
// with one.
CString CDataOutput::DefaultName(const CString& extension) {
  return CKqTools::ZetGetCurrentExeBasePath() + "Kq" + extension;
}

bool CDataOutput::IsAcceptedName(const CString& name) {
  const int dot = name.ReverseFind('.');
  if (dot < 0) return false;
  const CString extension = name.Mid(dot + 1);
  // CompareNoCase gives 0 on a match, so the chain is true only if none of the three fits. Only
  // the part after the last dot counts: "a.b.TXT" passes, "a.txt.bak" does not.
  if (extension.CompareNoCase("txt") && extension.CompareNoCase("xls") && extension.CompareNoCase("bmp")) return false;
  // The file calls take no drives: a name on one would be written somewhere else.
  return name.Find(':') < 0;
}

CString CDataOutput::FullName(const CString& name) {
  return StartsAtRoot(name) ? name : CKqTools::ZetGetCurrentExeBasePath() + name;
}

void CDataOutput::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_OUTPUT_TABS, m_tabs);
}

BOOL CDataOutput::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  for (const Kind& kind : kKinds) {
    if (!(m_nKindMask & kind.bit)) continue;
    m_tabs.InsertItem(m_tabs.GetItemCount(), kind.tab);
    // Added in step with the tab, so m_ayExtensions[i] is the extension of tab i; CurrentExtension
    // relies on that.
    m_ayExtensions.Add(kind.extension);
  }
  // Has to follow the order of kKinds so that the name proposed belongs to tab 0: mask 6 starts
  // with ".xls".
  const char* first = (m_nKindMask & 1) ? ".txt" : (m_nKindMask & 2) ? ".xls" : ".bmp";
  m_strFileName = DefaultName(first);
  SetDlgItemText(IDC_OUTPUT_NAME, m_strFileName);
  return TRUE;
}

bool CDataOutput::CurrentExtension(CString& extension, int line) {
  // GetCurSel gives -1 when no tab is selected, and a mask without a known bit leaves the array
  // empty; both end here. The line argument serves only the error text.
  if (m_nCurTab < 0 || m_nCurTab >= m_ayExtensions.GetSize()) {
    ReportBadTab(line);
    return false;
  }
  extension = m_ayExtensions[m_nCurTab];
  return true;
}

void CDataOutput::OnTabChange(NMHDR*, LRESULT* pResult) {
  m_nCurTab = m_tabs.GetCurSel();
  CString extension;
  if (CurrentExtension(extension, 203)) {
    // Changing the tab replaces whatever name was typed or browsed with the default of the new
    // kind.
    m_strFileName = DefaultName(extension);
    SetDlgItemText(IDC_OUTPUT_NAME, m_strFileName);
  }
  if (pResult) *pResult = 0;
}

void CDataOutput::OnBrowse() {
  CString extension;
  if (!CurrentExtension(extension, 236)) return;
  CZetFileDialogBase dlg(FALSE, extension, "Kq", OFN_HIDEREADONLY, FilterOf(extension), this);
  // Cancelling the browse leaves the name as it was.
  if (dlg.DoModal() != IDOK) return;
  m_strFileName = dlg.GetPathName();
  SetDlgItemText(IDC_OUTPUT_NAME, m_strFileName);
}

void CDataOutput::OnOK() {
  GetDlgItemText(IDC_OUTPUT_NAME, m_strFileName);
  if (m_strFileName.IsEmpty()) {
    MessageBox("请输入文件名", "提示");
    return;
  }
  // A name without a dot is not completed but replaced by the tab's default: "report" on the text
  // tab becomes "Kq.txt" in the program folder.
  if (m_strFileName.Find('.') < 0) {
    CString extension;
    if (!CurrentExtension(extension, 63)) return;
    m_strFileName = DefaultName(extension);
  } else if (!IsAcceptedName(m_strFileName)) {
    MessageBox("请输入合法文件名", "提示");
    return;
  }
  // The default name passes through here too and stays unchanged only because the base path starts
  // at the root.
  m_strFileName = FullName(m_strFileName);
  CZetBaseDialog::OnOK();
}

int RunDataOutputDialog(CWnd* owner, int kindMask, CString& path, int& outKind) {
  CDataOutput dlg(owner, kindMask);
  const int result = (int)dlg.DoModal();
  // On any other result path and outKind keep the caller's values.
  if (result == IDOK) {
    path = dlg.m_strFileName;
    outKind = dlg.m_nCurTab;
  }
  return result;
}
