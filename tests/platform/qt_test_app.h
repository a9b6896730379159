// A headless Qt application for the platform tests (offscreen platform, started once; widgets allowed).
#pragma once

#include <QApplication>
#include <cstdlib>

#include "platform/native_port.h"

inline void mEnsureTestApp() {
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    mInitGraphics();
    return a;
  }();
  (void)app;
}
