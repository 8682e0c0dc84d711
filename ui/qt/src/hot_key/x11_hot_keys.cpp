#include "x11_hot_keys.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "hayamiru/core/hot_key_tables.h"
#include "hot_key_log.h"
#include "key_names.h"

// After the Qt headers: X11's keysym macros collide with nothing there, but keep them last.
#include <X11/keysym.h>

namespace hayamiru::qt {

namespace {

// xcb hands replies over in malloc'ed memory.
template <typename T>
struct FreeReply {
  void operator()(T* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// The keyboard's keysym table, read afresh for each grab so that a changed layout counts.
class KeyboardMap {
 public:
  explicit KeyboardMap(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    minKeycode_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    reply_.reset(xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (reply_) {
      keysyms_ = xcb_get_keyboard_mapping_keysyms(reply_.get());
      perKeycode_ = reply_->keysyms_per_keycode;
      keycodeCount_ = perKeycode_ == 0 ? 0 : reply_->length / perKeycode_;
    }
  }

  // The keys that give `keysym` without a modifier; failing those, the keys that give it
  // with one (a key printed on a shifted level still has to be grabbed).
  std::vector<std::uint8_t> keycodesOf(std::uint32_t keysym) const {
    std::vector<std::uint8_t> found = search(keysym, true);
    return found.empty() ? search(keysym, false) : found;
  }

 private:
  std::vector<std::uint8_t> search(std::uint32_t keysym, bool firstLevelOnly) const {
    std::vector<std::uint8_t> found;
    const int levels = firstLevelOnly ? std::min(perKeycode_, 1) : perKeycode_;
    for (int key = 0; key < keycodeCount_; ++key) {
      for (int level = 0; level < levels; ++level) {
        if (keysyms_[key * perKeycode_ + level] == keysym) {
          found.push_back(static_cast<std::uint8_t>(minKeycode_ + key));
          break;
        }
      }
    }
    return found;
  }

  Reply<xcb_get_keyboard_mapping_reply_t> reply_;
  const xcb_keysym_t* keysyms_ = nullptr;
  int perKeycode_ = 0;
  int keycodeCount_ = 0;
  int minKeycode_ = 0;
};

// Which of the eight modifier bits a key sets, by its keysym: Num Lock and Alt are not on
// fixed bits, only usually on Mod2 and Mod1.
std::uint16_t modifierMaskOf(xcb_connection_t* connection, const KeyboardMap& keyboard,
                             std::initializer_list<std::uint32_t> keysyms, std::uint16_t usual) {
  Reply<xcb_get_modifier_mapping_reply_t> reply(
      xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
  if (!reply) {
    return usual;
  }
  std::vector<std::uint8_t> wanted;
  for (const std::uint32_t keysym : keysyms) {
    const auto codes = keyboard.keycodesOf(keysym);
    wanted.insert(wanted.end(), codes.begin(), codes.end());
  }
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
  const int perModifier = reply->keycodes_per_modifier;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      const xcb_keycode_t code = codes[modifier * perModifier + i];
      if (code != 0 && std::find(wanted.begin(), wanted.end(), code) != wanted.end()) {
        return static_cast<std::uint16_t>(1u << modifier);
      }
    }
  }
  return usual;
}

constexpr std::uint16_t kModifierBits = 0xFF;

}  // namespace

class X11HotKeys::Grab final : public HotKeyGrab {
 public:
  Grab(X11HotKeys& owner, int token) : owner_(owner), token_(token) {}
  ~Grab() override { owner_.release(token_); }
  Grab(const Grab&) = delete;
  Grab& operator=(const Grab&) = delete;

