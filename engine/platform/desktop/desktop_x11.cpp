/*
 * Issues raw xcb requests on the connection Qt already holds. Each function that talks to the
 * server first fetches the cached connection and returns a neutral answer (nothing, false or
 * nullopt) when there is none. Replies are owned by Reply and freed on return. Atoms are interned
 * by name on demand. The root window is picked by the screen number parsed from DISPLAY. Property
 * writes are flushed at once, so the request leaves the buffer now rather than with later traffic.
 */
#include "desktop_x11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace x11 {
namespace {

// The event wait asks for the connection on every wake; looking Qt's native
// interface up each time costs a lock and string compares, while the
// connection lives as long as the application object.
xcb_connection_t* Connection() {
    static const QGuiApplication* application = nullptr;
    static xcb_connection_t* connection = nullptr;
    // Comparing against qGuiApp repeats the lookup when the application object is replaced, so a
    // new application gets its own connection looked up.
    if (application != qGuiApp) {
        auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection = native != nullptr ? native->connection() : nullptr;
        application = qGuiApp;
    }
    return connection;
}

int ScreenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name parses the DISPLAY variable, e.g. ":0.1" yields screen 1; a missing or
    // unparsable value falls back to screen 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
        return 0;
    }
    // The parse allocates the host name on success; it is not needed here.
    std::free(host);
    return screen;
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Stops on the last screen if the number exceeds the count: screen 3 with two roots ends on
    // the second.
    for (int i = ScreenNumber(); i > 0 && it.rem > 1; --i) {
        xcb_screen_next(&it);
    }
    return it.data->root;
}

constexpr auto kCompositorRecheck = std::chrono::seconds(3);

// xcb replies are malloc'd by the library, so std::free releases them; a failed request leaves the
// pointer null.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    // only_if_exists is 0, so the server creates a missing atom; a failed reply gives
    // XCB_ATOM_NONE.
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

void SetWindowClass(WId window, const std::string& name) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    // Instance and class, each NUL-terminated.
    std::string value = name + '\0' + name + '\0';
    // Format 8 with both NULs counted: "app" is written as 8 bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()),
                        value.data());
    xcb_flush(connection);
}

void AddWindowStates(WId window, std::initializer_list<const char*> states) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
    auto xwindow = static_cast<xcb_window_t>(window);
    std::vector<xcb_atom_t> atoms;
    Reply<xcb_get_property_reply_t> existing(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, xwindow, property, XCB_ATOM_ATOM, 0, 1024),
            nullptr),
        &std::free);
    // The length 1024 is in 32-bit units; existing states are kept only when they really are
    // atoms, so the replace below preserves them.
    if (existing && existing->format == 32 && existing->type == XCB_ATOM_ATOM) {
        auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(existing.get()));
        atoms.assign(data, data + existing->value_len);
    }
    for (const char* state : states) {
        // A state already present is appended again; the list is not merged.
        atoms.push_back(Atom(connection, state));
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xwindow, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}

bool CompositorRunning() {
    // Asked for every presented frame. Each question is two round trips to
    // the server, each waking this thread and Qt's event reader; a clock that
    // presents once a second would pay that every second. So the answer is
    // kept a while: a compositor started or stopped shows that much later.
    static std::optional<bool> known;
    static std::chrono::steady_clock::time_point askedAt;
    auto now = std::chrono::steady_clock::now();
    if (known && now - askedAt < kCompositorRecheck) {
        return *known;
    }
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        // Not stored, so the next call asks again.
        return false;
    }
    // Interned once per process from the screen at first call, e.g. _NET_WM_CM_S0 for screen 0.
    static const xcb_atom_t selection =
        Atom(connection, "_NET_WM_CM_S" + std::to_string(ScreenNumber()));
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    // A failed reply is stored as false and also held for the recheck interval.
    known = owner && owner->owner != XCB_WINDOW_NONE;
    askedAt = now;
    return *known;
}

bool PrimaryButtonDown() {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return false;
    }
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, RootWindow(connection)),
                                nullptr),
        &std::free);
    // Queried on the root window; a failed reply reads as not held.
    return pointer && (pointer->mask & XCB_BUTTON_MASK_1) != 0;
}

std::optional<QPoint> WindowOrigin(WId window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    // Translating the window's (0,0) into root coordinates gives its top-left in device pixels,
    // wherever the window manager's frame placed it.
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection,
                                        xcb_translate_coordinates(connection,
                                                                  static_cast<xcb_window_t>(window),
                                                                  RootWindow(connection), 0, 0),
                                        nullptr),
        &std::free);
    if (!origin) {
        return std::nullopt;
    }
    return QPoint(origin->dst_x, origin->dst_y);
}

std::optional<WId> DestroyedWindow(const void* event) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The high bit marks events sent by another client.
    if ((generic->response_type & 0x7F) != XCB_DESTROY_NOTIFY) {
        return std::nullopt;
    }
    return static_cast<WId>(static_cast<const xcb_destroy_notify_event_t*>(event)->window);
}

bool MayMoveWindows(const void* event) {
    // The sent-event bit is masked as above, so synthetic ConfigureNotify events count too.
    switch (static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_DESTROY_NOTIFY:
        return true;
    default:
        return false;
    }
}

bool ConnectionBroken() {
    xcb_connection_t* connection = Connection();
    // A missing connection counts as not broken; the error flag stays set once the connection has
    // failed.
    return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

} // namespace x11
