// Reaching the X display or the Wayland compositor before Qt starts, and the platform to ask for.
#include "platform/display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QLibraryInfo>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool waylandPluginInstalled() {
  const QString dir = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/";
  return QFileInfo::exists(dir + "libqwayland-generic.so") || QFileInfo::exists(dir + "libqwayland-egl.so");
}

std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= list.size()) {
    const size_t end = std::min(list.find(';', from), list.size());
    if (end > from) out.push_back(list.substr(from, end - from));
    from = end + 1;
  }
  return out;
}

// The plugin name of a platform entry ("xcb:option" -> "xcb").
std::string baseName(const std::string& entry) { return entry.substr(0, entry.find(':')); }

bool isWayland(const std::string& base) { return base.rfind("wayland", 0) == 0; }

// The probe's connection to $DISPLAY, open until Qt has made its own.
xcb_connection_t* gHeldDisplay = nullptr;

xcb_connection_t* connectX(const char* display) {
  if (!display && env("DISPLAY").empty()) return nullptr;
  xcb_connection_t* c = xcb_connect(display, nullptr);
  if (c && xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return nullptr;
  }
  return c;
}

// An X server whose last client leaves resets itself and refuses connections meanwhile: Qt,
// connecting right after a probe that had closed, could find it resetting and abort the program.
// The probe's connection is kept until mReleaseDisplayProbe, so the server always has a client.
bool holdXDisplay() {
  if (!gHeldDisplay) gHeldDisplay = connectX(nullptr);
  return gHeldDisplay != nullptr;
}

}  // namespace

bool mXDisplayReachable(const char* display) {
  xcb_connection_t* c = connectX(display);
  if (c) xcb_disconnect(c);
  return c != nullptr;
}

void mReleaseDisplayProbe() {
  if (gHeldDisplay) xcb_disconnect(gHeldDisplay);
  gHeldDisplay = nullptr;
}

bool mWaylandReachable() {
  if (!env("WAYLAND_SOCKET").empty()) return true;  // a socket handed over already connected
  std::string name = env("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  if (name[0] != '/') {
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    name = runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::string mReachablePlatform() {
  std::vector<std::string> asked = split(env("QT_QPA_PLATFORM"));
  if (asked.empty()) {
    if (!env("WAYLAND_DISPLAY").empty() || env("XDG_SESSION_TYPE") == "wayland") asked.push_back("wayland");
    if (!env("DISPLAY").empty()) asked.push_back("xcb");
  }
  std::string out;
  for (const std::string& entry : asked) {
    const std::string base = baseName(entry);
    bool usable;
    if (base == "xcb") usable = holdXDisplay();
    else if (isWayland(base)) usable = waylandPluginInstalled() && mWaylandReachable();
    else usable = true;  // a platform that needs no display server
    if (!usable) continue;
    if (!out.empty()) out += ';';
    out += entry;
  }
  return out;
}
