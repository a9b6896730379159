// Memory and file streams: line ends, compact integers, hexadecimal forms and safe file output.
#include "foundation/streams.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/errors.h"

namespace {

namespace fs = std::filesystem;

std::string written(const std::function<void(oOStream&)>& write) {
  auto s = oNewOMemoryStream(0);
  EXPECT_EQ(oCatchError([&] { write(*s); }), 0);
  return s->finish();
}

std::string readAll(oIStream& s) {
  std::string out;
  for (int ch; (ch = s.getChar()) != oEndOfStream;) out += static_cast<char>(ch);
  return out;
}

// A fresh folder per test for file streams.
class FileStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orvanta_streams_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  static std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

// ---- Compact integers ----

struct CompactCase {
  int32_t value;
  const char* text;  // null: only the round trip is checked
};

const CompactCase kCompactCases[] = {
    {0, " "},           {-1, "_"},          {31, "?"},
    {-31, "A"},         {32, "b @"},        {-32, "b_@"},
    {100, "b!D"},       {-100, "b^<"},      {2047, "b?_"},
    {-2047, "b@!"},     {2048, "c @ "},     {-2048, "c_@ "},
    {13136, "c#-0"},    {131071, nullptr},  {-131071, nullptr},
    {131072, "d @  "},  {-131072, nullptr}, {8388607, nullptr},
    {-8388607, nullptr}, {8388608, "e @   "}, {-8388608, nullptr},
    {536870911, nullptr}, {-536870911, nullptr}, {536870912, "f @    "},
    {-536870912, nullptr}, {2147483647, "f!_____"}, {-2147483647, nullptr},
    {INT32_MIN, "f^     "},
};

TEST(CompactIntegers, WriteTheDocumentedTextAndReadBack) {
  for (const CompactCase& c : kCompactCases) {
    std::string text = written([&](oOStream& s) { s.putInt(c.value); });
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.value;
    }
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    int32_t back = 0;
    ASSERT_EQ(oCatchError([&] { back = in->getInt(); }), 0) << c.value;
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(in->getChar(), oEndOfStream) << c.value;
  }
}

TEST(CompactIntegers, NulAndBraceReadAsZeroAndStayUnread) {
  for (const std::string& text : {std::string("}x"), std::string("\0x", 2)}) {
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    int32_t v = 7;
    ASSERT_EQ(oCatchError([&] { v = in->getInt(); }), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(in->getChar(), static_cast<unsigned char>(text[0]));
  }
}

TEST(CompactIntegers, MalformedInputRaises13136) {
  const std::string bad[] = {
      "a", "g", "", "\xC3", "~",
      "b",                 // ends inside
      "c @",               // ends inside
      "b\x01 ",            // a control character as a digit
      "b ~",               // a digit above the grave accent
      "f@     ",           // -2^35: beyond 32 bits
      "f\"     ",          // 2^31: beyond 32 bits
      std::string("b \xFF", 3),
  };
  for (const std::string& text : bad) {
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    EXPECT_EQ(oCatchError([&] { in->getInt(); }), kErrBadInput) << text;
  }
}

// ---- Hexadecimal ----

TEST(Hexadecimal, LittleEndianUpperCase) {
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT32(0x12345678); }), "78563412");
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT16(0x1234); }), "3412");
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT8(0xAB); }), "AB");
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT64(0x01020304, 0xA0B0C0D0); }),
            "04030201D0C0B0A0");
  EXPECT_EQ(written([](oOStream& s) { s.putHexText("\x00\xFF\x7F", 3); }), "00FF7F");
}

TEST(Hexadecimal, ReadersTakeEitherCaseAndZeroForNonDigits) {
  struct Case {
    const char* text;
    uint16_t value;
  } cases[] = {{"3412", 0x1234}, {"zz12", 0x1200}, {"abCD", 0xCDAB}, {"12", 0x0012}};
  for (const Case& c : cases) {
    auto in = oNewIMemoryStream(c.text, static_cast<long>(std::strlen(c.text)));
    uint16_t v = 0;
    in->getHexUINT16(&v);
    EXPECT_EQ(v, c.value) << c.text;
  }
  const char text[] = "78563412D0C0B0A0";
  auto in = oNewIMemoryStream(text, 16);
  uint32_t first = 0, second = 0;
  in->getHexUINT64(&first, &second);
  EXPECT_EQ(first, 0x12345678u);
  EXPECT_EQ(second, 0xA0B0C0D0u);
  char bytes[3];
  auto hex = oNewIMemoryStream("00FF7F", 6);
  hex->getHexText(bytes, 3);
  EXPECT_EQ(std::string(bytes, 3), std::string("\x00\xFF\x7F", 3));
}

