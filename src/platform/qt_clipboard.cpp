// The program's clipboard flavours as MIME data of Qt's clipboard.
#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "graphics/animation/movie_writer.h"
#include "platform/clipboard_pictures.h"
#include "graphics/fonts/text_encodings.h"
#include "platform/qt_shell.h"

namespace {

struct FlavourType {
  uint32_t flavour;
  const char* mime;
};

const FlavourType kFlavourTypes[] = {
    {kTextFlavour, "text/plain"},       {kExprFlavour, "application/x-orvanta-expr"},
    {kRTFFlavour, "text/rtf"},          {kPictFlavour, "image/x-pict"},
    {kAICBFlavour, "application/postscript"}, {kPDFFlavour, "application/pdf"},
    {kPNGFlavour, "image/png"},         {kMovieFlavour, "video/quicktime"},
    {kNotebookFlavour, "application/x-orvanta-notebook"},
};

QClipboard* clipboard() { return QGuiApplication::clipboard(); }

// Another program's image: Qt's own image data, else a PNG.
QImage foreignImage(const QMimeData* m) {
  if (m->hasImage()) return qvariant_cast<QImage>(m->imageData());
  return QImage::fromData(m->data("image/png"), "PNG");
}

bool hasForeignImage(const QMimeData* m) { return m->hasImage() || m->hasFormat("image/png"); }

// The text to paste: the clipboard's, or, when the clipboard holds nothing at all, the text selected
// in another program (the X primary selection: a terminal's selection, plain `xclip`), which many
// Linux programs offer only so.
const QMimeData* textSource() {
  const QMimeData* m = clipboard()->mimeData();
  if (m && !m->formats().isEmpty()) return m;
  if (!clipboard()->supportsSelection()) return m;
  const QMimeData* selected = clipboard()->mimeData(QClipboard::Selection);
  return selected && selected->hasText() ? selected : m;
}

}  // namespace

QString mMimeTypeOf(uint32_t flavour) {
  for (const FlavourType& t : kFlavourTypes)
    if (t.flavour == flavour) return QString::fromLatin1(t.mime);
  return {};
}

QString mMacTextToQString(const std::string& mac) {
  QString out;
  out.reserve(static_cast<qsizetype>(mac.size()));
  for (unsigned char c : mac) out += c == '\r' ? QChar('\n') : QChar(oMacRomanToUnicode(c));
  return out;
}

std::string mQStringToMacText(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text.at(i).unicode();
    if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QChar('\n')) continue;  // CR LF: one line end
    if (u == '\n') {
      out += '\r';
      continue;
    }
    const unsigned char c = mUnicodeToMacRoman(u);
    out += static_cast<char>(c ? c : '?');
  }
  return out;
}

bool mQtClipboard::has(uint32_t flavour) {
  if (flavour == kTextFlavour) return textSource() && textSource()->hasText();
  const QMimeData* m = clipboard()->mimeData();
  if (!m) return false;
  if (flavour == kPictFlavour) return m->hasFormat("image/x-pict") || hasForeignImage(m);
  if (flavour == kPNGFlavour) return hasForeignImage(m);
  const QString type = mMimeTypeOf(flavour);
  return !type.isEmpty() && m->hasFormat(type);
}

std::string mQtClipboard::data(uint32_t flavour) {
  if (flavour == kTextFlavour) return textSource() ? mQStringToMacText(textSource()->text()) : std::string();
  const QMimeData* m = clipboard()->mimeData();
  if (!m) return {};
  // Pictures of other programs come in as direct-bits pictures of their pixels.
  if (flavour == kPictFlavour && !m->hasFormat("image/x-pict")) return mPictFromImage(foreignImage(m));
  if (flavour == kPNGFlavour && !m->hasFormat("image/png")) return mPNGFromImage(foreignImage(m));
  const QByteArray bytes = m->data(mMimeTypeOf(flavour));
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void mQtClipboard::clear() { clipboard()->setMimeData(new QMimeData); }

void mQtClipboard::put(uint32_t flavour, const std::string& bytes) {
  // Qt replaces the whole clipboard at once: carry the present formats over into the new data.
  auto next = std::make_unique<QMimeData>();
  if (const QMimeData* now = clipboard()->mimeData())
    for (const QString& format : now->formats()) next->setData(format, now->data(format));
  if (flavour == kTextFlavour) {
    next->setText(mMacTextToQString(bytes));
  } else {
    const QString type = mMimeTypeOf(flavour);
    if (type.isEmpty()) return;
    next->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  clipboard()->setMimeData(next.release());
}
