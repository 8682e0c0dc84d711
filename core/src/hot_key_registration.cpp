#include "hayamiru/core/hot_key_registration.h"

#include "hayamiru/core/hot_key_tables.h"

namespace hayamiru::core {

void HotKeyRegistration::SetHotKey2(std::int32_t keyIndex, std::int32_t modifierIndex) {
  release();
  if (keyIndex <= 0) {
    return;
  }
  const unsigned virtualKey = virtualKeyForIndex(keyIndex);
  const unsigned modifiers = modifierFlagsForIndex(modifierIndex);
  // An atom is 16 bits; widening it as unsigned keeps the identifier a positive number that
  // equals what the hot-key message carries.
  registeredId_ = static_cast<std::int32_t>(platform_.GlobalAddAtom(kHotKeyAtomName));
  // Identifier 0 means "nothing held", so a registration under it could never be released.
  if (registeredId_ == 0) {
    return;
  }
  platform_.RegisterHotKey(registeredId_, modifiers, virtualKey);
}

void HotKeyRegistration::release() {
  if (registeredId_ == 0) {
    return;
  }
  // Forgotten before the calls, so that even a call that fails midway is never repeated by a
  // later release.
  const std::int32_t id = registeredId_;
  registeredId_ = 0;
  platform_.GlobalDeleteAtom(static_cast<std::uint16_t>(id & 0xFFFF));
  platform_.UnregisterHotKey(id);
}

}  // namespace hayamiru::core
