// The tip of the day: where the tips file was left, the next line, the dialog's look.
#include "dialogs/tips/ZetDayTip.h"

#include <KqFilePath.h>
#include <PublicData.h>
#include <sys/stat.h>

#include <ctime>

#include "Log.h"
#include "dialogs/tips/tips_res.h"
#include "frame/host/ShellWindowHooks.h"

namespace {
// Shows one line of tips.txt at a time in a modal dialog and keeps the byte position of the
// following line in the profile, so that the next run goes on from there. The constructor does the
// first read before a window exists: it fills the string members, and DoDataExchange later carries
// them to the controls. The next button repeats the read and pushes the members out again. A null
// m_pFile is the mark for a tips file that could not be opened. The dialog is reached through
// ShowTipOfTheDay or through the shell's dialog table, whose slot is filled at load time.
const char kDefaultHeading[] = "您是否知道...";

CString Profile() { return CKqFilePath::GetPath(4) + "Orchidra.ini"; }
int ReadTipInt(const char* key, int value) { return (int)::GetPrivateProfileIntA("Tip", key, value, Profile()); }
void WriteTipInt(const char* key, long long value) {
  CString text;
  text.Format("%lld", value);
  ::WritePrivateProfileStringA("Tip", key, text, Profile());
}

// The file's modification time as ctime writes it, the line end taken off.
CString FileTimeText(const CString& path) {
  struct stat st {};
  if (stat(path, &st) != 0) return CString();
  const time_t t = st.st_mtime;
  CString text(std::ctime(&t));
  // ctime ends its text with a line feed. Left in, the stamp could never equal the single line
  // read back from the profile, and the tips would restart at every run.
  text.TrimRight();
  return text;
}
}  // namespace

IMPLEMENT_DYNAMIC(CZetDayTip, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CZetDayTip, CZetBaseDialog)
ON_BN_CLICKED(IDC_TIP_NEXT, &CZetDayTip::OnNextTip)
ON_BN_CLICKED(IDC_TIP_MORE, &CZetDayTip::OnMore)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CZetDayTip::CZetDayTip(CWnd* pParent) : CZetBaseDialog(IDD_DAY_TIP, pParent) {
  // The stored flag is the reverse of the check box: 0 or a missing key means ticked. OnOK writes
  // it the same way round.
  m_bStartup = ReadTipInt("StartUp", 0) == 0;
  long long position = ReadTipInt("FilePos", 0);
  m_nMore = 0;
  const CString path = CKqFilePath::GetPath(4) + "tips.txt";
  // The file moves into m_pFile only once it is open, so the other methods can take a null pointer
  // as "no tips".
  auto file = std::make_unique<CStdioFile>();
  if (!file->Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
    m_strHeading = "Oops!";
    m_strTip = "文件不存在！";
    return;
  }
  m_pFile = std::move(file);
  const CString stamp = FileTimeText(path);
  char stored[64] = {};
  ::GetPrivateProfileStringA("Tip", "TimeStamp", "", stored, sizeof stored, Profile());
  // An offset kept from another version of the tips could land in the middle of a line, so a
  // changed stamp sends the reading back to the top.
  if (stamp != stored) {
    position = 0;
    ::WritePrivateProfileStringA("Tip", "TimeStamp", stamp, Profile());
  }
  // A position equal to the length is allowed: with 900 bytes, 900 stays and GetNextTipString
  // wraps, while 901 becomes 0.
  if (position < 0 || (ULONGLONG)position > m_pFile->GetLength()) position = 0;
  m_pFile->Seek(position, CFile::begin);
  GetNextTipString();
}

CZetDayTip::~CZetDayTip() { delete m_pHeadingFont; }

void CZetDayTip::SplitTipLine(const CString& line, CString& text, CString& heading, CString& footer) {
  const int tab = line.Find('\t');
  if (tab < 0) {
    text = line;
    return;
  }
  text = line.Left(tab);
  const CString rest = line.Mid(tab + 1);
  const int second = rest.Find('\t');
  if (second < 0) {
    heading = rest;
    return;
  }
  // With two tabs in a row the heading is left as the caller set it: "a\t\tb" gives text "a" and
  // footer "b".
  if (second > 0) heading = rest.Left(second);
  footer = rest.Mid(second + 1);
  footer.Trim(" \t");
}

