// The context-help key of a chart element.
#pragma once

#include <afx.h>

class CKqHelpID {
 public:
  CKqHelpID() = default;
  CKqHelpID(const CKqHelpID& other) : m_strHelpID(other.m_strHelpID) {}
  CKqHelpID& operator=(const CKqHelpID& other) {
    m_strHelpID = other.m_strHelpID;
    return *this;
  }
  virtual ~CKqHelpID() = default;

  // A null text leaves the key as it is.
  void SetKqHelpID(const char* text) {
    if (text != nullptr) m_strHelpID.Format("%s", text);
  }
  CString GetKqHelpID(CPoint) const { return m_strHelpID; }
  CString GetKqHelpID() const { return m_strHelpID; }
  void EmptyKqHelpID() { m_strHelpID.Empty(); }

 protected:
  CString m_strHelpID;
};
