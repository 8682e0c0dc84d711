#pragma once

#include <QLoggingCategory>

namespace hayamiru::qt {

// What the hot-key mechanism does (the grab and its answer, the portal's session, binding and
// each activation), for a user whose hot key does not fire. Silent unless switched on with
// the environment variable HAYAMIRU_HOTKEY_LOG=1; it then goes to standard error.
const QLoggingCategory& hotKeyLog();

}  // namespace hayamiru::qt
