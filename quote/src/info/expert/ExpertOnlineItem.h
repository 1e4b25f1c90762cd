// One question of the ask-an-expert bar with its answer: the record the bar sends, the store
// keeps and the expert page shows, with its text forms, its parser for the service's answer
// list and its place in the day's store (ExportOnline.dat, see ExportOnlineFile.h).
#pragma once

#include <afxwin.h>

struct FavoritesSearchIndex;

struct ExpertOnlineItem {
  ExpertOnlineItem();
  // Id 0, the texts empty, the date the current trading date of the Shanghai market
  // description (0 without one). The owner window is left as it is.
  void Clear();

  // Dated before 1971, or without asker or question.
  BOOL IsIncomplete() const;
  // "asker 问: question", the code in brackets before the question when there is one.
  CString QuestionText() const;
  // "expert 答: answer", or "答:未回答" while either is missing.
  CString AnswerText() const;
  // The form body of the service's question post, each value form-encoded over its bytes.
  CString RequestBody() const;
  // Both lines, as HTML or plain text; empty when the filter names another asker.
  CString DialogText(LPCSTR pszAsker, BOOL bHtml) const;
  // The items of an answer list: the text split at each "<br>", empty items dropped.
  static void SplitList(const char* pData, int nLength, CStringArray& items);
  // One item "id/asker/question/expert/answer/yyyymmddhhmm[/code]" of the answer list.
  void ParseListItem(const CString& strItem);
  // 0 not stored (or incomplete), 1 stored unanswered, 2 stored with an answer.
  int GetStoredState() const;
  // 0, the record unchanged, when the question is stored already; else 1 with the record
  // cleared and holding the three values.
  int SetQuestion(LPCSTR pszAsker, LPCSTR pszCode, LPCSTR pszQuestion);
  // Into the store; a record of another day empties it first.
  void Save() const;
  // The whole store as text (question and answer lines, a blank line after each), null when
  // it holds nothing; *pnLength the text length + 1, *pnDate the stored date (0 without).
  // The caller frees the text with delete[].
  static char* ReadAllText(int* pnLength, int* pnDate);

  // Each item into the store; the lines of the quote server's user into the day file of
  // "我的专家" and one index record for the day into "最近问答.fav" (filled into *pIndex).
  // -1 nothing to add, -2 the day file not written, 1 the favourites file was new, else 0.
  static int AppendToFavourites(const CStringArray& items, FavoritesSearchIndex* pIndex);

  HWND m_hOwner = nullptr;  // the bar while the record is its pending question
  int m_nId;                // item number; -1 while the pending question is sent
  CString m_strAsker;
  CString m_strCode;
  CString m_strQuestion;
  CString m_strExpert;
  CString m_strAnswer;
  int m_nDate;              // yyyymmdd
};
