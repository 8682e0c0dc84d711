/*
 * Drives HotKeyRegistration against a recording platform and checks the order of its calls, the
 * balance of what it takes and gives back, and which message identifiers match. SetHotKey2 takes a
 * key row and a modifier row, releases what is held, then adds an atom and registers under the
 * atom's value. The call log proves the order, while the reference counts and strayReleases prove
 * the balance. Several tests clear the log after their setup, so that the comparison covers just
 * the calls that follow.
 */
#include "hayamiru/core/hot_key_registration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "fakes.h"
#include "hayamiru/core/hot_key_tables.h"

namespace hayamiru::core {
namespace {

using tests::CallLog;

class HotKeyRegistrationTest : public ::testing::Test {
 protected:
  // Every reference and registration handed out has been given back exactly once.
  void expectNothingHeldOrOverReleased() const {
    EXPECT_EQ(platform.heldAtomReferences(), 0);
    EXPECT_TRUE(platform.registrations.empty());
    EXPECT_EQ(platform.strayReleases, 0);
    // Identifier 0 stands for nothing held.
    EXPECT_EQ(registration.RegistHotKeyID1(), 0);
  }

  // Must stay above registration, which is built from it: members are constructed in this order
  // and destroyed in reverse.
  tests::RecordingHotKeyPlatform platform;
  HotKeyRegistration registration{platform};
};

TEST_F(HotKeyRegistrationTest, FirstRegistrationAddsTheAtomThenRegistersUnderIt) {
  registration.SetHotKey2(2, 2);
  // 49153 is 0xC001, the fake's atom value, in decimal. Modifier row 2 gives 0x2 and key row 2
  // gives 0x70.
  EXPECT_EQ(platform.log,
            (CallLog{"GlobalAddAtom Hayamiru", "RegisterHotKey 49153 mod 0x2 vk 0x70"}));
  EXPECT_EQ(registration.RegistHotKeyID1(), 0xC001);
}

TEST_F(HotKeyRegistrationTest, EachCallReleasesAtomBeforeRegistrationThenRegistersAgain) {
  registration.SetHotKey2(17, 0);
  platform.log.clear();
  // The same combination again is not skipped as unchanged: it is released and registered anew,
  // and one reference and one registration remain.
  registration.SetHotKey2(17, 0);
  EXPECT_EQ(platform.log,
            (CallLog{"GlobalDeleteAtom 49153", "UnregisterHotKey 49153", "GlobalAddAtom Hayamiru",
                     "RegisterHotKey 49153 mod 0x0 vk 0xf4"}));
  EXPECT_EQ(platform.heldAtomReferences(), 1);
  EXPECT_EQ(platform.registrations.size(), 1u);
}

TEST_F(HotKeyRegistrationTest, EverythingIsReleasedExactlyOnceOverAMixedSequence) {
  registration.SetHotKey2(1, 1);
  registration.SetHotKey2(6, 3);
  // Key row 0 means no hot key, so this call releases and registers nothing.
  registration.SetHotKey2(0, 3);
  EXPECT_EQ(platform.heldAtomReferences(), 0);
  platform.log.clear();
  // With nothing held, neither a row without a key nor a repeated release may reach the platform.
  registration.SetHotKey2(0, 0);
  registration.SetHotKey2(-1, 2);
  registration.release();
  registration.release();
  EXPECT_TRUE(platform.log.empty());
  expectNothingHeldOrOverReleased();

  registration.SetHotKey2(28, 1);
  registration.release();
  registration.release();
  expectNothingHeldOrOverReleased();
}

TEST_F(HotKeyRegistrationTest, ReleaseGivesBackTheAtomFirst) {
  registration.SetHotKey2(5, 0);
  platform.log.clear();
  registration.release();
  EXPECT_EQ(platform.log, (CallLog{"GlobalDeleteAtom 49153", "UnregisterHotKey 49153"}));
  expectNothingHeldOrOverReleased();
}

TEST_F(HotKeyRegistrationTest, IndexesOutsideTheTables) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The two key edges behave differently. Rows of 0 and below register nothing, but rows past the
  // table do register, with code 0: key 29 with modifier 3 gives Alt and code 0. A modifier row
  // outside the table gives no flags and does not prevent the registration.
  const struct {
    std::int32_t key;
    std::int32_t modifier;
    bool registers;
    unsigned flags;
    unsigned code;
  } cases[] = {
      {0, 1, false, 0, 0},       {-1, 1, false, 0, 0},          {kMin, 0, false, 0, 0},
      {29, 3, true, kModAlt, 0}, {kMax, 1, true, kModShift, 0}, {1, 4, true, 0, 0x1B},
      {1, -1, true, 0, 0x1B},    {1, kMin, true, 0, 0x1B},      {2, 2, true, kModControl, 0x70},
      {17, 0, true, 0, 0xF4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifier " << c.modifier);
    registration.SetHotKey2(c.key, c.modifier);
    if (c.registers) {
      // Ends the test if the map is empty, since its first element is read next.
      ASSERT_EQ(platform.registrations.size(), 1u);
      const auto& [id, combination] = *platform.registrations.begin();
      EXPECT_EQ(id, registration.RegistHotKeyID1());
      EXPECT_EQ(combination.first, c.flags);
      EXPECT_EQ(combination.second, c.code);
    } else {
      EXPECT_TRUE(platform.registrations.empty());
      EXPECT_EQ(registration.RegistHotKeyID1(), 0);
    }
    // Lets the next case start with nothing held.
    registration.release();
    expectNothingHeldOrOverReleased();
  }
}

// Atoms of names lie at 0xC000 and above; taken as signed 16 bits they would be negative and
// never match the identifier the hot-key message brings.
TEST_F(HotKeyRegistrationTest, IdentifierIsTheAtomWidenedWithoutSign) {
  platform.atomValue = 0xFFFF;
  registration.SetHotKey2(3, 0);
  EXPECT_EQ(registration.RegistHotKeyID1(), 65535);
  EXPECT_TRUE(registration.matches(65535));
  EXPECT_FALSE(registration.matches(-1));
  // This value has the same low 32 bits as the atom, so a comparison narrowed to 32 bits would
  // match it.
  EXPECT_FALSE(registration.matches(65535 + (std::int64_t{1} << 32)));
  platform.log.clear();
  registration.release();
  EXPECT_EQ(platform.log, (CallLog{"GlobalDeleteAtom 65535", "UnregisterHotKey 65535"}));
  EXPECT_FALSE(registration.matches(65535));
  expectNothingHeldOrOverReleased();
}

TEST_F(HotKeyRegistrationTest, NothingIsRegisteredWhenTheAtomCannotBeMade) {
  registration.SetHotKey2(2, 0);
  // From here on the fake refuses to make an atom, while the one from the first call is still
  // held.
  platform.atomValue = 0;
  platform.log.clear();
  registration.SetHotKey2(2, 0);
  // The old registration is still released; no new one is made under identifier 0.
  EXPECT_EQ(platform.log, (CallLog{"GlobalDeleteAtom 49153", "UnregisterHotKey 49153",
                                   "GlobalAddAtom Hayamiru"}));
  expectNothingHeldOrOverReleased();
  // The failed call left identifier 0 behind, so later calls find nothing to give back.
  platform.log.clear();
  registration.SetHotKey2(0, 0);
  registration.release();
  EXPECT_TRUE(platform.log.empty());
}

TEST_F(HotKeyRegistrationTest, OnlyTheHeldIdentifierMatches) {
  registration.SetHotKey2(2, 0);
  EXPECT_TRUE(registration.matches(0xC001));
  EXPECT_FALSE(registration.matches(0xC002));
  // This is -16383, the same atom read as a signed 16-bit number.
  EXPECT_FALSE(registration.matches(0xC001 - 0x10000));
  registration.SetHotKey2(0, 0);
  EXPECT_FALSE(registration.matches(0xC001));
}

}  // namespace
}  // namespace hayamiru::core
