// A report tab frees its children with itself.
#include "pages/tables/TabItemData.h"

TabItemData::~TabItemData() { RemoveChildren(); }

void TabItemData::RemoveChildren() {
  for (INT_PTR i = 0; i < m_Children.GetSize(); ++i) delete m_Children[i];
  m_Children.RemoveAll();
}
