// Keys typed into the started program as its document window takes them from Qt.
#pragma once

#include <QKeyEvent>
#include <QString>

#include "display/input/keys.h"
#include "platform/qt_keys.h"
#include "shell/menus/key_codes.h"
#include "shell/menus/menus.h"

// One key press as the document window takes it from Qt: a character as a keyboard or input
// method sends it, or a key with modifiers (Alt+4), through the key codes and the keystroke table.
inline void Press(int key, Qt::KeyboardModifiers m, const QString& text) {
  const QKeyEvent e(QEvent::KeyPress, key, m, text);
  mEvent typed[2];
  const int n = mTypedKeyEventsFromQt(&e, typed);
  for (int i = 0; i < n; ++i)
    if (const int code = mGetOverKeyCode(typed[i])) tUserCommand(TranslateChar(code), 1);
}

// Types a script: characters as they are, {Alt+c} the key c with Alt, {tab} the Tab key.
inline void Type(const QString& script) {
  for (qsizetype i = 0; i < script.size(); ++i) {
    if (script.at(i) != '{') {
      const QChar c = script.at(i);
      const int key = c.isLetter() && c.unicode() < 0x80 ? c.toUpper().unicode() : c.unicode();
      Press(key, Qt::NoModifier, QString(c));
      continue;
    }
    const qsizetype close = script.indexOf('}', i);
    const QString chord = script.mid(i + 1, close - i - 1);
    i = close;
    if (chord == "tab") Press(Qt::Key_Tab, Qt::NoModifier, "\t");
    else Press(chord.right(1).toUpper().at(0).unicode(), Qt::AltModifier, QString());
  }
}