// ---- Memory streams ----

TEST(MemoryStreams, LineEndsAreCrInMemoryAndLfToReaders) {
  EXPECT_EQ(written([](oOStream& s) { s.putText("x\ny", 3); }), "x\ry");
  EXPECT_EQ(written([](oOStream& s) { s.putLine("a"); s.putFLine("%d", 5); }), "a\r5\r");
  const char text[] = "A\r\nB\rC";
  auto in = oNewIMemoryStream(text, 6);
  EXPECT_EQ(readAll(*in), "A\nB\nC");
}

TEST(MemoryStreams, EveryByteComesBackAsZeroTo255) {
  const char text[] = {'\0', '\x90', '\xB0', '\xFF'};
  auto in = oNewIMemoryStream(text, 4);
  EXPECT_EQ(in->getChar(), 0);
  EXPECT_EQ(in->getChar(), 0x90);
  EXPECT_EQ(in->getChar(), 0xB0);
  EXPECT_EQ(in->getChar(), 0xFF);
  EXPECT_EQ(in->getChar(), oEndOfStream);
  auto again = oNewIMemoryStream(text, 4);
  char buf[8];
  long got = 0;
  again->getText(buf, 8, &got);
  EXPECT_EQ(got, 4);
}

TEST(MemoryStreams, PushBackNeverWritesTheCallersBufferAndSurvivesCrLf) {
  static const char text[] = "A\r\nB";  // read-only storage: writing it would crash
  auto in = oNewIMemoryStream(text, 4);
  EXPECT_EQ(in->getChar(), 'A');
  EXPECT_EQ(in->getChar(), '\n');
  in->unGetChar('\n');
  EXPECT_EQ(in->getChar(), '\n');
  EXPECT_EQ(in->getChar(), 'B');
  in->unGetChar('Z');
  EXPECT_EQ(in->getChar(), 'Z');
  EXPECT_EQ(in->getChar(), oEndOfStream);
}

TEST(MemoryStreams, SeekIsClampedAndBinaryIsRaw) {
  const char text[] = "ab\rcd";
  auto in = oNewIMemoryStream(text, 5);
  in->seek(100);
  EXPECT_EQ(in->tell(), 5);
  EXPECT_EQ(in->getChar(), oEndOfStream);
  in->seek(-4);
  EXPECT_EQ(in->tell(), 0);
  unsigned char buf[10];
  long got = 0;
  in->getBinary(buf, 10, &got);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "ab\rcd");
}

TEST(MemoryStreams, LinesAreBoundedAndSkipToCharStopsAtTheEnd) {
  const char text[] = "hello\nworld";
  auto in = oNewIMemoryStream(text, 11);
  char buf[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(in->getLine(buf, 0, '\n'), 0);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(in->getLine(buf, 4, '\n'), 3);
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(oCatchError([&] { in->skipToChar('\n'); }), 0);
  EXPECT_EQ(in->getChar(), 'w');
  EXPECT_EQ(oCatchError([&] { in->skipToChar('\n'); }), kErrBadInput);
}

TEST(MemoryStreams, GrowsAndFinishesWithEverythingWritten) {
  EXPECT_EQ(written([](oOStream&) {}), "");
  auto s = oNewOMemoryStream(1);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    s->putF("%d,", i);
    expected += std::to_string(i) + ",";
  }
  EXPECT_EQ(s->count, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(s->finish(), expected);
}

TEST(MemoryStreams, FormattedTextHasNoLengthLimit) {
  std::string longText(5000, 'x');
  EXPECT_EQ(written([&](oOStream& s) { s.putF("<%s>", longText.c_str()); }), "<" + longText + ">");
}

TEST(MemoryStreams, NumbersUseThePointWhateverTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      switched = true;
      break;
    }
  }
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
  std::string text = written([](oOStream& s) { s.putF("%.2f", 1.5); });
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "1.50");
}

// ---- File streams ----

