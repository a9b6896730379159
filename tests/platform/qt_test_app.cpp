// Starts the headless Qt application the drawing tests share.
#include "qt_test_app.h"

#include <QApplication>
#include <cstdlib>

#include "platform/native_port.h"

void mEnsureTestApp() {
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "orvanta_tests";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    mInitGraphics();
    return a;
  }();
  (void)app;
}
