// The about box: texts from [About], the banner centred at the top, a two-colour face.
#include "dialogs/about/DlgAbout.h"

#include <KqFilePath.h>
#include <windows.h>

#include "Log.h"
#include "dialogs/about/about_res.h"

namespace {
// Fills the about box from a bitmap file and UIConfig.ini when it opens, and paints its own
// two-colour background. OnInitDialog loads the banner into m_hBitmap and overwrites a template
// text only where the ini file has a value. OnPaint draws the face, and OnCtlColor lets it show
// through the labels. A click on the address reads the label's text back and passes it on to
// s_pOpenAddress only if IsWebAddress accepts it.
constexpr COLORREF kBand = RGB(119, 16, 23);
constexpr COLORREF kFace = RGB(250, 250, 250);
}  // namespace

void (*CDlgAbout::s_pOpenAddress)(HWND, LPCSTR) = [](HWND owner, LPCSTR address) {
  ::ShellExecuteA(owner, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
};

IMPLEMENT_DYNAMIC(CDlgAbout, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgAbout, CZetBaseDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_STN_CLICKED(IDC_ABOUT_WEBSITE, &CDlgAbout::OnWebSite)
ON_BN_CLICKED(IDC_ABOUT_CLOSE, &CDlgAbout::OnCloseButton)
END_MESSAGE_MAP()

CDlgAbout::CDlgAbout(CWnd* pParent) : CZetBaseDialog(IDD_ABOUT, pParent) {}

// The picture control only displays the bitmap; deleting it is left to the dialog.
CDlgAbout::~CDlgAbout() {
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
}

bool CDlgAbout::IsWebAddress(const CString& text) {
  CString t = text;
  t.Trim();
  t.MakeLower();
  return (t.Left(7) == "http://" && t.GetLength() > 7) || (t.Left(8) == "https://" && t.GetLength() > 8);
}

BOOL CDlgAbout::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_hBitmap = (HBITMAP)::LoadImageA(nullptr, CKqFilePath::GetPath(24) + "version.bmp", IMAGE_BITMAP, 0, 0,
                                    LR_LOADFROMFILE);
  if (CWnd* picture = GetDlgItem(IDC_ABOUT_PICTURE)) {
    BITMAP bm{};
    // Without a loaded bitmap the picture control stays as the template has it.
    if (m_hBitmap && ::GetObjectA(m_hBitmap, sizeof bm, &bm)) {
      picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_hBitmap);
      CRect client;
      GetClientRect(&client);
      // Placed at the top, 10 pixels left of centre: a 300 wide banner in a 400 wide client area
      // starts at x = 40.
      picture->SetWindowPos(nullptr, (client.Width() - bm.bmWidth) / 2 - 10, 0, bm.bmWidth, bm.bmHeight,
                            SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  const CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  auto read = [&](const char* key) {
    // A value longer than 511 characters is cut.
    char buf[512] = {};
    ::GetPrivateProfileStringA("About", key, "", buf, sizeof buf, ui);
    return CString(buf);
  };
  if (CString title = read("Title"); !title.IsEmpty()) SetWindowText(title);
  const struct {
    const char* key;
    int id;
  } texts[] = {{"RightInfo", IDC_ABOUT_RIGHTS}, {"WebSite", IDC_ABOUT_WEBSITE}, {"RightSN", IDC_ABOUT_SN}};
  for (const auto& t : texts)
    if (CString value = read(t.key); !value.IsEmpty()) SetDlgItemText(t.id, value);
  return TRUE;
}

void CDlgAbout::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, kBand);
  // At a height of 300 the face covers the upper 250 pixels, the band the lower 50, and the thin
  // line lies at y = 200.
  const int fiveSixths = rc.Height() * 5 / 6;
  CRect face(rc.left, rc.top, rc.right, rc.top + fiveSixths);
  dc.FillSolidRect(&face, kFace);
  dc.FillSolidRect(rc.left + 5, rc.top + fiveSixths - 50, rc.Width() - 10, 1, kBand);
}

HBRUSH CDlgAbout::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC || !pWnd) return CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  const int id = pWnd->GetDlgCtrlID();
  if (id == IDC_ABOUT_WEBSITE) pDC->SetTextColor(RGB(15, 85, 149));
  if (id == IDC_ABOUT_NOTICE) pDC->SetTextColor(RGB(102, 102, 102));
  // The empty brush and transparent text mode keep labels from covering what OnPaint drew. A stock
  // brush needs no deletion.
  return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

void CDlgAbout::OnWebSite() {
  CString address;
  GetDlgItemText(IDC_ABOUT_WEBSITE, address);
  if (!IsWebAddress(address)) {
    Log::warn("about box: \"%s\" is no web address; not opened", (LPCSTR)address);
    return;
  }
  // IsWebAddress trimmed only its own copy, so the blanks are removed again here.
  address.Trim();
  s_pOpenAddress(m_hWnd, address);
}

void CDlgAbout::OnCloseButton() { OnCancel(); }
