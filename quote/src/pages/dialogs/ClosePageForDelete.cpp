// Closing a page that is about to be deleted.
#include "pages/dialogs/ClosePageForDelete.h"

#include "frame/KqChildFrame.h"
#include "pages/document/KqDoc.h"
#include "pages/table/KqPageInfoSetting.h"

int ClosePageForDelete(const CString& strName) {
  CKqChildFrame* frame = FindOpenPageByName(strName);
  if (!frame) return 1;
  if (!HasMultipleFrames()) return 0;
  PageDefine* define = frame->GetPageDefine();
  // The definition comes from the open frame, so it is written before the document is saved or the
  // frame is told to close. One with an empty name is not written.
  if (define && !define->m_strName.IsEmpty()) GetPageInfoSetting()->WritePageDefine(define, 0);
  if (auto* doc = dynamic_cast<CKqDoc*>(frame->GetActiveDocument()))
    doc->SavePageFile(define, 4);
  else
    frame->SendMessage(WM_CLOSE);
  return 1;
}
