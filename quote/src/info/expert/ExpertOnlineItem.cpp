/*
 * Turns a question and its answer between the forms the expert bar needs: the body that is posted,
 * the slash-separated list item that comes back, and the lines that are shown and stored. A
 * received list is cut up by SplitList; AppendToFavourites then parses each item, saves the
 * complete ones and gathers the user's own lines for the favourites. QuestionText joins the two
 * directions: its line is the key in the day's store, so a sent question and its later list item
 * must give the same line to count as one question.
 */
#include "info/expert/ExpertOnlineItem.h"

#include <CommDataManager.h>
#include <CommunicationDllConnect.h>
#include <InfoRequests.h>
#include <KqBourseInfo.h>
#include <KqTools.h>
#include <WriteReadStandardConfig.h>

#include <cstring>
#include <string>

#include "info/expert/ExportOnlineFile.h"
#include "kr/html_view.h"
#include "kr/paths.h"

using namespace kr::quote::expert;

namespace {
// The Shanghai market's description carries the trading date.
constexpr short kDateMarket = 0x1100;
// Also the stored mark of an open question: Save writes it through AnswerText and GetStoredState
// compares with it, so after a change of wording entries already stored would count as answered.
constexpr char kUnanswered[] = "答:未回答";
constexpr int kFavouritesKind = 92999;

CString Encoded(const CString& value) {
  return kr::web::FormEncode(std::string((LPCSTR)value, (size_t)value.GetLength())).c_str();
}

CString QuoteUserName() {
  CCommDataManager* manager = GetCommDataManager();
  CCommunicationDllConnect* c = manager ? manager->GetCommByID(1) : nullptr;
  if (!c) return CString();
  // The length is bounded by the array, so a name that fills it without a terminating zero does
  // not read past its end.
  return CString(c->m_sParam.m_szUserName, (int)strnlen(c->m_sParam.m_szUserName, sizeof c->m_sParam.m_szUserName));
}

// Appends bytes at the end of a file, keeping what it holds: the whole file is written
// again through the atomic write.
bool AppendToFile(const CString& path, const CString& text) {
  CFile f;
  CString old;
  if (f.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
    const ULONGLONG n = f.GetLength();
    if (n) {
      f.Read(old.GetBuffer((int)n), (UINT)n);
      old.ReleaseBuffer((int)n);
    }
    f.Close();
  }
  const CString all = old + text;
  std::string native;
  return kr::ResolvePath(path, &native) &&
         kr::WriteFileAtomically(native, std::string((LPCSTR)all, (size_t)all.GetLength()));
}
}  // namespace

ExpertOnlineItem::ExpertOnlineItem() : m_hOwner(nullptr) { Clear(); }

void ExpertOnlineItem::Clear() {
  m_nId = 0;
  m_strAsker.Empty();
  m_strCode.Empty();
  m_strQuestion.Empty();
  m_strExpert.Empty();
  m_strAnswer.Empty();
  m_nDate = 0;
  if (CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(kDateMarket)) m_nDate = (int)market->m_date;
}

BOOL ExpertOnlineItem::IsIncomplete() const {
  return m_nDate < 19710101 || m_strAsker.IsEmpty() || m_strQuestion.IsEmpty();
}

CString ExpertOnlineItem::QuestionText() const {
  CString s;
  if (m_strCode.IsEmpty())
    s.Format("%s 问: %s", (LPCSTR)m_strAsker, (LPCSTR)m_strQuestion);
  else
    s.Format("%s 问: (%s)%s", (LPCSTR)m_strAsker, (LPCSTR)m_strCode, (LPCSTR)m_strQuestion);
  return s;
}

CString ExpertOnlineItem::AnswerText() const {
  if (m_strExpert.IsEmpty() || m_strAnswer.IsEmpty()) return kUnanswered;
  CString s;
  s.Format("%s 答: %s", (LPCSTR)m_strExpert, (LPCSTR)m_strAnswer);
  return s;
}

