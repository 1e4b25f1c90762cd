// The feedback report dialog, its upload worker, and the capture tool's slot that opens it.
#include "dialogs/scrreport/DlgScrReport.h"

#include <CommunicationDllConnect.h>
#include <KqFilePath.h>
#include <WriteReadStandardConfig.h>
#include <win/commctrl_richedit.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "dialogs/scrreport/scrreport_res.h"
#include "frame/host/ShellWindowHooks.h"

namespace {
// A notification on its way from the worker to the dialog's window.
const UINT kUploadNotify = WM_APP + 0x171;
// Carries one notification across threads by pointer in lParam. The worker owns it until
// PostMessage succeeds, then OnUploadNotify does. The text is a copy because the address id it
// came from ends with the notifying call.
struct Posted {
  int32_t code, a, b;
  CString text;
};
// Raised on the dialog's thread and lowered on the worker's, hence atomic.
std::atomic<int> g_running{0};

// The worker's handler: every notification is posted to the dialog's window; once the
// window is gone they go nowhere.
class Relay : public IHttpNotifyHandler {
 public:
  explicit Relay(HWND window) : m_window(window) {}
  // Runs on the worker thread, so it touches no control and only queues the message.
  int32_t OnHttpNotify(int32_t code, int32_t a, int32_t b) override {
    auto posted = std::make_unique<Posted>(Posted{code, a, b, CString()});
    if (code == kHttpText) {
      const char* text = static_cast<const char*>(DqtIdToAddress((DWORD)a));
      posted->text = text ? text : "";
      // The id is worthless once this call returns, so it is not sent on; OnUploadNotify makes a
      // new one from the copied text.
      posted->a = 0;
    }
    // Ownership is given up after a successful post. If the post fails, the unique_ptr frees the
    // notification here.
    if (::PostMessage(m_window, kUploadNotify, 0, (LPARAM)posted.get())) posted.release();
    return 0;
  }

 private:
  HWND m_window;
};

CString UiConfig() { return CKqFilePath::GetPath(4) + "UIConfig.ini"; }

// The picture drawn to the size given (the file loader keeps a bitmap's own size).
HBITMAP ScaledTo(HBITMAP picture, int cx, int cy) {
  BITMAP bm{};
  // Takes over the bitmap passed in: the result is either that same handle or a new one with the
  // old deleted, so the caller deletes the result alone. Null, an empty target size or an
  // unreadable bitmap comes back as it was.
  if (!picture || cx <= 0 || cy <= 0 || !::GetObject(picture, sizeof bm, &bm)) return picture;
  if (bm.bmWidth == cx && bm.bmHeight == cy) return picture;
  HDC screen = ::GetDC(nullptr);
  HDC from = ::CreateCompatibleDC(screen), to = ::CreateCompatibleDC(screen);
  HBITMAP scaled = ::CreateCompatibleBitmap(screen, cx, cy);
  // The old objects are kept to be selected back, because a bitmap still selected into a device
  // context cannot be deleted.
  HGDIOBJ oldFrom = ::SelectObject(from, picture), oldTo = ::SelectObject(to, scaled);
  ::SetStretchBltMode(to, HALFTONE);
  ::StretchBlt(to, 0, 0, cx, cy, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  ::SelectObject(from, oldFrom);
  ::SelectObject(to, oldTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(picture);
  return scaled;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgScrReport, CZetBaseDialog)
  ON_BN_CLICKED(IDC_REPORT_UPLOAD, &CDlgScrReport::OnUpload)
  ON_MESSAGE(kUploadNotify, &CDlgScrReport::OnUploadNotify)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgScrReport::CDlgScrReport(const CString& strPath, const CString& strTitle, CWnd* pParent)
    : CZetBaseDialog(IDD_SCR_REPORT, pParent), m_strPath(strPath), m_strTitle(strTitle) {}

// Number 10 maps to the first text and 17 to the eighth. The -1 of a broken exchange has no text
// here, so OnHttpNotify shows no second box after the reason already sent as kHttpText.
const char* CDlgScrReport::ReplyText(int32_t number) {
  static const char* const kTexts[] = {"未指定文件夹名称",
                                       "创建指定名称的文件夹失败",
                                       "未上传文件",
                                       "传送文件错误(网络错误，文件不完整等)",
                                       "上传文件大小为0字节",
                                       "上传的原始文件名为空",
                                       "上传文件扩展名只能是：jpg/bmp/gif",
                                       "保存上传文件失败"};
  return number >= 10 && number <= 17 ? kTexts[number - 10] : nullptr;
}

int CDlgScrReport::RunningUploads() { return g_running.load(); }

void CDlgScrReport::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_REPORT_PREVIEW, m_preview);
  Zet_DDX_Control(pDX, IDC_REPORT_TEXT, m_text);
  Zet_DDX_Control(pDX, IDC_REPORT_UPLOAD, m_upload);
  Zet_DDX_Control(pDX, IDC_REPORT_PROGRESS, m_progress);
}

BOOL CDlgScrReport::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CRect box;
  // The size can be read only after the base call, when the controls are attached.
  m_preview.GetClientRect(&box);
  m_hPicture = ScaledTo(
      (HBITMAP)::LoadImage(nullptr, m_strPath, IMAGE_BITMAP, box.Width(), box.Height(), LR_LOADFROMFILE),
      box.Width(), box.Height());
  // The static just shows the bitmap; the dialog keeps the handle and deletes it in OnDestroy.
  if (m_hPicture) m_preview.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_hPicture);
  m_progress.SetRange(0, 100);
  CHARFORMAT format{};
  format.cbSize = sizeof format;
  // Only the fields named in the mask take effect. The height is in twentieths of a point, so 200
  // is 10 points.
  format.dwMask = CFM_FACE | CFM_SIZE;
  format.yHeight = 200;
  // The struct starts zeroed and the last byte is not written, so the name stays terminated.
  std::strncpy(format.szFaceName, "宋体", sizeof format.szFaceName - 1);
  m_text.SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&format);
  return TRUE;
}

