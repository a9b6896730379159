// The system clipboard under the program's flavours: text converted at the edge, both flavours of a
// copy, pictures in and out beside a PNG.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "editor/encoding/encoding_reader.h"
#include "editor/encoding/encoding_writer.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/type_style.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/memory.h"
#include "foundation/streams/streams.h"
#include "graphics/ports/colors.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_clipboard.h"
#include "graphics/pictures/ufo_drawing.h"
#include "platform/qt_clipboard.h"
#include "qt_test_app.h"

namespace {

// The tests work the clipboard from two sides: the program's own calls, which go through the host
// that the fixture installs, and Qt's clipboard, which stands for other programs. What one side
// puts there is read back on the other, or taken round the whole way and compared with the start.
// Kind 0 is plain text, converted on the way, and kind 1 is an expression, which must return
// unchanged. The system clipboard is shared by the tests, so each starts by clearing it.
QImage Filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QByteArray PNG(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The picture drawn at its size, as an image.
QImage Drawn(mUFO* ufo) {
  int32_t w, h, a;
  // The size has to be known first, because the image that receives the drawing is allocated from
  // it.
  oGetUFOInfo(ufo, &w, &h, &a, nullptr);
  oRGBImage rgb(w, h);
  oDrawUFOIntoImage(ufo, &rgb);
  return QImage(rgb.pixels.data(), w, h, int(rgb.rowBytes), QImage::Format_RGB888).copy();
}

class QtClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before the clipboard is touched, and the host must be
    // installed before a test makes its first clipboard call.
    mEnsureTestApp();
    oSetClipboardHost(&host);
    host.clear();
  }
  // The host is a member of the fixture, so it is uninstalled before it is destroyed; otherwise
  // the program would keep a dangling pointer.
  void TearDown() override { oSetClipboardHost(nullptr); }
  std::string read(int kind) {
    char* text = nullptr;
    long size = 0;
    oGetClipboardText(&text, &size, kind);
    // The text is copied by its length, then the buffer, which belongs to the caller, is released.
    std::string out(text, static_cast<size_t>(size));
    _oDisposeMem(reinterpret_cast<unsigned char*>(text));
    return out;
  }
  mQtClipboard host;
};

}  // namespace

TEST_F(QtClipboard, TextGoesOutAsUnicodeAndComesBackAsMacRoman) {
  const std::string mac = "x\xA3y\rcaf\x8E";  // x£y, a Mac line end, café
  oSetClipboardText(mac.data(), static_cast<long>(mac.size()), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("x£y\ncafé"));
  EXPECT_EQ(read(0), mac);

  QGuiApplication::clipboard()->setText(QString::fromUtf8("a\r\nb\xE2\x86\x92"));  // another program's text
  // The pair \r\n folds into one \r, and the arrow, three bytes in UTF-8 but absent from Mac
  // Roman, becomes a single question mark.
  EXPECT_EQ(read(0), "a\rb?");
}

TEST_F(QtClipboard, ACopyLeavesTextAndExpressionSideBySide) {
  oSetClipboardText("x+1", 3, 0);
  // The flag makes the second put add to the clipboard instead of replacing the text. It is
  // global, so it is lowered again at once.
  DontClearClipHack = 1;
  oSetClipboardText("]|Expr|[x+1]|[", 14, 1);
  DontClearClipHack = 0;
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->hasFormat("application/x-orvanta-expr"));
  EXPECT_EQ(m->text(), "x+1");
  unsigned char text = 0, expr = 0, pict = 0, rtf = 0;
  long size = 0;
  oGetClipboardInfo(&text, &pict, &rtf, nullptr, &expr, nullptr, &size);
  EXPECT_EQ(text + expr, 2);
  EXPECT_EQ(pict + rtf, 0);
  // The size reported is that of the expression, 14 bytes, not the 3 of the text beside it.
  EXPECT_EQ(size, 14);
  EXPECT_EQ(read(1), "]|Expr|[x+1]|[");
}

TEST_F(QtClipboard, PicturesFromOtherProgramsCountAsPictures) {
  auto* m = new QMimeData;
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  m->setImageData(image);
  // The clipboard takes ownership of the mime data, so the test does not delete it.
  QGuiApplication::clipboard()->setMimeData(m);
  EXPECT_TRUE(host.has(kPictFlavour));
  EXPECT_FALSE(host.has(kTextFlavour));
  host.put(kPNGFlavour, "\x89PNG");
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
}

