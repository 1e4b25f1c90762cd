// The answer sink: every chart element receives the answers to its requests through it.
#pragma once

#include <afx.h>

class CKqView;

class CKqSuperAsk {
 public:
  virtual ~CKqSuperAsk() = default;
  virtual CKqView* GetView() { return nullptr; }
  // Both hand the record on to OnUpdateData; -1 tells the caller to go on with the others.
  virtual long OnSupperAsk(UINT, LPARAM data, CKqView* view, int) {
    OnUpdateData((void*)data, view);
    return -1;
  }
  virtual long OnSupperEveryAsk(UINT, LPARAM data, CKqView* view, int) {
    OnUpdateData((void*)data, view);
    return -1;
  }
  // data is the communication library's event record; elements override these to take
  // their answers.
  virtual void OnUpdateData(void* data, CKqView* view) {
    (void)data;
    (void)view;
  }
  virtual void OnHttpUpdateData(void* data, CKqView* view) {
    (void)data;
    (void)view;
  }
};
