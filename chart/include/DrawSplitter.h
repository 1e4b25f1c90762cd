// The dividers of a page region: CDrawXSplitter shares the width between the panes on its
// left and right, CDrawYSplitter the height between the panes above and below. Panes are
// held by id and found through the parent object; a splitter never deletes them.
#pragma once

#include "KqDrawObj.h"

class CDrawXSplitter : public CKqDrawObj {
 public:
  CDrawXSplitter();
  CDrawXSplitter(const CRect& rect, CKqView* view, CKqBase* parent);
  ~CDrawXSplitter() override;

  void Delete() override;
  void Unbind() override;
  int AttachAsLeftPane(DWORD id) override;
  int AttachAsRightPane(DWORD id) override;
  int GetMouseClipRect(RECT* rect, CPoint pt) override;
  void RecalcLayout() override;
  void Draw(CKqBaseDC* dc) override;
  using CKqDrawObj::Draw;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int OnCursor(UINT flags, CPoint pt) override;
  void Serialize(CArchive& ar) override;

  // Answers IsNULL whatever the bits; the short form of the base stays the base's.
  virtual short IsObjType(char bits);
  // Non-zero when a pane is attached on either side.
  virtual int IsNULL();
  virtual int Include(DWORD id, int left);

  int DetachAllPanes();
  const CArray<DWORD, DWORD>& GetLeftIDs() const { return m_ayLeftID; }
  const CArray<DWORD, DWORD>& GetRightIDs() const { return m_ayRightID; }

  static HCURSOR m_hCursor;

 protected:
  CArray<DWORD, DWORD> m_ayLeftID;
  CArray<DWORD, DWORD> m_ayRightID;
};

class CDrawYSplitter : public CKqDrawObj {
 public:
  CDrawYSplitter();
  CDrawYSplitter(const CRect& rect, CKqView* view, CKqBase* parent);
  ~CDrawYSplitter() override;

  void Delete() override;
  void Unbind() override;
  int AttachAsAbovePane(DWORD id) override;
  int AttachAsBelowPane(DWORD id) override;
  int GetMouseClipRect(RECT* rect, CPoint pt) override;
  void RecalcLayout() override;
  void Draw(CKqBaseDC* dc) override;
  using CKqDrawObj::Draw;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int OnCursor(UINT flags, CPoint pt) override;
  void Serialize(CArchive& ar) override;

  short IsObjType(short bits) override;
  virtual int IsNULL();
  virtual int Include(DWORD id, int above);

  int DetachAllPanes();
  // The first pane above (non-zero) or below; -1 when that side is empty.
  long GetAboveID(int above);
  const CArray<DWORD, DWORD>& GetAboveIDs() const { return m_ayAboveID; }
  const CArray<DWORD, DWORD>& GetBelowIDs() const { return m_ayBelowID; }

  static HCURSOR m_hCursor;

 protected:
  CArray<DWORD, DWORD> m_ayAboveID;
  CArray<DWORD, DWORD> m_ayBelowID;
};