TEST_F(QtClipboard, ForeignImagesPasteAsPicturesOfTheirPixels) {
  struct Case {
    const char* name;
    void (*put)(const QImage&);
  } cases[] = {
      {"image/png", [](const QImage& i) {
         auto* m = new QMimeData;
         m->setData("image/png", PNG(i));
         QGuiApplication::clipboard()->setMimeData(m);
       }},
      {"Qt image", [](const QImage& i) { QGuiApplication::clipboard()->setImage(i); }},
  };
  // The same blue image arrives once as encoded PNG bytes and once as a Qt image; both routes must
  // give a picture of the same size and colour.
  for (const Case& c : cases) {
    c.put(Filled(5, 3, qRgb(0, 0, 255)));
    std::unique_ptr<mUFO> u(oGetClipboardUFO());
    ASSERT_NE(u, nullptr) << c.name;
    int32_t w, h, a;
    bool notVersion1 = false;
    oGetUFOInfo(u.get(), &w, &h, &a, &notVersion1);
    EXPECT_EQ(w, 5) << c.name;
    EXPECT_EQ(h, 3) << c.name;
    EXPECT_TRUE(notVersion1) << c.name;
    EXPECT_FALSE(u->hasMovie) << c.name;
    // Pixel 4,2 is the last one of a 5 by 3 image, so a lost row or column would show here.
    EXPECT_EQ(Drawn(u.get()).pixel(4, 2), qRgb(0, 0, 255)) << c.name;
  }
  host.clear();
  EXPECT_EQ(oGetClipboardUFO(), nullptr);
}

TEST_F(QtClipboard, CopyPutsThePictureAndItsPNGButNotTheMovie) {
  oRGBImage red(4, 2);
  // Only green and blue are cleared in each three-byte pixel. Red keeps its initial value, which
  // the PNG check below needs to be 255.
  for (size_t i = 0; i < red.pixels.size(); i += 3) red.pixels[i + 1] = red.pixels[i + 2] = 0;
  std::unique_ptr<mUFO> u(oMakeImageUFO(red, 16));
  const std::vector<uint8_t> movie = {1, 2, 3};
  // The movie is attached so that its absence from the clipboard, checked below, means something.
  mAttachQuickTime(u.get(), movie.data(), movie.size());
  oSetClipboardUFO(u.get(), 0, 0);
  EXPECT_EQ(oFlushCopy(), 1);
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(m, nullptr);
  const QByteArray pict = m->data("image/x-pict");
  EXPECT_EQ(std::vector<uint8_t>(pict.begin(), pict.end()), u->picture);
  EXPECT_FALSE(m->hasFormat("video/quicktime"));
  const QImage png = QImage::fromData(m->data("image/png"), "PNG");
  ASSERT_EQ(png.size(), QSize(4, 2));
  // The mask drops the alpha byte, leaving only the colour to compare.
  EXPECT_EQ(png.pixel(3, 1) & 0xFFFFFF, 0xFF0000u);
  // Pasted back: the same picture; its movie stays behind (no player here).
  std::unique_ptr<mUFO> back(oGetClipboardUFO());
  EXPECT_EQ(back->picture, u->picture);
  EXPECT_FALSE(back->hasMovie);
}

// An expression copied from the editor goes out as the encoding (line breaks, escaped bytes) and
// comes back byte for byte, so it reads as the same text.
TEST_F(QtClipboard, AnExpressionEncodingComesBackAsTheSameText) {
  InitTypeStyles();
  auto encode = [](eExpr* row) {
    auto stream = oNewOMemoryStream(256);
    WriteEncoding(stream.get(), row, "\n", &oWhite, 0, 0, 0, 0);
    return stream->finish();
  };
  eOwned row(eNewString(0));
  for (int i = 0; i < 16; ++i) {  // long enough for several line breaks
    // Over the 16 rounds the second byte runs from 0x80 to 0xE9 and the third from 0xF0 to 0xFF,
    // so each word holds two bytes outside ASCII. The length of 4 passed below includes the
    // closing zero.
    const char text[] = {'w', static_cast<char>(0x80 + 7 * i), static_cast<char>(0xF0 + i), 0};
    for (eExpr* node : {static_cast<eExpr*>(eNewWord(text, 4, &TheZeroTypeStyle, 0)),
                        static_cast<eExpr*>(eNewPseudo('s', &TheZeroTypeStyle, 0))}) {
      // Replacing the empty range at r->count appends the node. The row is released first because
      // replaceString returns the row to keep, and reset must not dispose of the old one while it
      // may be that same row.
      auto* r = static_cast<eString*>(row.release());
      row.reset(eString::replaceString(r, r->count, r->count, node));
    }
  }
  const std::string encoding = encode(row.get());
  // Without a line break in the encoding, the round trip would not show that breaks survive, so
  // the test stops here.
  ASSERT_NE(encoding.find('\r'), std::string::npos);
  oSetClipboardText(encoding.data(), static_cast<long>(encoding.size()), 1);
  const std::string pasted = read(1);
  EXPECT_EQ(pasted, encoding);
  eOwned back(TextToTree(pasted.data(), static_cast<long>(pasted.size())));
  ASSERT_NE(back.get(), nullptr);
  // The reader may split a word at its escaped bytes; the text is what must come back.
  auto text = [](const eExpr* row) {
    std::string out;
    // Words are joined without a separator, so a word split in two reads the same as a whole one.
    // Any other node becomes an underscore, so a lost or displaced one still shows.
    for (int i = 0; i < row->count; ++i)
      out += row->get(i)->isWord() ? static_cast<const eWord*>(row->get(i))->text() : "_";
    return out;
  };
  EXPECT_EQ(text(back.get()), text(row.get()));
}
