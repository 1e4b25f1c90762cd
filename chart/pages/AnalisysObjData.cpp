// The data set's zeroing construction and its field-by-field copy.
#include "AnalisysObjData.h"

#include <cstring>

AnalisysObjData::AnalisysObjData() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

AnalisysObjData::AnalisysObjData(const AnalisysObjData& other) {
  std::memcpy(static_cast<void*>(this), &other, sizeof *this);
}

AnalisysObjData& AnalisysObjData::operator=(const AnalisysObjData& other) {
  if (this != &other) std::memcpy(static_cast<void*>(this), &other, sizeof *this);
  return *this;
}
