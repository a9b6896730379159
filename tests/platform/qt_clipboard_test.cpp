// The system clipboard under the program's flavours: text converted at the edge, both flavours of a copy.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "foundation/clipboard.h"
#include "foundation/memory.h"
#include "platform/qt_clipboard.h"
#include "qt_test_app.h"

namespace {

class QtClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    oSetClipboardHost(&host);
    host.clear();
  }
  void TearDown() override { oSetClipboardHost(nullptr); }
  std::string read(int kind) {
    char* text = nullptr;
    long size = 0;
    oGetClipboardText(&text, &size, kind);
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
  EXPECT_EQ(read(0), "a\rb?");
}

TEST_F(QtClipboard, ACopyLeavesTextAndExpressionSideBySide) {
  oSetClipboardText("x+1", 3, 0);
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
  EXPECT_EQ(size, 14);
  EXPECT_EQ(read(1), "]|Expr|[x+1]|[");
}

TEST_F(QtClipboard, PicturesFromOtherProgramsCountAsPictures) {
  auto* m = new QMimeData;
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  m->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(m);
  EXPECT_TRUE(host.has(kPictFlavour));
  EXPECT_FALSE(host.has(kTextFlavour));
  host.put(kPNGFlavour, "\x89PNG");
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
}
