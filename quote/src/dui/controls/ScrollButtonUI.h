// A button whose single-line text can scroll sideways: each step moves it left by the
// speed; the window that shows it drives the steps with a timer of the control's period.
#pragma once

#include <directui/UIlib.h>

#include <cstdint>

namespace kr::quote::dui {

class CScrollButtonUI : public DuiLib::CButtonUI {
 public:
  LPCTSTR GetClass() const override { return "ScrollButtonUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(HDC hDC) override;

  void ScrollStep();
  bool IsScroll() const { return m_bScroll != 0; }
  UINT GetTimerPeriod() const { return m_uTimer; }
  UINT GetSpeed() const { return m_uSpeed; }
  int GetOffset() const { return m_nOffset; }

 private:
  uint8_t m_bScroll = 0;
  uint32_t m_uSpeed = 20;
  uint32_t m_uTimer = 500;
  int32_t m_nOffset = 0;
};

}  // namespace kr::quote::dui