CString ExpertOnlineItem::RequestBody() const {
  CString s;
  s.Format("name=%s&specialname=%s&stockcode=%s&content=%s&isfrom=2", (LPCSTR)Encoded(m_strAsker),
           (LPCSTR)Encoded("全部专家"), (LPCSTR)Encoded(m_strCode), (LPCSTR)Encoded(m_strQuestion));
  return s;
}

CString ExpertOnlineItem::DialogText(LPCSTR pszAsker, BOOL bHtml) const {
  // A null or empty filter lets every asker through; otherwise the names are compared without
  // regard to case.
  if (pszAsker && *pszAsker && m_strAsker.CompareNoCase(pszAsker) != 0) return CString();
  CString s;
  s.Format(bHtml ? "%s<br>%s<br><br>" : "%s\r\n%s\r\n\r\n", (LPCSTR)QuestionText(), (LPCSTR)AnswerText());
  return s;
}

void ExpertOnlineItem::SplitList(const char* pData, int nLength, CStringArray& items) {
  items.RemoveAll();
  if (!pData || nLength <= 0) return;
  const CString text(pData, nLength);
  // With "a<br><br>b" the start moves 0, 5, 9, 14: "a" is added, the empty piece at 5 is dropped,
  // "b" is added, and 14 is past the length 10, which ends the loop.
  for (int from = 0; from <= text.GetLength();) {
    int at = text.Find("<br>", from);
    if (at < 0) at = text.GetLength();
    if (at > from) items.Add(text.Mid(from, at - from));
    from = at + 4;
  }
}

void ExpertOnlineItem::ParseListItem(const CString& strItem) {
  Clear();
  CStringArray f;
  CKqTools::AnalyzeStr(strItem, "/", f);
  // Too few fields leave the record cleared, so IsIncomplete holds and AppendToFavourites passes
  // over the item.
  if (f.GetSize() < 6) return;
  m_nId = atoi(f[0]);
  m_strAsker = f[1];
  m_strQuestion = f[2];
  m_strExpert = f[3];
  const CString& when = f[5];
  m_nDate = atoi(when.Left(8));
  // "202403151430" gives the date 20240315 and 1430, shown as "(14:30)"; the numbers are not
  // padded, so 0905 becomes "(9:5)".
  const int hhmm = atoi(when.Right(4));
  m_strAnswer.Format("%s (%d:%d)", (LPCSTR)f[4], hhmm / 100, hhmm % 100);
  if (f.GetSize() > 6) {
    m_strCode = f[6];
  } else {
    // Without a code field the service puts the code in square brackets in the question.
    const int open = m_strQuestion.Find('[');
    // Only the first bracket of each sort is changed. "[600000]text" becomes "(600000)text", the
    // form QuestionText gives a question with a separate code, so both have the same store key.
    if (open >= 0) m_strQuestion.SetAt(open, '(');
    const int close = m_strQuestion.Find(']');
    if (close >= 0) m_strQuestion.SetAt(close, ')');
  }
}

int ExpertOnlineItem::GetStoredState() const {
  if (IsIncomplete()) return 0;
  const CString value = StoredAnswer(QuestionText());
  if (value.IsEmpty()) return 0;
  return value == kUnanswered ? 1 : 2;
}

int ExpertOnlineItem::SetQuestion(LPCSTR pszAsker, LPCSTR pszCode, LPCSTR pszQuestion) {
  // The lookup runs on a separate record so that this one stays untouched when the question is
  // already stored. An incomplete probe also has state 0, so a result of 1 does not mean the
  // record is complete.
  ExpertOnlineItem probe;
  probe.m_strAsker = pszAsker;
  probe.m_strCode = pszCode;
  probe.m_strQuestion = pszQuestion;
  if (probe.GetStoredState() != 0) return 0;
  // Empties the strings before the arguments are copied, so these must not point into this record.
  // It also resets m_nId, the busy marker of a send, so do not call this while a worker uses the
  // record.
  Clear();
  m_strAsker = pszAsker;
  m_strCode = pszCode;
  m_strQuestion = pszQuestion;
  return 1;
}

