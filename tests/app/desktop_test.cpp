// Document windows on an X display managed by a window manager: the size box keeps the place,
// the zoom fits the screen and toggles back, the wheel scrolls, closing the last document quits;
// and the program started on each display environment, as a child process.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/cells_view.h"
#include "platform/qt_clipboard.h"
#include "platform/display_probe.h"
#include "platform/qt_shell.h"
#include "shell/loop/events.h"
#include "shell/loop/main_loop.h"
#include "shell/neighbour_services.h"
#include "shell/windows/window.h"

namespace {

CellsView* gView = nullptr;

// The limit of a wait for the window manager or the program: only a fault reaches it, a loaded
// machine is only slower.
constexpr int kSlowMs = 20000;

// Runs passes of the main loop until done() or ms have passed; answers done().
bool runUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms && KeepRunning) ProgramEvent();
  return done();
}

// True once the process has a handler for sig (its bit in SigCgt of /proc/<pid>/status): a loaded
// machine may take seconds to reach main, and a signal before that only shows the default action.
bool waitUntilCatching(qint64 pid, int sig, int ms) {
  QElapsedTimer t;
  t.start();
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  while (t.elapsed() < ms) {
    if (FILE* f = std::fopen(path.c_str(), "r")) {
      char line[256];
      unsigned long long mask = 0;
      while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "SigCgt: %llx", &mask) == 1) break;
      std::fclose(f);
      if (mask & (1ULL << (sig - 1))) return true;
    }
    QThread::msleep(20);
  }
  return false;
}

void runFor(int ms) {
  runUntil([] { return false; }, ms);
}

void shot(const char* name) {
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  screen.save(QString(ORVANTA_SHOTS_DIR) + "/" + name + ".png");
}

oZone content() { return gView->parent->window->contentRect(); }

}  // namespace

TEST(Desktop, WindowsBehaveUnderAWindowManager) {
  mQtPlatform platform;
  mInstallPlatform(&platform);
  gNeighbours.OpenDefaultFiles = [] {
    gView = CellsView::open(oZone{60, 80, 700, 560, 0, 0}, 2400, 3200);
    oZone z{760, 80, 844, 200, 0, 0};
    auto* palette = new oPane;
    palette->initNormalPane("Palette", &z, kPaletteWindowFlags);
    ThePaletteWin = static_cast<oWindow*>(palette->parent);
  };
  mStartUp({});
  // A key ends the splash at once.
  mEvent key;
  key.what = kKeyDown;
  mPostEvent(key);
  ASSERT_TRUE(runUntil([] { return oActiveWindow == gView->parent && !mSplashShown; }, kSlowMs));
  auto* window = static_cast<mQtWindow*>(gView->parent->window);
  QWidget* frame = window->frame();
  EXPECT_TRUE(runUntil([&] { return frame->frameGeometry() != frame->geometry(); }, kSlowMs))
      << "no window manager framed the window";
  runFor(300);
  shot("desktop_start");

  // The size box resizes through setContentRect at the same top-left: the window stays put.
  const oZone start = content();
  for (int grow : {40, -70, 20}) {
    const oZone now = content();
    window->setContentRect(oZone{now.left, now.top, now.right + grow, now.bottom + grow, 0, 0});
    runUntil([&] { return content().right - content().left == now.right - now.left + grow; }, kSlowMs);
    runFor(300);  // time for a window manager's move, if it made one
    EXPECT_EQ(content().left, start.left) << grow;
    EXPECT_EQ(content().top, start.top) << grow;
    EXPECT_EQ(content().right - content().left, now.right - now.left + grow);
  }
  // A resize by the window manager: the panes follow.
  frame->resize(frame->width() + 30, frame->height() + 20);
  ASSERT_TRUE(runUntil([&] { return gView->zone.right - gView->zone.left == content().right - content().left - 15; }, kSlowMs));
  const oZone user = content();

  // The maximise button fits the window inside the screen's available area, bars included; the
  // second press puts it back where it was.
  const QRect area = frame->screen()->availableGeometry();
  auto panesFollow = [&] { return gView->zone.right - gView->zone.left == content().right - content().left - 15; };
  frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
  EXPECT_TRUE(runUntil([&] { return frame->isMaximized() && content().right - content().left > 900 && panesFollow(); }, kSlowMs));
  runFor(300);
  shot("desktop_zoomed");
  // (A window manager may hide a maximised window's thin border just past the screen's edge.)
  const oZone zoomed = content();
  EXPECT_TRUE(area.contains(QRect(zoomed.left, zoomed.top, zoomed.right - zoomed.left, zoomed.bottom - zoomed.top)))
      << zoomed.left << "," << zoomed.top << " - " << zoomed.right << "," << zoomed.bottom;
  EXPECT_EQ(gView->verticalBar->zoneInParent.right, content().right - content().left);  // the bar is at the right edge
  EXPECT_EQ(gView->horizontalBar->zoneInParent.bottom, content().bottom - content().top);
  frame->setWindowState(frame->windowState() & ~Qt::WindowMaximized);
  EXPECT_TRUE(runUntil([&] { return content().right == user.right && content().bottom == user.bottom && panesFollow(); }, kSlowMs));
  runFor(300);
  EXPECT_EQ(content().left, user.left);
  EXPECT_EQ(content().top, user.top);
  EXPECT_EQ(content().right, user.right);
  EXPECT_EQ(content().bottom, user.bottom);

  // The wheel over the view scrolls it.
  const QPointF at(100, 100);
  QWheelEvent wheel(at, window->content()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(window->content(), &wheel);
  EXPECT_TRUE(runUntil([] { return gView->verticalBar->value > 0; }, kSlowMs));
  runFor(200);
  shot("desktop_scrolled");

  // Closing the last document window by the window manager quits, the palette with it.
  frame->close();
  EXPECT_TRUE(runUntil([] { return KeepRunning == 0; }, kSlowMs));
  EXPECT_EQ(ThePaletteWin, nullptr);
  mShutDown();
  mInstallPlatform(nullptr);
}

namespace {

struct Started {
  QProcess process;
  bool started = false;
};

// The program started with the environment changed as given ("NAME=value", or "NAME" to remove it).
void start(Started* s, const std::vector<const char*>& changes) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* change : changes) {
    const QString c(change);
    const int eq = c.indexOf('=');
    if (eq < 0) env.remove(c);
    else env.insert(c.left(eq), c.mid(eq + 1));
  }
  s->process.setProcessEnvironment(env);
  s->process.start(ORVANTA_APP, {});
  s->started = s->process.waitForStarted(10000);
}

