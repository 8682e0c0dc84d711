#pragma once

#include <cstdint>
#include <string_view>

namespace hayamiru::core {

// The global atom whose value identifies the registration; shared by every running copy.
inline constexpr std::string_view kHotKeyAtomName = "Hayamiru";

// The four system calls behind the hot key, bound to the main window by the implementation.
class HotKeyPlatform {
 public:
  virtual ~HotKeyPlatform() = default;
  // Adds one reference to the global atom of that name; 0 when it cannot be made.
  virtual std::uint16_t GlobalAddAtom(std::string_view name) = 0;
  virtual void GlobalDeleteAtom(std::uint16_t atom) = 0;
  // The outcome is not examined: a refused registration simply never fires.
  virtual void RegisterHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) = 0;
  virtual void UnregisterHotKey(std::int32_t id) = 0;
};

// The one registration the main window holds: at most one atom reference and one
// registration, each released exactly once.
class HotKeyRegistration {
 public:
  explicit HotKeyRegistration(HotKeyPlatform& platform) : platform_(platform) {}
  ~HotKeyRegistration() = default;
  HotKeyRegistration(const HotKeyRegistration&) = delete;
  HotKeyRegistration& operator=(const HotKeyRegistration&) = delete;

  // Releases whatever is held (atom reference first, then the registration), then registers
  // the key and modifier indexes afresh under a new atom reference. A key index of 0 or below
  // registers nothing; above 28 registers key code 0. When the atom cannot be made nothing is
  // registered, since nothing could ever release it.
  void SetHotKey2(std::int32_t keyIndex, std::int32_t modifierIndex);

  // The release step alone: frees what is held, nothing when nothing is.
  void release();

  // Whether a hot-key message with this identifier is ours (compared as whole numbers).
  bool matches(std::int64_t messageId) const { return messageId == registeredId_; }

  // RegistHotKeyID1: the identifier held, 0 when nothing is held.
  std::int32_t RegistHotKeyID1() const { return registeredId_; }

 private:
  HotKeyPlatform& platform_;
  std::int32_t registeredId_ = 0;
};

}  // namespace hayamiru::core