TEST_F(FileStreams, LfInFilesAndReadersAcceptEveryLineEnd) {
  std::string target = path("out.txt");
  ASSERT_EQ(oCatchError([&] {
              auto s = oNewOFileStream(target);
              s->putText("x\ny\r", 4);
              s->putString("a\rb");
              s->putChar('\r');
              s->putF("%s", "c\r");
              s->putBytes("\r\n", 2);
              s->close();
              EXPECT_EQ(s->count, 12);
            }),
            0);
  EXPECT_EQ(contents(target), "x\ny\na\rb\rc\r\r\n");

  put(target, "A\r\nB\rC\xFF");
  std::string text;
  ASSERT_EQ(oCatchError([&] {
              auto in = oNewIFileStream(target);
              text = readAll(*in);
              in->close();
            }),
            0);
  EXPECT_EQ(text, "A\nB\nC\xFF");
}

TEST_F(FileStreams, CompactIntegersAndHexRoundTripThroughAFile) {
  std::string target = path("numbers");
  ASSERT_EQ(oCatchError([&] {
              auto s = oNewOFileStream(target);
              for (const CompactCase& c : kCompactCases) s->putInt(c.value);
              s->putHexUINT32(0xDEADBEEF);
              s->putLine("");
              s->close();
            }),
            0);
  ASSERT_EQ(oCatchError([&] {
              auto in = oNewIFileStream(target);
              for (const CompactCase& c : kCompactCases) EXPECT_EQ(in->getInt(), c.value);
              uint32_t hex = 0;
              in->getHexUINT32(&hex);
              EXPECT_EQ(hex, 0xDEADBEEFu);
              EXPECT_EQ(in->getChar(), '\n');
              EXPECT_EQ(in->getChar(), oEndOfStream);
            }),
            0);
}

TEST_F(FileStreams, TargetChangesOnlyWhenCloseSucceeds) {
  std::string target = path("doc.vdr");
  put(target, "old");
  chmod(target.c_str(), 0640);
  ASSERT_EQ(oCatchError([&] {
              auto s = oNewOFileStream(target);
              s->putString("new");
              EXPECT_EQ(contents(target), "old");
              EXPECT_EQ(names().size(), 2u);  // the target and the temporary beside it
              s->close();
              s->close();  // a second close does nothing
            }),
            0);
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"doc.vdr"});
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // A writer that fails half-way: the stream is dropped and nothing changes.
  EXPECT_EQ(oCatchError([&] {
              auto s = oNewOFileStream(target);
              s->putString("partial");
              oError(kErrBadInput);
            }),
            kErrBadInput);
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"doc.vdr"});
}

// Writes fail with EFBIG once a file passes the size limit set here.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_;
  void (*previousHandler_)(int);
};

TEST_F(FileStreams, WriteFailureLeavesTargetIntactAndNoTemporary) {
  std::string target = path("doc.vdr");
  put(target, "precious");
  std::string big(64 * 1024, 'z');
  for (bool failWhileWriting : {true, false}) {
    short code;
    {
      FileSizeLimit limit(1000);
      code = oCatchError([&] {
        auto s = oNewOFileStream(target);
        s->putText(big.data(), failWhileWriting ? 60000 : 3000);  // 3000 stay in the buffer
        s->close();
      });
    }
    EXPECT_EQ(code, EFBIG) << failWhileWriting;
    EXPECT_EQ(contents(target), "precious");
    EXPECT_EQ(names(), std::vector<std::string>{"doc.vdr"});
  }
}

TEST_F(FileStreams, OpenFailuresAreNumberedErrors) {
  EXPECT_EQ(oCatchError([&] { oNewIFileStream(path("missing")); }), kErrFileNotFound);
  EXPECT_EQ(oCatchError([&] { oNewIFileStream(dir_.string()); }), EISDIR);
  EXPECT_EQ(oCatchError([&] { oNewOFileStream(path("no/such/folder/x")); }), kErrFileNotFound);
  oDropError();
}

TEST_F(FileStreams, BinaryReadsAndTheRestOfTheFile) {
  std::string target = path("bin");
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7);
  put(target, bytes);
  ASSERT_EQ(oCatchError([&] {
              auto in = oNewIFileStream(target);
              unsigned char head[4];
              long got = 0;
              in->getBinary(head, 4, &got);
              EXPECT_EQ(got, 4);
              EXPECT_EQ(in->tell(), 4);
              EXPECT_EQ(in->getAllBinaryData(), bytes.substr(4));
              in->seek(1);
              EXPECT_EQ(in->getChar(), 7);
            }),
            0);
}

}  // namespace