 private:
  X11HotKeys& owner_;
  int token_;
};

std::unique_ptr<X11HotKeys> X11HotKeys::create() {
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<X11HotKeys>(new X11HotKeys(x11->connection()));
}

X11HotKeys::X11HotKeys(xcb_connection_t* connection) : connection_(connection) {
  // Grab on every screen's root, so the key works whichever X screen has the pointer.
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
       xcb_screen_next(&it)) {
    roots_.push_back(it.data->root);
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  for (const auto& [token, held] : held_) {
    ungrab(held);
  }
  xcb_flush(connection_);
}

std::unique_ptr<HotKeyGrab> X11HotKeys::grab(unsigned modifiers, unsigned virtualKey,
                                             std::function<void()> pressed) {
  const std::uint32_t keysym = keysymForVirtualKey(virtualKey);
  if (keysym == 0) {
    qCDebug(hotKeyLog, "X11: no key for virtual-key code 0x%02x, nothing grabbed", virtualKey);
    return nullptr;
  }
  const KeyboardMap keyboard(connection_);
  Held held;
  held.keycodes = keyboard.keycodesOf(keysym);
  if (held.keycodes.empty()) {
    qCDebug(hotKeyLog, "X11: the keyboard has no key for keysym 0x%x, nothing grabbed", keysym);
    return nullptr;
  }
  const std::uint16_t alt =
      modifierMaskOf(connection_, keyboard, {XK_Alt_L, XK_Alt_R}, XCB_MOD_MASK_1);
  const std::uint16_t numLock =
      modifierMaskOf(connection_, keyboard, {XK_Num_Lock}, XCB_MOD_MASK_2);
  held.modifiers =
      static_cast<std::uint16_t>(((modifiers & core::kModShift) != 0 ? XCB_MOD_MASK_SHIFT : 0) |
                                 ((modifiers & core::kModControl) != 0 ? XCB_MOD_MASK_CONTROL : 0) |
                                 ((modifiers & core::kModAlt) != 0 ? alt : 0));
  held.lockStates = {0, XCB_MOD_MASK_LOCK};
  if (numLock != XCB_MOD_MASK_LOCK && (numLock & held.modifiers) == 0) {
    held.lockStates.push_back(numLock);
    held.lockStates.push_back(static_cast<std::uint16_t>(numLock | XCB_MOD_MASK_LOCK));
  }
  held.pressed = std::move(pressed);

  // Checked requests bring a refusal back to this call instead of to Qt's error handler,
  // and touch no process-wide state the way an Xlib error handler would.
  struct Request {
    xcb_void_cookie_t cookie;
    std::uint32_t root;
    std::uint8_t keycode;
    std::uint16_t mask;
  };
  std::vector<Request> requests;
  for (const std::uint32_t root : roots_) {
    for (const std::uint8_t keycode : held.keycodes) {
      for (const std::uint16_t lock : held.lockStates) {
        const auto mask = static_cast<std::uint16_t>(held.modifiers | lock);
        requests.push_back({xcb_grab_key_checked(connection_, 0, root, mask, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                            root, keycode, mask});
      }
    }
  }
  bool refused = false;
  std::vector<const Request*> granted;
  for (const Request& request : requests) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_, request.cookie)) {
      std::free(error);
      refused = true;
    } else {
      granted.push_back(&request);
    }
  }
  if (refused) {
    // All or nothing, as a refused registration on Windows: no half-working key.
    for (const Request* request : granted) {
      xcb_ungrab_key(connection_, request->keycode, request->root, request->mask);
    }
    xcb_flush(connection_);
    qCDebug(hotKeyLog, "X11: grab of %s refused: another program holds it",
            qUtf8Printable(portalTrigger(modifiers, virtualKey)));
    return nullptr;
  }
  qCDebug(hotKeyLog, "X11: grabbed %s (%zu key codes, %zu lock states)",
          qUtf8Printable(portalTrigger(modifiers, virtualKey)), held.keycodes.size(),
          held.lockStates.size());
  const int token = nextToken_++;
  held_.emplace(token, std::move(held));
  return std::make_unique<Grab>(*this, token);
}

void X11HotKeys::ungrab(const Held& held) {
  for (const std::uint32_t root : roots_) {
    for (const std::uint8_t keycode : held.keycodes) {
      for (const std::uint16_t lock : held.lockStates) {
        xcb_ungrab_key(connection_, keycode, root,
                       static_cast<std::uint16_t>(held.modifiers | lock));
      }
    }
  }
}

void X11HotKeys::release(int token) {
  const auto it = held_.find(token);
  if (it == held_.end()) {
    return;
  }
  ungrab(it->second);
  xcb_flush(connection_);
  held_.erase(it);
}

X11HotKeys::Held* X11HotKeys::heldFor(std::uint8_t keycode, std::uint16_t state, int* token) {
  for (auto& [heldToken, held] : held_) {
    if (std::find(held.keycodes.begin(), held.keycodes.end(), keycode) == held.keycodes.end()) {
      continue;
    }
    auto modifiers = static_cast<std::uint16_t>(state & kModifierBits);
    for (const std::uint16_t lock : held.lockStates) {
      modifiers = static_cast<std::uint16_t>(modifiers & ~lock);
    }
    if (modifiers == held.modifiers) {
      *token = heldToken;
      return &held;
    }
  }
  return nullptr;
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const int type = event->response_type & 0x7F;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
    return false;
  }
  // Press and release events have the same layout.
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  if (std::find(roots_.begin(), roots_.end(), key->event) == roots_.end()) {
    return false;
  }
  if (type == XCB_KEY_RELEASE) {
    // Whatever the modifiers are by then: they may have been let go first.
    for (auto& [heldToken, held] : held_) {
      if (std::find(held.keycodes.begin(), held.keycodes.end(), key->detail) !=
          held.keycodes.end()) {
        held.releaseSeen = true;
        held.releasedAt = key->time;
      }
    }
    return false;
  }
  int token = 0;
  Held* held = heldFor(key->detail, key->state, &token);
  if (held == nullptr) {
    return false;
  }
  const bool repeat = held->down && (!held->releaseSeen || held->releasedAt == key->time);
  held->down = true;
  held->releaseSeen = false;
  if (!repeat) {
    // Queued, like the system's hot-key message: the program's handler may open a modal
    // window, which must not run inside Qt's reading of X events.
    QMetaObject::invokeMethod(
        &deliveries_, [this, token] { deliver(token); }, Qt::QueuedConnection);
  }
  return true;
}

void X11HotKeys::deliver(int token) {
  const auto it = held_.find(token);
  if (it != held_.end() && it->second.pressed) {
    qCDebug(hotKeyLog, "X11: hot key pressed");
    // A copy: the handler may release this very grab.
    const std::function<void()> pressed = it->second.pressed;
    pressed();
  }
}

}  // namespace hayamiru::qt
