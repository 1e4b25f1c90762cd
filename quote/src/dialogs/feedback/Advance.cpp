// The feedback dialog and its request.
#include "dialogs/feedback/Advance.h"

#include <MarketRecords.h>
#include <PublicData.h>

#include <cstring>

#include "dialogs/feedback/feedback_res.h"
#include "frame/KqChildFrame.h"

namespace {
// Size of the request's head; the text follows directly behind it.
constexpr int kHead = 20;
// The head holds the unit count in 16 bits, so 65535 units of 8 bytes, 524280 bytes, are the most
// a request can carry.
constexpr long kMaxUnits = 0xFFFF;

// The bytes up to at most limit that end on a whole GBK character.
int CutAtCharacter(const char* text, int length, int limit) {
  int at = 0;
  while (at < length) {
    // A byte from 0x81 up leads a two-byte character; one that is the very last byte has no
    // partner and counts as a single.
    const int step = (unsigned char)text[at] >= 0x81 && at + 1 < length ? 2 : 1;
    // Stops before the character that would cross the limit: two double-byte characters with limit
    // 3 give 2.
    if (at + step > limit) break;
    at += step;
  }
  return at;
}
}  // namespace

std::vector<char> BuildFeedbackRequest(unsigned short type, const char* text, int length) {
  if (length <= 0 || !text) return {};
  // length counts the terminator; the text before it must leave room for it in the units.
  int body = (int)strnlen(text, (size_t)length);
  // One byte is held back for the terminator: the text is cut to at most 524279 bytes, so the
  // total still fits 65535 units.
  if (body + 1 > kMaxUnits * 8) body = CutAtCharacter(text, body, (int)(kMaxUnits * 8 - 1));
  // The terminator counts only if length covered it. "abc" with length 4 gives body 3, total 4 and
  // one unit, 28 bytes with the head; with length 3 the total is 3.
  const uint32_t total = (uint32_t)std::min(length, body + 1);
  const uint16_t units = (uint16_t)(total / 8 + (total % 8 ? 1 : 0));
  // The zero fill supplies the terminator, the padding of the last unit and the head bytes not
  // written below.
  std::vector<char> out(kHead + (size_t)units * 8, 0);
  // The head's fields lie at fixed offsets in the machine's byte order: type at 0, total at 4,
  // units at 16.
  memcpy(out.data(), &type, 2);
  memcpy(out.data() + 4, &total, 4);
  memcpy(out.data() + 16, &units, 2);
  memcpy(out.data() + kHead, text, std::min<size_t>(body, total));
  return out;
}

void SendFeedbackRequest(unsigned short type, const char* text, int length) {
  std::vector<char> request = BuildFeedbackRequest(type, text, length);
  if (request.empty()) return;
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendUnit(request.data(), (int)request.size(), 0, 1);
}

IMPLEMENT_DYNAMIC(CAdvance, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CAdvance, CZetBaseDialog)
ON_BN_CLICKED(IDOK, &CAdvance::OnSubmit)
ON_BN_CLICKED(IDC_FEEDBACK_CLEAR, &CAdvance::OnClear)
END_MESSAGE_MAP()

CAdvance::CAdvance(CWnd* pParent) : CZetBaseDialog(IDD_FEEDBACK, pParent) {}

BOOL CAdvance::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // One kind is chosen from the start, so a submit has a kind line without the user picking one.
  CheckRadioButton(IDC_FEEDBACK_SUGGEST, IDC_FEEDBACK_NO_CONNECT, IDC_FEEDBACK_SUGGEST);
  return TRUE;
}

void CAdvance::OnClear() {
  SetDlgItemText(IDC_FEEDBACK_TEXT, "");
  if (CWnd* edit = GetDlgItem(IDC_FEEDBACK_TEXT)) edit->SetFocus();
}

void CAdvance::OnSubmit() {
  static const struct {
    int id;
    const char* text;
  } kKinds[] = {{IDC_FEEDBACK_SUGGEST, "我要建议\r\n"},
                {IDC_FEEDBACK_OPINION, "我的意见\r\n"},
                {IDC_FEEDBACK_BUG, "报告BUG\r\n"},
                {IDC_FEEDBACK_NO_CONNECT, "报告不能连接服务器\r\n"}};
  CString kind;
  for (const auto& k : kKinds)
    if (IsDlgButtonChecked(k.id)) kind = k.text;
  CString text;
  GetDlgItemText(IDC_FEEDBACK_TEXT, text);
  CWnd* edit = GetDlgItem(IDC_FEEDBACK_TEXT);
  // An empty text sends nothing and only puts the cursor back in the edit; blanks alone do count
  // as text.
  if (text.IsEmpty()) {
    if (edit) edit->SetFocus();
    return;
  }
  const CString when = CTime::GetCurrentTime().Format("%Y/%m/%d-%H:%M:%S");
  const CString message = m_strHeader + "\r\n" + kind + when + "\r\n" + text + "\r\n\r\n\r\n\r\n";
  // The added 1 is the terminator, which BuildFeedbackRequest expects to be part of length.
  SendFeedbackRequest(3092, message, message.GetLength() + 1);
  OnClear();
}