// A display number no X server has: neither its socket nor its lock file is there. Servers that
// pick their own number take the lowest free one, so a high number stays free.
std::string UnusedDisplayNumber() {
  for (int n = 597;; ++n) {
    const std::string number = std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 && access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
      return number;
  }
}

}  // namespace

TEST(Desktop, AnUnreachableDisplayGivesTheProgramsOwnMessage) {
  const std::string none = "DISPLAY=:" + UnusedDisplayNumber(), remote = "DISPLAY=localhost:" + UnusedDisplayNumber();
  struct Case {
    const char* name;
    std::vector<const char*> env;
  } cases[] = {
      {"no display at all", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET", "XDG_SESSION_TYPE"}},
      {"no X server there", {none.c_str(), "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
      {"X asked for, none there", {none.c_str(), "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"}},
      {"no compositor there", {"DISPLAY", "WAYLAND_DISPLAY=orvanta-none", "XDG_RUNTIME_DIR=/tmp", "QT_QPA_PLATFORM"}},
      {"Wayland asked for, none there", {"WAYLAND_DISPLAY=orvanta-none", "XDG_RUNTIME_DIR=/tmp", "QT_QPA_PLATFORM=wayland"}},
      {"a host that does not answer", {remote.c_str(), "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
  };
  for (const Case& c : cases) {
    Started s;
    start(&s, c.env);
    ASSERT_TRUE(s.started) << c.name;
    ASSERT_TRUE(s.process.waitForFinished(20000)) << c.name;
    EXPECT_EQ(s.process.exitStatus(), QProcess::NormalExit) << c.name;
    EXPECT_EQ(s.process.exitCode(), 1) << c.name;
    const QString err = QString::fromLocal8Bit(s.process.readAllStandardError());
    EXPECT_TRUE(err.startsWith("Orvanta error 13089: ")) << c.name << ": " << err.toStdString();
  }
}

TEST(Desktop, SignalsQuitThroughTheOrdinaryQuit) {
  struct Case {
    const char* name;
    std::vector<const char*> env;
    int signal;
    int afterMs;  // the splash shows for the first 4 seconds
  } cases[] = {
      // X is there though the compositor is not: the program starts on X.
      {"SIGINT in the window", {"WAYLAND_DISPLAY=orvanta-none", "XDG_RUNTIME_DIR=/tmp", "QT_QPA_PLATFORM"}, SIGINT, 5500},
      {"SIGTERM during the splash", {"QT_QPA_PLATFORM"}, SIGTERM, 1200},
  };
  for (const Case& c : cases) {
    Started s;
    start(&s, c.env);
    ASSERT_TRUE(s.started) << c.name;
    ASSERT_TRUE(waitUntilCatching(s.process.processId(), c.signal, 30000)) << c.name;
    EXPECT_FALSE(s.process.waitForFinished(c.afterMs)) << c.name << ": "
                                                      << s.process.readAllStandardError().toStdString();
    // A process that already ended has no id (0): kill(0) would signal this test's whole group.
    const qint64 pid = s.process.processId();
    ASSERT_GT(pid, 0) << c.name;
    ::kill(static_cast<pid_t>(pid), c.signal);
    // A generous limit: a loaded machine may take long to quit, and how fast it quits is not
    // what this test checks.
    ASSERT_TRUE(s.process.waitForFinished(20000)) << c.name;
    EXPECT_EQ(s.process.exitStatus(), QProcess::NormalExit) << c.name;
    EXPECT_EQ(s.process.exitCode(), 0) << c.name;
  }
}

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(r);
  return atom;
}

// Puts a mark on the root window of the display from a client that then leaves; false when the
// display refused the client.
bool markRootWindow(const char* display) {
  xcb_connection_t* c = xcb_connect(display, nullptr);
  bool ok = !xcb_connection_has_error(c);
  if (ok) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char value[] = "mark";
    ok = !xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, atomNamed(c, "ORVANTA_MARK"),
                                                           XCB_ATOM_STRING, 8, sizeof value - 1, value));
  }
  xcb_disconnect(c);
  return ok;
}

bool rootWindowMarked(const char* display) {
  xcb_connection_t* c = xcb_connect(display, nullptr);
  bool marked = false;
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atomNamed(c, "ORVANTA_MARK"), XCB_ATOM_STRING, 0, 16), nullptr);
    marked = p && xcb_get_property_value_length(p) > 0;
    free(p);
  }
  xcb_disconnect(c);
  return marked;
}

}  // namespace

