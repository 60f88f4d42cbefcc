// Activation on X11 through a connection of our own: Qt reads the events of
// its connection on another thread, and the server time comes as an event
// (the PropertyNotify of a property changed on a window made for it).
#include "platform/forms/x11_activation.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace solvexa::forms {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a property, empty when it is missing.
std::vector<std::uint32_t> Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type) {
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return {values, values + count};
}

// The server's current time: change a property of a window of our own and
// read the time of the notification.
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t root) {
  const xcb_window_t probe = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  xcb_change_property(c, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
  xcb_flush(c);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const bool notify = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
    if (notify) time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
    std::free(event);
    if (notify) break;
  }
  xcb_destroy_window(c, probe);
  return time;
}

// Whether a window manager that handles _NET_ACTIVE_WINDOW runs: its check
// window names itself, and the atom is among those it supports.
bool ManagerActivates(xcb_connection_t* c, xcb_window_t root, xcb_atom_t activeWindow) {
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  const auto fromRoot = Property32(c, root, check, XCB_ATOM_WINDOW);
  if (fromRoot.empty()) return false;
  const auto fromItself = Property32(c, fromRoot[0], check, XCB_ATOM_WINDOW);
  if (fromItself.empty() || fromItself[0] != fromRoot[0]) return false;
  for (const std::uint32_t atom : Property32(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
    if (atom == activeWindow) return true;
  }
  return false;
}

// Lets the X server carry out what Qt has sent so far (the window's map
// request above all), so that the focus is not given to an unmapped window.
void SyncQtConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* qt = x11->connection();
  std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
}

}  // namespace

bool ActivateOnX11(std::uint32_t window) {
  if (qGuiApp == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
  SyncQtConnection();
  int screenNumber = 0;
  const std::unique_ptr<xcb_connection_t, Disconnect> connection(
      xcb_connect(nullptr, &screenNumber));
  xcb_connection_t* c = connection.get();
  if (xcb_connection_has_error(c) != 0) return false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int k = 0; k < screenNumber && screens.rem > 0; ++k) xcb_screen_next(&screens);
  if (screens.rem == 0) return false;
  const xcb_window_t root = screens.data->root;

  const xcb_timestamp_t now = ServerTime(c, root);
  const xcb_atom_t activeWindow = Atom(c, "_NET_ACTIVE_WINDOW");
  if (ManagerActivates(c, root, activeWindow)) {
    // What QWindow::requestActivate sends (source: an application), with
    // the current time instead of the time of this program's last input.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeWindow;
    message.data.data32[0] = 1;
    message.data.data32[1] = now;
    message.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  } else {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, now);
  }
  // A round trip, so that the requests are carried out before we disconnect.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return true;
}

}  // namespace solvexa::forms
