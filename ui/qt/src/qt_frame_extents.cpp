/*
 * Asks an X11 window manager how thick a frame it will draw, before the real window is shown. It
 * first checks that the root window's _NET_SUPPORTED list names the request, then sends that
 * request for a hidden window with the same flags, size and title, and polls that window for the
 * answer. Each way of failing, from no X11 connection to no answer in time, gives zero margins.
 * The calling thread blocks during the wait, for about half a second at worst.
 */
#include "qt_frame_extents.h"

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace hayamiru::qt {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

// The 0 passed as only_if_exists makes the server create an unknown atom, so XCB_ATOM_NONE comes
// back only when the call itself fails.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The CARDINAL list of `property` on `window`; empty when it is not there.
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t property, std::uint32_t count) {
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, count),
      nullptr));
  // A missing property arrives as a reply with format 0, not as a null reply, so both have to be
  // checked.
  if (!reply || reply->format != 32) {
    return {};
  }
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes make the four values of a frame.
  const int length = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<std::uint32_t>(values, values + length);
}

}  // namespace

QMargins frameExtentsBeforeShowing(const QWidget& window) {
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) {
    return {};
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = atomNamed(connection, "_NET_FRAME_EXTENTS");
  const std::vector<std::uint32_t> supported =
      cardinals(connection, root, atomNamed(connection, "_NET_SUPPORTED"), 1024);
  if (request == XCB_ATOM_NONE ||
      std::find(supported.begin(), supported.end(), request) == supported.end()) {
    return {};
  }
  // Asked for a stand-in of the same kind, never mapped: a window whose frame Qt knows
  // before it is shown has its position taken as its client area's, not its frame's.
  QWidget standIn(nullptr, window.windowFlags());
  standIn.setFixedSize(window.size());
  standIn.setWindowTitle(window.windowTitle());
  // winId() makes Qt create the native window now, without showing it; the window manager needs a
  // real id to answer on.
  const auto id = static_cast<xcb_window_t>(standIn.winId());
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = request;
  // Window manager requests go to the root window with these two masks, which is how the manager,
  // listening there, receives them.
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
  // The window manager answers at once; a short wait bounds a slow or silent one.
  const QDeadlineTimer deadline(500);
  while (!deadline.hasExpired()) {
    const std::vector<std::uint32_t> found = cardinals(connection, id, extents, 4);
    if (found.size() == 4) {
      // The property lists left, right, top, bottom, while QMargins takes left, top, right,
      // bottom: 1, 2, 30, 4 becomes QMargins(1, 30, 2, 4).
      return QMargins(static_cast<int>(found[0]), static_cast<int>(found[2]),
                      static_cast<int>(found[1]), static_cast<int>(found[3]));
    }
    QThread::msleep(5);
  }
  return {};
}

}  // namespace hayamiru::qt