void CZetDayTip::GetNextTipString() {
  // Without the length test an empty file would keep the loop below turning for ever, as each read
  // after the rewind fails again.
  if (!m_pFile || m_pFile->GetLength() == 0) return;
  CString line;
  while (!m_pFile->ReadString(line)) {
    // The end of the file: the tips start again from the first.
    if (m_pFile->Seek(0, CFile::begin) != 0)
      ::MessageBoxA(GetSafeHwnd(), "读取每日一贴文件时发生错误！", "错误", MB_ICONWARNING);
  }
  m_strLine = line;
  WriteTipInt("FilePos", (long long)m_pFile->GetPosition());
  // Defaults go in before the split, because SplitTipLine leaves alone what the line lacks;
  // otherwise the last tip's heading and footer would stay.
  m_strHeading = kDefaultHeading;
  m_strFooter.Empty();
  m_nMore = 0;
  SplitTipLine(line, m_strTip, m_strHeading, m_strFooter);
}

void CZetDayTip::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_TIP_STARTUP, m_bStartup);
  DDX_Text(pDX, IDC_TIP_TEXT, m_strTip);
  DDX_Text(pDX, IDC_TIP_FOOTER, m_strFooter);
  DDX_Text(pDX, IDC_TIP_HEADING, m_strHeading);
}

BOOL CZetDayTip::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (!m_pFile)
    if (CWnd* next = GetDlgItem(IDC_TIP_NEXT)) next->EnableWindow(FALSE);
  if (CWnd* more = GetDlgItem(IDC_TIP_MORE)) more->EnableWindow(m_nMore != 0);
  char face[] = "宋体";
  m_pHeadingFont = CPublicData::CreateFontA(face, 12, 1);
  if (CWnd* heading = GetDlgItem(IDC_TIP_HEADING); heading && m_pHeadingFont) heading->SetFont(m_pHeadingFont);
  m_white.CreateSolidBrush(RGB(255, 255, 255));
  return TRUE;
}

void CZetDayTip::OnNextTip() {
  // The controls are read first because UpdateData(FALSE) below writes back the check box too, and
  // a tick not yet saved would be lost.
  UpdateData(TRUE);
  GetNextTipString();
  if (CWnd* more = GetDlgItem(IDC_TIP_MORE)) more->EnableWindow(m_nMore != 0);
  UpdateData(FALSE);
}

// The help viewer takes no topic numbers here: the request is written to the log.
void CZetDayTip::OnMore() { Log::info("tip help asked for context %d", m_nMore); }

void CZetDayTip::OnOK() {
  UpdateData(TRUE);
  WriteTipInt("StartUp", m_bStartup ? 0 : 1);
  CZetBaseDialog::OnOK();
}

void CZetDayTip::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  if (CWnd* frame = GetDlgItem(IDC_TIP_FRAME)) {
    frame->GetWindowRect(&rc);
    ScreenToClient(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
  }
  if (CWnd* picture = GetDlgItem(IDC_TIP_PICTURE)) {
    picture->GetWindowRect(&rc);
    ScreenToClient(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNSHADOW));
    CBitmap bulb;
    // Attach fails on a null handle, so without the bitmap just the shaded area is drawn.
    if (bulb.Attach(::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDB_DAY_TIP)))) {
      BITMAP bm{};
      bulb.GetBitmap(&bm);
      CDC mem;
      mem.CreateCompatibleDC(&dc);
      CBitmap* old = mem.SelectObject(&bulb);
      dc.BitBlt(rc.left + (rc.Width() - bm.bmWidth) / 2, rc.top + 8, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
      // A bitmap still selected into a device context cannot be deleted, so the old one goes back
      // before bulb's destructor runs.
      mem.SelectObject(old);
    }
  }
}

HBRUSH CZetDayTip::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
  if (nCtlColor == CTLCOLOR_STATIC && (id == IDC_TIP_TEXT || id == IDC_TIP_FOOTER || id == IDC_TIP_HEADING)) {
    // The background colour covers the cells behind the letters and the returned brush the rest of
    // the control; both must be white.
    pDC->SetBkColor(RGB(255, 255, 255));
    return (HBRUSH)m_white.GetSafeHandle();
  }
  // The frame and the picture area are painted by the dialog itself.
  if (nCtlColor == CTLCOLOR_STATIC && (id == IDC_TIP_FRAME || id == IDC_TIP_PICTURE)) {
    pDC->SetBkMode(TRANSPARENT);
    // The null brush keeps these controls from erasing what OnPaint has filled.
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
  }
  return CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void ShowTipOfTheDay(CWnd* pParent) {
  CZetDayTip tip(pParent);
  tip.DoModal();
}

namespace {
// The page frame's 30013 opens the tip through the router's dialog slot.
int RunDayTip(const kr::quote::ShellDialogArgs& args) {
  CZetDayTip tip(args.owner);
  return (int)tip.DoModal();
}

// The lambda runs during static initialisation; the constant merely gives it a place to run from.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::DayTip] = &RunDayTip;
  return true;
}();
}  // namespace
