// CDragObjManager: the figures of one page region that share a rectangle (a K-line figure
// and the indicators drawn over it). They are sized, scrolled, restyled and brought to the
// front together. Members are held by id and looked up through the parent object, so the
// region keeps owning them and a member it deleted is simply not found.
#pragma once

#include "KqBase.h"

class CExpression;
class CKqDrawObj;

class CDragObjManager : public CKqBase {
 public:
  CDragObjManager();
  CDragObjManager(const CRect& rect, CKqView* view, CKqBase* parent);
  ~CDragObjManager() override;
  CDragObjManager(const CDragObjManager&) = delete;
  // Takes the member ids, the rectangle and the parent object; nothing for none or itself.
  void operator=(const CDragObjManager* other);

  void Serialize(CArchive& ar) override;
  // A non-empty rectangle becomes the group's; every member is then sized to the group's.
  void SetSize(CRect rect) override;

  // With join, a non-empty group grows to hold the new member's rectangle.
  void Add(DWORD id, int join);
  void RemoveAt(DWORD id, int resize);
  int IsIncludeID(int id);
  int Compare(DWORD id);
  int Compare(DWORD id, short& index);
  int GetCount() const { return (int)m_ayID.GetSize(); }
  CKqBase* GetObjByPos(short index);
  CKqBase* GetFirst();
  CKqBase* GetLast();

  void AddAxesStyle(DWORD bits);
  void RemoveAxesStyle(DWORD bits);
  // Mode 2 hands the bits to the axes type, -1 clears them, 1 sets them.
  void SetAxesStyle(int mode, DWORD bits);
  // Toggles the inverted vertical axis (bit 3) of every member; the argument is unused.
  void SetKLineDrawType(long unused);
  // A message's code picks the members: 8 and 11 the ones not single, 7 all, others none.
  void Scroll(CKqView* view, int delta, jwRefMouseMsg* msg);
  // The id of the first K-line member with this expression (or, inexact, one of the same
  // style bit 8); -1 when none.
  long CompareExpress(CExpression* expression, int exact);
  long GetIDByType(char bits);
  // Puts the group first in the view's drawing order, its last member first.
  void ResetArrange();
  void InvalObject(CKqDrawObj* other);
  using CKqBase::InvalObject;

  const CArray<DWORD, DWORD>& GetIDs() const { return m_ayID; }

 protected:
  CArray<DWORD, DWORD> m_ayID;
};

// Lets the scale reach groups (membership and the member at a position); called at load.
void InstallGroupAccess();
