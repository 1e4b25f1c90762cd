// CLineStyleComboBox: an owner-drawn drop-down list of line widths, colours or pen styles,
// each shown as a small picture and an optional name. The items carry no strings: each
// item's data is a record the combo box owns.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <vector>

class CLineStyleComboBox : public CComboBox {
 public:
  // What the items' values are.
  enum Kind : int32_t { kWidth = 0, kColour = 1, kPenStyle = 2 };

#pragma pack(push, 1)
  struct Item {
    int32_t m_nValue;  // width in pixels, COLORREF or pen style by kind
    char m_szName[32];  // may be empty
    void* m_pObject;    // the owner's object of the item (a colour property), or null
  };
#pragma pack(pop)

  // The pen styles in the order they are offered: solid, dot, dash, dash-dot, dash-dot-dot.
  static constexpr int kPenStyles[5] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT};
  // The widths offered.
  static constexpr int kMinWidth = 1;
  static constexpr int kMaxWidth = 7;

  CLineStyleComboBox();
  ~CLineStyleComboBox() override;

  // Appends a copy of the record; the new item's index, or a negative CB_ERR.
  int AddItem(const Item& item);
  // A value and a name (empty by default) in one call.
  int AddValue(int32_t value, const char* name = "", void* object = nullptr);
  // The first item of the value (or of the object) becomes the selection; its index, or -1
  // with nothing selected.
  int SelectByValue(const Item& item);
  int SelectByValue(int32_t value);
  int SelectByObject(const void* object);
  void SetKind(int kind) { m_nKind = kind; }
  int GetKind() const { return m_nKind; }
  Item* GetItemRecord(int index) const;
  // The selected item's value into value; false when nothing is selected.
  bool GetSelectedValue(int32_t& value) const;

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override;
  void DeleteItem(LPDELETEITEMSTRUCT lpDIS) override;

  // The frame colour of the selected item.
  static constexpr COLORREF kSelectedFrame = RGB(0, 125, 250);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()

 private:
  int32_t m_nKind = 0;
  // The records, held here so that they go with the combo box whether or not the list
  // reports each deletion.
  std::vector<std::unique_ptr<Item>> m_items;
};
