// The Qt window system behind the shell: top-level windows over pixel buffers, input captured
// into the program's event queue (never handled inside Qt's callbacks), the clock, cursors and screens.
#pragma once

#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/surface.h"
#include "shell/windows/platform.h"

class mQtWindow;

// The content of one program window: it copies the window's pixels on paint and queues input.
class mQtContentWidget : public QWidget {
 public:
  mQtContentWidget(mQtWindow* owner, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  mQtWindow* owner_;
};

// The top-level frame of a program window: the menu bar (document windows) above the content.
class mQtWindowWidget : public QWidget {
 public:
  mQtWindowWidget(mQtWindow* owner, Qt::WindowFlags flags);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  mQtWindow* owner_;
};

class mQtWindow : public oPlatformWindow {
 public:
  // popup: borderless over every window, never taking the mouse or the keyboard.
  mQtWindow(const oZone& content, bool floating, const std::string& title, bool popup = false);
  ~mQtWindow() override;

  oPlatformPort* port() override { return &surface_; }
  void setTitle(const std::string& title) override;
  std::string title() override;
  oZone contentRect() override;
  void setContentRect(const oZone& global) override;
  bool frameMargins(oZone* margins) override;
  void show() override;
  void select() override;
  void raise() override;
  void zoom(bool toStandard, const oZone& standard) override;
  // Whether the window shows its standard (zoomed) size.
  bool zoomed();
  void scrollPixels(const oZone& z, int32_t dh, int32_t dv) override;
  bool visibleIn(const oZone& z) override;
  void feedbackFill(const oZone& z, const oFeedbackInk& ink) override;
  void feedbackFrame(const oZone& z, int32_t width, bool grey, const oFeedbackInk& ink) override;
  void feedbackLine(oPoint from, oPoint to, int32_t width, const oFeedbackInk& ink) override;
  void feedbackPolygon(int n, const oPoint* p, const oFeedbackInk& ink) override;
  void feedbackString(const char* s, int font, int32_t scale, oPoint baselineLeft, const oFeedbackInk& ink) override;
  bool isFrontAndActive() override;

  // (Re)builds the menu bar of a document window from the platform's menus.
  void fillMenuBar();
  // Opens the first menu of the menu bar (F10); false when the window has none.
  bool openFirstMenu();
  // Keeps the pixels in step with the widget's size in points and the screen's device pixel
  // ratio (the old pixels stay at the top left).
  void resizeBuffer(int w, int h);
  // The device pixels per point of the window's pixels.
  qreal pixelRatio() const override { return buffer_.devicePixelRatio(); }
  QImage& pixels() { return buffer_; }
  // The pixels as they were last handed to the window system (the pixels themselves before the
  // first hand-over, or when they changed size since): what a part of the window exposed again
  // shows, so that the screen always holds what the next hand-over compares against.
  const QImage& shownPixels() const;
  mSurface& surface() { return surface_; }
  mQtWindowWidget* frame() { return frame_.get(); }
  mQtContentWidget* content() { return content_; }
  // Asks Qt to show the pixels again when the program drew into them since they were last
  // shown; a window at rest is not repainted.
  void showChanges();

 private:
  // Applies ink to the pixels that paint (drawing in white on a clear mask, window coordinates)
  // covers inside bounds; with grey only every other pixel, in a checkerboard.
  void applyFeedback(const QRect& bounds, const oFeedbackInk& ink, bool grey,
                     const std::function<void(QPainter&)>& paint);
  // The content rectangle z (global) moved and cut so that the whole frame fits the available
  // area of the window's screen.
  oZone fitToScreen(const oZone& z);
  // A rectangle in points as the device pixels of the window's pixels that it covers.
  QRect deviceRect(const QRect& r) const;
  // The height of the window's own menu bar (0: none).
  int ownMenuBarHeight() const;

  QImage buffer_;
  mSurface surface_;
  std::unique_ptr<mQtWindowWidget> frame_;
  mQtContentWidget* content_ = nullptr;  // owned by the frame
  class mQtMenuBar* menuBar_ = nullptr;   // owned by the frame; none for floating windows
  bool placed_ = false;  // placed on the screen when first shown
  void placeBeforeShowing();
  bool zoomed_ = false;
  qint64 shownKey_ = 0;  // the pixels' cache key when they were last handed to Qt
  QImage shown_;         // a copy of the pixels as they were last handed to Qt
  QRegion touched_;      // the device pixels moved or inked since then, besides the surface's drawing
  oZone userContent_{0, 0, 0, 0, 0, 0};  // the content rectangle the user gave, while zoomed
  oZone standard_{0, 0, 0, 0, 0, 0};
};

class mQtPlatform : public mPlatform {
 public:
  mQtPlatform();
  ~mQtPlatform() override;