void CDlgScrReport::OnDestroy() {
  if (m_hPicture) {
    ::DeleteObject(m_hPicture);
    m_hPicture = nullptr;
  }
  CZetBaseDialog::OnDestroy();
}

// Builds the address afresh at each upload, so an edited setting counts from the next click. A
// host of blanks alone counts as missing. The folder is encoded because characters such as "&"
// would end the query value: "A&B" is sent as "A%26B".
CString FeedbackUploadUrl() {
  CString host, folder;
  CWriteReadStandardConfig::ReadConfigString("BugReport", "Host", host, UiConfig());
  CWriteReadStandardConfig::ReadConfigString("BugReport", "WebDir", folder, UiConfig());
  host.Trim();
  if (host.IsEmpty()) host = "127.0.0.1";
  if (folder.IsEmpty()) folder = "Tickwell";
  return "http://" + host + "/er/?dir=" + PercentEncoded(folder);
}

void CDlgScrReport::OnUpload() {
  auto upload = std::make_unique<FeedbackUpload>();
  upload->window = m_hWnd;
  upload->url = FeedbackUploadUrl();
  upload->path = m_strPath;
  CString text;
  m_text.GetWindowText(text);
  // ToUtf8 returns memory from new[], which the array form of unique_ptr releases; the CString
  // below takes its own copy.
  std::unique_ptr<char[]> utf8(ToUtf8(text));
  upload->description = utf8.get();
  // Counted before the thread starts, because the worker may finish and count down before
  // CreateThread returns.
  ++g_running;
  HANDLE thread = ::CreateThread(nullptr, 0, &FeedbackUploadThreadProc, upload.get(), 0, nullptr);
  if (thread) {
    // The worker owns the data from here on and may already have freed it, so the pointer is
    // dropped without being read.
    upload.release();
    ::CloseHandle(thread);
  } else {
    --g_running;
  }
  m_upload.EnableWindow(FALSE);
}

// The relay and the uploader can live on this stack because PostMultipartFile does all its work,
// notifications included, before it returns.
DWORD WINAPI FeedbackUploadThreadProc(LPVOID param) {
  std::unique_ptr<FeedbackUpload> upload(static_cast<FeedbackUpload*>(param));
  if (upload) {
    Relay relay(upload->window);
    CHttpUploader uploader;
    uploader.m_pHandler = &relay;
    uploader.PostMultipartFile(upload->url, upload->path, upload->description);
  }
  // Freed before the count drops, so a reader that sees zero running uploads knows the data is
  // gone too.
  upload.reset();
  --g_running;
  return 0;
}

// Takes ownership of the posted notification and frees it on every return.
LRESULT CDlgScrReport::OnUploadNotify(WPARAM, LPARAM lParam) {
  std::unique_ptr<Posted> posted(reinterpret_cast<Posted*>(lParam));
  if (!posted) return 0;
  if (posted->code != kHttpText) return OnHttpNotify(posted->code, posted->a, posted->b);
  // OnHttpNotify expects texts as address ids, so the copy gets one for this call. It is released
  // after the message box has closed.
  const DWORD id = DqtAddressToId((void*)(LPCSTR)posted->text);
  OnHttpNotify(kHttpText, (int32_t)id, 0);
  DqtReleaseAddressId(id);
  return 0;
}

int32_t CDlgScrReport::OnHttpNotify(int32_t code, int32_t a, int32_t b) {
  switch (code) {
    case kHttpFailed:
      if (const char* text = ReplyText(a)) MessageBox(text, nullptr, MB_OK);
      m_upload.EnableWindow(TRUE);
      m_progress.SetPos(0);
      break;
    case kHttpStored:
      MessageBox("您提交的反馈信息已经上传", nullptr, MB_OK);
      // Posted, so the dialog closes after this handler has returned.
      PostMessage(WM_CLOSE);
      break;
    case kHttpText:
      if (const char* text = static_cast<const char*>(DqtIdToAddress((DWORD)a))) MessageBox(text, nullptr, MB_OK);
      break;
    case kHttpProgress:
      // The whole percent, rounded down: 8192 of 65536 bytes is 12.5 and shows 12. A zero length
      // is skipped to avoid dividing by it.
      if (b != 0) m_progress.SetPos((int)std::floor((double)(uint32_t)a * 100.0 / (double)b));
      break;
    default:
      break;
  }
  return 0;
}

// Returns when the dialog closes, which may be while a worker is still sending.
int RunScreenReport(const CString& imagePath, const CString& pictureName) {
  CDlgScrReport dlg(imagePath, pictureName, nullptr);
  return (int)dlg.DoModal();
}

namespace {
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runScreenReport = &RunScreenReport;
  return true;
}();
}  // namespace
