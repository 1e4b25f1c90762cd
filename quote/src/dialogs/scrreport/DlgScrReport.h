// The feedback report over a screenshot: the picture, a line of description and the upload
// on a worker thread. The worker owns copies of what it sends and reports to the dialog's
// window by posted messages, so closing the dialog mid-upload ends only its window.
#pragma once

#include "ZetBaseDialog.h"
#include "dialogs/scrreport/HttpUploader.h"

class CDlgScrReport : public CZetBaseDialog, public IHttpNotifyHandler {
 public:
  CDlgScrReport(const CString& strPath, const CString& strTitle, CWnd* pParent);

  // On the dialog's thread: what a notification of the upload shows. Always 0.
  int32_t OnHttpNotify(int32_t code, int32_t a, int32_t b) override;

  CString m_strPath;
  CString m_strTitle;

  // The texts of the server's reply numbers 10 to 17; null for another number.
  static const char* ReplyText(int32_t number);
  // Uploads still running in the process (tests wait for none).
  static int RunningUploads();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnUpload();
  afx_msg LRESULT OnUploadNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CStatic m_preview;
  CWnd m_text;
  CButton m_upload;
  CProgressCtrl m_progress;
  HBITMAP m_hPicture = nullptr;
};

// What one upload sends, owned by its worker; the thread's entry takes and frees it.
struct FeedbackUpload {
  HWND window = nullptr;
  CString url, path, description;  // the description already UTF-8
};
DWORD WINAPI FeedbackUploadThreadProc(LPVOID upload);

// The upload address of the settings ([BugReport] Host and WebDir of UIConfig.ini).
CString FeedbackUploadUrl();

// The capture tool's report over a screenshot file; the dialog's result.
int RunScreenReport(const CString& imagePath, const CString& pictureName);
