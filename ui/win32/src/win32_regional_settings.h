#pragma once

#include "hayamiru/core/regional_settings.h"

namespace hayamiru::win32 {

// The user's date and time separators, kept from the last reading.
class Win32RegionalSettings final : public core::RegionalSettings {
 public:
  Win32RegionalSettings() { refresh(); }
  core::Separators separators() const override { return separators_; }
  // Reads them again; called when the system announces a change of settings.
  void refresh();

 private:
  core::Separators separators_;
};

}  // namespace hayamiru::win32
