#pragma once

#include "hayamiru/core/regional_settings.h"

namespace hayamiru::tests {

// The date and time separators, as set; "/" and ":" until then.
class FakeRegionalSettings : public core::RegionalSettings {
 public:
  core::Separators separators() const override { return value; }
  core::Separators value;
};

}  // namespace hayamiru::tests
