/*
 * Picks rights and grade bits out of a word, scanning from the high end so that the first hit is
 * the highest.
 */
#include "infoservice/records/InfoRecords.h"

#include <KqBaseMainFrame.h>

uint32_t GetOperatorRights(uint32_t word) {
  return word != 0 ? word : (uint32_t)CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser();
}

uint32_t GetTopGradeBit(uint32_t word) {
  if (word == 0) word = (uint32_t)CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute;
  for (uint32_t bit = 0x8000000u; bit >= 0x800000u; bit >>= 1)
    if (word & bit) return bit;
  return 0;
}

uint32_t GetTopLowBit(uint32_t word) {
  // Shifting out bit 0 leaves zero, which ends the loop.
  for (uint32_t bit = 0x400000u; bit != 0; bit >>= 1)
    if (word & bit) return bit;
  return 0;
}
