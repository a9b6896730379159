// Qt's file dialogs, colour picker and desktop services behind the file services record.
#include "platform/qt_file_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QStandardPaths>
#include <QUrl>

#include "platform/qt_shell.h"
#include "platform/starters_download.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_names.h"
#include "shell/files/file_types.h"
#include "shell/loop/events.h"

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Runs a file dialog in front of the window it concerns; the chosen path, or empty when cancelled.
// The folder of a notebook chosen is kept: the next dialog starts there.
QString chosenPath(QFileDialog& dialog) {
  mPutInFront(&dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  const QString chosen = dialog.selectedFiles().first();
  if (QFileInfo(chosen).suffix().compare(QLatin1String("vdr"), Qt::CaseInsensitive) == 0)
    oRememberLastUsedFolder(QFileInfo(chosen).absolutePath().toStdString());
  return chosen;
}

// The folder last used for a notebook, else the home folder.
QString startFolder() {
  const std::string last = oLastUsedFolder();
  return last.empty() ? QDir::homePath() : FromUtf8(last);
}

}  // namespace

std::string mFileFilter(const std::string& proposed) {
  struct Kind {
    const char* extension;
    const char* name;
  };
  static constexpr Kind kKinds[] = {
      {"vdr", "Orvanta notebooks"}, {"vdp", "Orvanta web copies"}, {"html", "Web pages"},
      {"htm", "Web pages"},         {"eps", "EPS pictures"},       {"wrl", "VRML worlds"},
      {"pict", "PICT pictures"},    {"ai", "Illustrator pictures"}, {"png", "PNG pictures"},
      {"mng", "MNG animations"},    {"gif", "GIF animations"},     {"mov", "Movies"},
      {"mp4", "Movies"},            {"txt", "Text files"},
  };
  const QString suffix = QFileInfo(FromUtf8(proposed)).suffix().toLower();
  const QString all = QStringLiteral("All files (*)");
  if (suffix.isEmpty()) return all.toStdString();
  // Notebooks include the lifeboat's rescues ("Untitled rec", "a.vdr rec"); a pattern cannot hold
  // the blank before "rec".
  const QString rescues = suffix == QLatin1String("vdr") ? QStringLiteral(" *rec") : QString();
  for (const Kind& k : kKinds)
    if (suffix == QLatin1String(k.extension))
      return QStringLiteral("%1 (*.%2%3);;%4").arg(QLatin1String(k.name), suffix, rescues, all).toStdString();
  return QStringLiteral("%1 files (*.%2);;%3").arg(suffix.toUpper(), suffix, all).toStdString();
}

bool mOpenFileDialog(const std::string& prompt, const std::string& kind, std::string* path) {
  QFileDialog dialog(nullptr, FromUtf8(prompt), startFolder(), FromUtf8(mFileFilter("any." + kind)));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The keys held as the file is chosen (Alt asks for a lenient read), taken from the key press
  // or click that chose it: by the time the dialog has closed they may be up again.
  unsigned short held = 0;
  QObject::connect(&dialog, &QDialog::accepted,
                   [&held] { held = mModifiersFromQt(QGuiApplication::keyboardModifiers()); });
  const QString chosen = chosenPath(dialog);
  if (chosen.isEmpty()) return false;
  mQualifyChoiceModifiers(held);
  *path = chosen.toStdString();
  return true;
}

bool mSaveFileDialog(const std::string& prompt, const std::string& proposed, std::string* path) {
  QFileDialog dialog(nullptr, FromUtf8(prompt), QString(), FromUtf8(mFileFilter(proposed)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(FromUtf8(mProposedSavePath(proposed)));
  const QString chosen = chosenPath(dialog);
  if (chosen.isEmpty()) return false;
  *path = chosen.toStdString();
  return true;
}

bool mOpenWithDefault(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(FromUtf8(path)));
}

// Only https addresses go to the browser: no other scheme can reach a program through it.
bool mOpenUrl(const std::string& url) {
  const QUrl address(FromUtf8(url), QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != "https" || address.host().isEmpty()) return false;
  return QDesktopServices::openUrl(address);
}

bool mColorWheel(const std::string& prompt, uint16_t rgb[3]) {
  const QColor start = QColor::fromRgb(rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8);
  const QColor picked = QColorDialog::getColor(start, mDialogOwner(), FromUtf8(prompt));
  if (!picked.isValid()) return false;
  rgb[0] = static_cast<uint16_t>(picked.red() * 257);
  rgb[1] = static_cast<uint16_t>(picked.green() * 257);
  rgb[2] = static_cast<uint16_t>(picked.blue() * 257);
  return true;
}

bool mPostScriptName(const std::string& family, bool bold, bool italic, std::string* name) {
  QFont font(FromUtf8(family), 12, bold ? QFont::Bold : QFont::Normal, italic);
  font.setStyleStrategy(QFont::NoFontMerging);
  if (QFontInfo(font).family().compare(FromUtf8(family), Qt::CaseInsensitive) != 0) return false;
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return false;
  QByteArray table = raw.fontTable("name");
  // The PostScript name (name id 6) from the font's name table, Windows or Mac platform.
  if (table.size() < 6) return false;
  auto u16 = [&](int at) { return static_cast<int>(static_cast<unsigned char>(table[at]) << 8 | static_cast<unsigned char>(table[at + 1])); };
  const int count = u16(2), strings = u16(4);
  for (int i = 0; i < count && 6 + i * 12 + 12 <= table.size(); ++i) {
    const int r = 6 + i * 12;
    if (u16(r + 6) != 6) continue;
    const int platform = u16(r), length = u16(r + 8), offset = strings + u16(r + 10);
    if (offset + length > table.size()) continue;
    std::string text;
    for (int k = 0; k < length; k += platform == 1 ? 1 : 2)
      text += table[offset + k + (platform == 1 ? 0 : 1)];
    if (!text.empty()) {
      *name = text;
      return true;
    }
  }
  return false;
}

std::string mProposedSavePath(const std::string& proposed) {
  if (proposed.find('/') != std::string::npos) return proposed;
  return (startFolder() + "/" + FromUtf8(proposed)).toStdString();
}

std::string mDesktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString(); }
