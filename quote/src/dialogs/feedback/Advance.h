// CAdvance: the feedback dialog. Each submit sends the chosen kind, the time and the user's
// text to the quote server as one request; the dialog stays open for the next report.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

#include <vector>

class CAdvance : public CZetBaseDialog {
  DECLARE_DYNAMIC(CAdvance)

 public:
  explicit CAdvance(CWnd* pParent = nullptr);

  // Put before every message (the program's version text).
  CString m_strHeader;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSubmit();
  afx_msg void OnClear();
  DECLARE_MESSAGE_MAP()
};

// The feedback request: the 20-byte head (type, length with the terminator, count of 8-byte
// units) and the text padded to whole units. A text whose units would pass 16 bits is cut
// at a character boundary. Empty for a length <= 0.
std::vector<char> BuildFeedbackRequest(unsigned short type, const char* text, int length);
// Sends it to the quote server through the active page frame; nothing without one.
void SendFeedbackRequest(unsigned short type, const char* text, int length);
