// SIGTERM and SIGINT through a self-pipe: no program code runs inside the signal handler.
#include "platform/quit_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/qt_dialog.h"
#include "platform/qt_shell.h"
#include "shell/loop/main_loop.h"

namespace {

int gPipe[2] = {-1, -1};

// Only async-signal-safe calls here: one write, errno kept.
void onQuitSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

void drainAndQuit() {
  char bytes[16];
  while (read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  mInitiateQuit = 1;
  // A dialog up (an error message) would hold the main loop: it is answered as Cancel.
  mCancelShownDialog();
  if (mQtPlatform* qt = mTheQtPlatform()) qt->wake();
}

}  // namespace

void mQuitOnSignals() {
  if (gPipe[0] >= 0) return;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { drainAndQuit(); });
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