  uint32_t ticks() override;
  void waitForEvents(uint32_t maxTicks) override;
  void sleepTicks(uint32_t ticks) override;
  void pumpEvents() override;
  bool mouseButtonDown() override;
  oPoint mousePosition() override;
  void setCursor(int cursor) override;
  void showHelp(const std::string& text) override;
  void hideCursorUntilMoved() override;
  void beep() override;
  void notifyUser(bool post) override;
  uint32_t caretTicks() override;
  bool screenAreaAt(oPoint p, oZone* area) override;
  oZone mainScreenArea() override;
  // The height a document window's frame adds above its content: the title bar and the menu bar.
  int menuBarHeight() override;
  std::vector<oPlatformWindow*> windowsFrontToBack() override;
  oPlatformWindow* newWindow(const oZone& content, int kind, bool floating, const std::string& title,
                             oWindow* owner) override;
  void disposeWindow(oPlatformWindow* w) override;
  oRasterSurface* windowSurface(oPlatformWindow* w) override;
  void showSplash(const oDialogLayout* layout) override;
  void closeSplash() override;
  void installMenuBar(const std::vector<short>& menus) override;
  void appendMenuItems(short menu, const std::vector<std::string>& texts) override;
  void menuChanged(short menu) override;
  void hiliteMenu(short menu) override;
  bool popUpMenuSelect(short menu, short under, oPoint global, short* chosenMenu, short* chosenItem) override;
  std::vector<std::string> fontFamilies() override;
  unsigned short modifiers() override;
  char decimalSeparator() override;
  void initGraphics() override;
  void checkScreenDepth() override;
  bool hasDisplay() override;

  // Called by the capture: the window moves to the front of the program's order.
  void movedToFront(mQtWindow* w);
  // The front document window (not the palette) that is shown; null when none is.
  mQtWindow* frontDocument() const;
  // The floating palette, when one is open.
  mQtWindow* palette() const;
  // Ties the palette to the front document window: it floats above the program's document windows
  // only, and below the dialogs that come after it.
  void keepPaletteAboveDocuments();
  // Ends a wait early because input arrived.
  void wake();
  // Puts on screen what was drawn into the windows' pixels since they were last shown.
  void showChanges();
  // The menu bar shown at the top of every document window.
  const std::vector<short>& menuBar() const { return menuBar_; }
  const std::vector<std::string>& helpItems() const { return helpItems_; }

 private:
  uint32_t startTicks_ = 0;  // mCoarseTicks() when the platform was made
  std::vector<mQtWindow*> order_;  // front to back
  std::unique_ptr<QWidget> splash_;
  int menuBarHeight_ = 0;  // of the menu bar, measured once
  int cursor_ = -1;        // the cursor last set
  std::vector<short> menuBar_;
  std::vector<std::string> helpItems_;
  class QEventLoop* waiting_ = nullptr;
  QMetaObject::Connection stateWatch_;
  // The notification: whether icon 1056 stands in for the program's icon, and the icon it replaced.
  bool noticeShown_ = false;
  QIcon iconBeforeNotice_;
};

// The installed Qt platform (null before the application makes one).
mQtPlatform* mTheQtPlatform();
// The window a dialog or alert concerns: the active window of the program (a document window or a
// dialog), else the front document window; null when none is shown.
QWidget* mDialogOwner();
// Makes a top-level dialog transient for mDialogOwner() before it shows, so that the window manager
// keeps it in front of that window and of the palette (with no owner the window system would tie it
// to a hidden window and could stack it behind the notebook).
void mPutInFront(QWidget* dialog);
// The place for a new top-level window of that frame size near wanted: inside the screen's available
// area, and clear of the floating palette where there is room.
QPoint mPlaceClearOfPalette(const QRect& wanted);
// The application went to the background (suspend) or came back to the front (resume): queues
// the operating-system event once per change.
void mApplicationStateChanged(Qt::ApplicationState state);
// Program events from Qt input: modifiers in the program's bits, a Mac Roman character of a key.
unsigned short mModifiersFromQt(Qt::KeyboardModifiers m);
int mCharacterOfKey(int key, const QString& text, Qt::KeyboardModifiers m);
// Unicode to Mac Roman (0 when the character has none).
unsigned char mUnicodeToMacRoman(char16_t u);
QString mMacRomanToQString(const char* s);
