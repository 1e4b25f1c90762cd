// The user-block wizard.
#include "dialogs/blocks/PMOBlockWIZDlg.h"

#include <KqBlock.h>
#include <PublicData.h>

#include <set>
#include <string>

#include "dialogs/blocks/BlockDialogSupport.h"

using namespace kr::quote::blocks;

namespace {
// Runs two child dialogs as the pages of a wizard and writes the chosen members as a block at the
// end. The first page supplies the block's name and category, the second is loaded from that name
// when the user goes forward, and OnOK takes the fields and keys back from both. m_strBlock
// remembers which block the second page was last loaded for, so going back and forth does not
// discard edits.
constexpr char kAllBlocks[] = "全部板块";
}

BEGIN_MESSAGE_MAP(PMOBlockWIZDlg, CZetBaseDialog)
  ON_BN_CLICKED(kBack, &PMOBlockWIZDlg::OnBack)
  ON_BN_CLICKED(kNext, &PMOBlockWIZDlg::OnNext)
END_MESSAGE_MAP()

PMOBlockWIZDlg::PMOBlockWIZDlg(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

// Pages are sized to the client area less a margin at the left, top and right, with four margins
// left at the bottom. At a margin of 10 and a client height of 400 a page covers 10 to 360. The
// first page added is shown, later ones start hidden.
void PMOBlockWIZDlg::AddPage(const char* title, CWnd* page) {
  CRect client;
  GetClientRect(&client);
  page->MoveWindow(m_nMargin, m_nMargin, client.Width() - 2 * m_nMargin, client.Height() - 5 * m_nMargin);
  page->ShowWindow(m_ayPages.empty() ? SW_SHOW : SW_HIDE);
  m_ayPages.push_back(PageRecord{title, page});
  m_nLastPage = (int)m_ayPages.size() - 1;
}

// The category and block are handed to the first page before its list is filled. The wizard's own
// copies are then emptied, so the first OnNext sees a different name and loads the second page
// even for the block passed in.
BOOL PMOBlockWIZDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_ayPages.clear();
  m_pageBlock.Create(PMOBlockPPageBlock::kTemplate, this);
  m_pageBlock.m_strCategory = m_strCategory;
  m_pageBlock.m_strBlock = m_strBlock;
  m_pageBlock.FillCategoryList();
  m_strCategory.Empty();
  m_strBlock.Empty();
  AddPage("选择板块", &m_pageBlock);
  m_pageT.Create(PMOBlockPPageT::kTemplate, this);
  AddPage("选择股票", &m_pageT);
  ShowPage(0);
  UpdateButtons();
  return TRUE;
}

// An index out of range changes nothing. The old page is hidden before the new one is shown, which
// also works when both are the same page, as in the first call.
void PMOBlockWIZDlg::ShowPage(int index) {
  if (index < 0 || index >= (int)m_ayPages.size()) return;
  if (m_nCurPage >= 0 && m_nCurPage < (int)m_ayPages.size()) m_ayPages[m_nCurPage].m_pPage->ShowWindow(SW_HIDE);
  m_nCurPage = index;
  m_ayPages[index].m_pPage->ShowWindow(SW_SHOW);
  SetWindowText(m_ayPages[index].m_strTitle);
}

// Must follow each change of page, since ShowPage leaves the buttons alone. With two pages, the
// first allows Next and the second allows Back and OK.
void PMOBlockWIZDlg::UpdateButtons() {
  GetDlgItem(kBack)->EnableWindow(m_nCurPage > 0);
  GetDlgItem(kNext)->EnableWindow(m_nCurPage != m_nLastPage);
  GetDlgItem(IDOK)->EnableWindow(m_nCurPage == m_nLastPage);
}

void PMOBlockWIZDlg::OnBack() {
  ShowPage(m_nCurPage - 1);
  UpdateButtons();
}

void PMOBlockWIZDlg::OnNext() {
  m_pageBlock.ReadFields();
  const CString name = m_pageBlock.m_strBlock;
  if (name.IsEmpty()) {
    ::MessageBoxA(m_hWnd, "请输入或选择维护的板块", nullptr, MB_OK);
    return;
  }
  if (!IsSafeName(name)) {
    Box(this, "板块名称含有非法字符，输入将被自动取消!", "提示", MB_ICONWARNING);
    return;
  }
  // Compared before m_strBlock is overwritten. With an unchanged name the member list is kept as
  // the user left it; another name replaces it.
  if (name != m_strBlock) m_pageT.LoadBlock(name);
  m_strBlock = name;
  ShowPage(m_nCurPage + 1);
  UpdateButtons();
}

// Without members or without a name the dialog closes with IDOK and writes nothing, so IDOK alone
// does not tell the caller that a block was saved.
void PMOBlockWIZDlg::OnOK() {
  m_pageBlock.ReadFields();
  m_strBlock = m_pageBlock.m_strBlock;
  m_strCategory = m_pageBlock.m_strCategory;
  std::vector<CodeInfo> keys = m_pageT.ChosenKeys();
  if (keys.empty() || m_strBlock.IsEmpty()) {
    EndDialog(IDOK);
    return;
  }
  if (!IsSafeName(m_strBlock)) {
    Box(this, "板块名称含有非法字符，输入将被自动取消!", "提示", MB_ICONWARNING);
    return;
  }
  const bool user = m_strCategory.CompareNoCase(kUserSection) == 0 || m_strCategory.CompareNoCase(kAllBlocks) == 0;
  if (m_pageBlock.m_bNewBlock)
    GetZetPublicData()->AddDelToBlock(m_strBlock, 5, nullptr, m_strCategory, user ? 0 : 1);
  // The rows' own keys, duplicates once, in one write: a member whose code the tables do
  // not know keeps its key, and the block is never seen empty between two writes.
  std::vector<CodeInfo> unique;
  // Keys are compared by their raw bytes. The set only tests for repeats; the vector keeps the
  // first of each in list order, so A, B, A is written as A, B.
  std::set<std::string> seen;
  for (const CodeInfo& k : keys)
    if (seen.insert(std::string(reinterpret_cast<const char*>(&k), sizeof k)).second) unique.push_back(k);
  kr::sysbench::WriteBlockMembers(m_strBlock, unique);
  // Comes after the members are written, so whoever reacts by reading the block finds them there.
  if (m_pageBlock.m_bNewBlock) AnnounceBlockChange();
  EndDialog(IDOK);
}