void ExpertOnlineItem::Save() const {
  if (StoredDate(-2) != m_nDate) StartDay(m_nDate);
  StoreAnswer(QuestionText(), AnswerText());
}

char* ExpertOnlineItem::ReadAllText(int* pnLength, int* pnDate) {
  if (pnLength) *pnLength = 0;
  if (pnDate) *pnDate = StoredDate(0);
  const CString file = ExportOnlineFilePath();
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry("Data", keys, file);
  CString text;
  for (int i = 0; i < keys.GetSize(); ++i) {
    CString value;
    CWriteReadStandardConfig::ReadConfigString("Data", keys[i], value, file);
    if (value.IsEmpty()) value = kUnanswered;
    text += keys[i] + "\r\n" + value + "\r\n\r\n";
  }
  // Counts the terminating zero, which is copied too. An empty store therefore reports 1 and
  // returns null.
  const int length = text.GetLength() + 1;
  if (pnLength) *pnLength = length;
  if (length < 2) return nullptr;
  char* out = new char[length];
  std::memcpy(out, (LPCSTR)text, (size_t)length);
  return out;
}

int ExpertOnlineItem::AppendToFavourites(const CStringArray& items, FavoritesSearchIndex* pIndex) {
  if (items.GetSize() == 0) return -1;
  const CString user = QuoteUserName();
  // Without the connection the user name is empty, and an empty filter in DialogText would take in
  // all askers; this flag keeps their lines out of the favourites.
  const bool haveQuote = GetCommDataManager() && GetCommDataManager()->GetCommByID(1);
  CString text;
  int lastDate = 0;
  for (int i = 0; i < items.GetSize(); ++i) {
    ExpertOnlineItem item;
    item.ParseListItem(items[i]);
    if (item.IsIncomplete()) continue;
    // Saved whoever asked, so the store can hold an item even when the function goes on to return
    // -1 because none of the lines are the user's.
    item.Save();
    lastDate = item.m_nDate;
    if (haveQuote) text += item.DialogText(user, TRUE);
  }
  if (text.IsEmpty()) return -1;
  FavoritesSearchIndex record;
  std::memset(&record, 0, sizeof record);
  record.m_index.m_lDate = lastDate;
  // The kind of the entry rides in the time word, which a favourites entry does not use.
  record.m_index.m_lTime = kFavouritesKind;
  lstrcpynA(record.m_index.m_szTitle, "我的专家", sizeof record.m_index.m_szTitle);
  CString dayName;
  dayName.Format("%d.cnt", lastDate);
  lstrcpynA(record.m_index.m_szFileName, dayName, sizeof record.m_index.m_szFileName);
  const CString folder = ZetFavoritesPath() + "我的专家\\";
  CKqTools::CreatPath(folder);
  const CString favourites = folder + "最近问答.fav";
  int result = 0;
  // Looked up with its day file named, as it is stored: one entry per day, not per poll.
  if (FindDataInFavorites(&record.m_index, favourites) < 0) {
    // Must be looked at before the entry is added, since adding it creates the file.
    result = ::GetFileAttributesA(favourites) == INVALID_FILE_ATTRIBUTES ? 1 : 0;
    if (!AddDataToFavorites(&record.m_index, nullptr, "", "", "", "", favourites)) return -1;
  }
  if (pIndex) *pIndex = record;
  const CString dayFolder = folder + "我的专家\\";
  CKqTools::CreatPath(dayFolder);
  // The day file grows by the text of each call, with no check for repeats, so the caller should
  // pass only items it has not passed before.
  if (!AppendToFile(dayFolder + dayName, text)) {
    ReportError("ExpertOnlineItem", __LINE__, "File:" + dayFolder + dayName + ", cause:0, Oserror:0");
    return -2;
  }
  return result;
}
