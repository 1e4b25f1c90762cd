// A skin button that names one of the client's menu commands: by its command name (through
// the command-name table) or, without a name, by its command value.
#pragma once

#include <directui/UIlib.h>

#include <cstdint>

namespace kr::quote::dui {

// What every control of the client's own answers: the kit control that implements it.
class IPzDuiControl {
 public:
  virtual ~IPzDuiControl() = default;
  virtual DuiLib::CControlUI* GetControlUI() = 0;
};

class CCommandButtonUI : public DuiLib::CButtonUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "CommandButtonUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }

  const DuiLib::CDuiString& GetCommandName() const { return m_sCommand; }
  uint32_t GetCommandValue() const { return m_uCommand; }
  // The WM_COMMAND id a click sends; (UINT)-1 sends nothing.
  UINT GetCommand() const;

 private:
  DuiLib::CDuiString m_sCommand;
  uint32_t m_uCommand = 0xFFFFFFFFu;
};

}  // namespace kr::quote::dui
