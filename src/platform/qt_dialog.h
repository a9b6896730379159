// The Qt dialog host: a modal Qt dialog built from a dialog layout, items placed at their
// rectangles and kept in step with the runner's item state, user items drawn by the program's
// ports into the dialog's pixels, and a nested event loop that answers one item hit at a time.
#pragma once

#include <QDialog>
#include <QImage>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/interaction/dialog_runner.h"
#include "platform/surface.h"
#include "shell/windows/dialog_filter.h"
#include "shell/windows/platform.h"

class mQtDialogHost;

// The dialog's top-level widget: its background holds the pixels the user items draw into.
class mQtDialogFrame : public QDialog {
 public:
  explicit mQtDialogFrame(mQtDialogHost* host);
  QImage& pixels() { return pixels_; }
  mSurface& surface() { return surface_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override {}  // Escape and closing are the key filter's and the program's
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  mQtDialogHost* host_;
  QImage pixels_;
  mSurface surface_;
};

// The dialog as a platform window, so that widgets on its user items draw into its pixels.
class mQtDialogWindow : public oPlatformWindow {
 public:
  explicit mQtDialogWindow(mQtDialogFrame* frame) : frame_(frame) {}
  oPlatformPort* port() override { return &frame_->surface(); }
  void setTitle(const std::string& title) override;
  std::string title() override;
  oZone contentRect() override;
  void setContentRect(const oZone& global) override;
  void show() override;
  void select() override;
  void scrollPixels(const oZone&, int32_t, int32_t) override {}

 private:
  mQtDialogFrame* frame_;
};

// A menu choice made while a modal dialog shows goes to that dialog; false when none shows.
bool mQtDialogMenuChoice(short menu, short item);

class mQtDialogHost : public oDialogHost {
 public:
  mQtDialogHost();
  ~mQtDialogHost() override;

  void opened(oOpenDialog& dialog) override;
  short nextItemHit(oOpenDialog& dialog) override;
  short pendingItemHit(oOpenDialog& dialog) override;
  void itemChanged(oOpenDialog& dialog, short item) override;
  void flashItem(oOpenDialog& dialog, short item) override;
  void closed(oOpenDialog& dialog) override;

  // For tests and the frame: the shown dialog and the Qt widget of an item (null: none).
  mQtDialogFrame* frame() const { return frame_.get(); }
  QWidget* itemWidget(short item) const;

  // Called by the frame and the item widgets.
  void hit(short item);
  // Answers the wait as the dialog's Cancel button (else OK) does.
  void cancel();
  bool filterKey(QObject* watched, class QKeyEvent* e);
  void clickAt(QPoint local, const class QMouseEvent* e);
  // A choice from a menu bar while the dialog runs.
  void menuChoice(short menu, short item);

 private:
  // Cut, Copy or Paste on the focused field (with the Edit title highlighted), a paste being a
  // hit; or Select All of it.
  void editField(mDialogKey action, short item);
  void build(oOpenDialog& d);
  // Sizes the frame and its pixels for the static texts' growth (as fitted now).
  void sizeFrame();
  // Fits the static texts again and moves the widgets to their items' places.
  void refit();
  // Writes where the dialog stands into the driver's remembered position.
  void rememberPosition();
  void drawUserItems();
  void show();

  oOpenDialog* dialog_ = nullptr;
  std::unique_ptr<mQtDialogFrame> frame_;
  std::unique_ptr<mQtDialogWindow> window_;
  std::vector<QWidget*> widgets_;  // item n at n - 1 (owned by the frame); null for user items
  std::deque<short> hits_;
  class QEventLoop* loop_ = nullptr;
  std::unique_ptr<class mQtModalGuard> guard_;
};

// A quit signal arrived: the shown dialog's wait ends as its Cancel button does (nothing when no
// dialog is shown), so that the main loop can quit.
void mCancelShownDialog();