// An X server resets itself when its last client leaves, and refuses connections while it does:
// the program's display probe keeps its connection until Qt has made its own, else Qt could find
// the server resetting and abort the start. A mark another client leaves on the root window
// survives only while the server does not reset.
TEST(Desktop, TheDisplayProbeKeepsTheServerFromResettingBeforeQtConnects) {
  QProcess server;
  // Xvfb takes a free display number and writes it on its output once it accepts clients.
  server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.waitForStarted(10000));
  QElapsedTimer t;
  t.start();
  while (!server.canReadLine() && t.elapsed() < 30000) server.waitForReadyRead(100);
  const std::string display = ":" + server.readLine().trimmed().toStdString();
  ASSERT_GT(display.size(), 1u);

  const std::string ownDisplay = std::getenv("DISPLAY");
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(mReachablePlatform(), "xcb");
  const bool marked = markRootWindow(display.c_str());
  EXPECT_TRUE(marked && rootWindowMarked(display.c_str())) << "the server reset after the probe";
  mReleaseDisplayProbe();
  setenv("DISPLAY", ownDisplay.c_str(), 1);
  server.kill();
  server.waitForFinished(10000);
}

// Text another program offers only as UTF8_STRING (as `xclip` does) is pasted as text: from the
// clipboard, and from the primary selection (a terminal's selection, plain `xclip`) when the
// clipboard holds nothing. Letters beyond ASCII come in as the program's own (é is 0x8E).
TEST(Desktop, TextOfferedOnlyAsUtf8StringIsPasted) {
  mQtClipboard clipboard;
  struct Case {
    const char* name;
    QStringList xclip;
    QClipboard::Mode owned;
  } const cases[] = {{"the primary selection", {"-quiet"}, QClipboard::Selection},
                     {"the clipboard", {"-quiet", "-selection", "clipboard"}, QClipboard::Clipboard}};
  for (const Case& c : cases) {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    QProcess xclip;
    xclip.start("xclip", c.xclip);
    ASSERT_TRUE(xclip.waitForStarted(10000)) << "xclip is missing (tools/install-deps.sh installs it)";
    xclip.write("x^2+1 \xC3\xA9");
    xclip.closeWriteChannel();
    const auto within = [](const std::function<bool()>& done) {
      QElapsedTimer waited;
      waited.start();
      while (!done() && waited.elapsed() < kSlowMs) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
      }
      return done();
    };
    EXPECT_TRUE(within([&] { return clipboard.data(kTextFlavour) == "x^2+1 \x8E"; })) << c.name;
    EXPECT_TRUE(clipboard.has(kTextFlavour)) << c.name;
    // The selection taken back, and xclip ended.
    QGuiApplication::clipboard()->setText("done", c.owned);
    xclip.kill();
    xclip.waitForFinished(kSlowMs);
  }
}

namespace {

// Waits until a window manager has announced itself on the display (it may still be starting).
bool windowManagerRunning(int ms) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  static const char name[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  bool found = false;
  for (int waited = 0; atom && !found && waited < ms; waited += 100) {
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    found = p && xcb_get_property_value_length(p) > 0;
    free(p);
    if (!found) QThread::msleep(100);
  }
  free(atom);
  xcb_disconnect(c);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "test_desktop needs an X display (run it with tests/app/on_own_display.sh)\n");
    return 1;
  }
  if (!windowManagerRunning(20000)) {
    std::fprintf(stderr, "test_desktop needs a window manager (openbox) on the display\n");
    return 1;
  }
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
