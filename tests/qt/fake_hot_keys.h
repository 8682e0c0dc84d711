#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "hot_key/global_hot_keys.h"

namespace hayamiru::tests {

// The desktop's hot-key mechanism as the tests play it: grabs are kept in a table, a press
// is delivered the way the real ones deliver it (from the event loop), and a combination
// can be held by "another program".
class FakeHotKeys final : public qt::GlobalHotKeys {
 public:
  using Combination = std::pair<unsigned, unsigned>;  // modifiers, virtual key

  explicit FakeHotKeys(qt::HotKeyMechanism mechanism = qt::HotKeyMechanism::X11)
      : mechanism_(mechanism) {}

  qt::HotKeyMechanism mechanism() const override { return mechanism_; }

  std::unique_ptr<qt::HotKeyGrab> grab(unsigned modifiers, unsigned virtualKey,
                                       std::function<void()> pressed) override {
    const Combination combination{modifiers, virtualKey};
    if (combination == heldElsewhere || held.contains(combination)) {
      return nullptr;
    }
    held.emplace(combination, std::move(pressed));
    return std::make_unique<Grab>(*this, combination);
  }

  // The user presses the combination; false when nothing of ours holds it.
  bool press(unsigned modifiers, unsigned virtualKey) {
    const auto it = held.find({modifiers, virtualKey});
    if (it == held.end()) {
      return false;
    }
    const auto pressed = it->second;
    pressed();
    return true;
  }

  std::map<Combination, std::function<void()>> held;
  Combination heldElsewhere{0, 0};

 private:
  class Grab final : public qt::HotKeyGrab {
   public:
    Grab(FakeHotKeys& owner, Combination combination) : owner_(owner), combination_(combination) {}
    ~Grab() override { owner_.held.erase(combination_); }

   private:
    FakeHotKeys& owner_;
    Combination combination_;
  };

  qt::HotKeyMechanism mechanism_;
};

}  // namespace hayamiru::tests
