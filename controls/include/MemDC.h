// CMemDC: double buffering for a paint. Drawing goes to a bitmap of the target's clip box,
// in the target's own coordinates, and is copied to the target when the object ends. A
// printing DC is drawn on directly: a page is not painted twice over.
#pragma once

#include <afxwin.h>

class CMemDC : public CDC {
 public:
  explicit CMemDC(CDC* pDC);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }

 private:
  CDC* m_pDC;
  CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  CRect m_rect;
  BOOL m_bMemDC;
};
