// While a modal dialog runs, the program's other windows take no input: a click in them beeps, a
// move by the user (dragging a title bar) is undone, keys bring the dialog back to the front, and
// their menu bars stay usable, so that the Edit menu can reach the dialog's text fields.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class mQtModalGuard : public QObject {
 public:
  explicit mQtModalGuard(QWidget* dialog);
  ~mQtModalGuard() override;

  // The program itself moved a top-level window: that is its place while the dialog runs.
  static void keepPlace(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Place {
    QPointer<QWidget> window;
    QPoint where;
  };
  bool belongsToDialog(QWidget* w) const;
  void remember(QWidget* window);
  void undoMove(QWidget* window);
  void beepOnce();

  QPointer<QWidget> dialog_;
  QHash<QWidget*, Place> places_;
  QElapsedTimer lastBeep_;
};
