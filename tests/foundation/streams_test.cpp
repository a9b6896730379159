// Memory and file streams: line ends, compact integers, hexadecimal forms and safe file output.
#include "foundation/streams/streams.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

#include "foundation/objects/errors.h"

namespace {

namespace fs = std::filesystem;

// Runs the writer under oCatchError, so that a raised error becomes a failed expectation here and
// does not leave the calling test. EXPECT is needed because the ASSERT macros return nothing and
// do not compile in a function with a result.
std::string written(const std::function<void(oOStream&)>& write) {
  auto s = oNewOMemoryStream(0);
  EXPECT_EQ(oCatchError([&] { write(*s); }), 0);
  return s->finish();
}

// The character is held as an int, so that byte 0xFF stays distinct from oEndOfStream until the
// comparison is done; only then is it narrowed to char.
std::string readAll(oIStream& s) {
  std::string out;
  for (int ch; (ch = s.getChar()) != oEndOfStream;) out += static_cast<char>(ch);
  return out;
}

// A fresh folder per test for file streams.
class FileStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the test name does the
    // same for tests within one process. SetUp still clears the folder first, because a process id
    // can come round again after a run that ended before TearDown.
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
  // The unnamed ofstream is destroyed at the end of the statement, so the bytes are flushed and
  // the file is closed before the caller goes on.
  static void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Lists one level only, not what subfolders hold. The order of directory_iterator is
  // unspecified, so the names are sorted to be comparable with a fixed list.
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

// The values sit on both sides of each change of length. A digit is a character from space to
// underscore worth its code minus 32, most significant first, in two's complement. From -31 to 31
// one digit is enough: -31 is 33 modulo 64, written as 65, 'A'. Beyond that a letter gives the
// number of digits, b for two up to f for six: 100 is 1 * 64 + 36, hence "b!D". The ranges are
// symmetric, so -32 and -2048 already take the longer form.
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
    // The end must follow at once: getInt takes exactly the characters putInt wrote, which is what
    // lets integers stand side by side without a separator.
    EXPECT_EQ(in->getChar(), oEndOfStream) << c.value;
  }
}

TEST(CompactIntegers, NulAndBraceReadAsZeroAndStayUnread) {
  // The NUL string needs its explicit length. Built from the literal alone it would be empty, and
  // empty input is an error, as the next test shows.
  for (const std::string& text : {std::string("}x"), std::string("\0x", 2)}) {
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    // Starts at 7 so that a zero afterwards proves getInt returned it.
    int32_t v = 7;
    ASSERT_EQ(oCatchError([&] { v = in->getInt(); }), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(in->getChar(), static_cast<unsigned char>(text[0]));
  }
}

TEST(CompactIntegers, MalformedInputRaises13136) {
  // The single characters lie outside both sets that may begin an integer, the digits from space
  // to underscore and the letters b to f. The last entry gives its length, as the others of its
  // kind could be cut by an embedded NUL; the input is a valid letter and digit followed by a high
  // byte.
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
  // Bytes go out least significant first, but within a byte the high digit leads: 0x12345678
  // becomes 78 56 34 12.
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT32(0x12345678); }), "78563412");
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT16(0x1234); }), "3412");
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT8(0xAB); }), "AB");
  // The 64-bit form is two 32-bit words, the first argument first, each reversed on its own. It is
  // not one reversal over all eight bytes, which would put D0C0B0A0 in front.
  EXPECT_EQ(written([](oOStream& s) { s.putHexUINT64(0x01020304, 0xA0B0C0D0); }),
            "04030201D0C0B0A0");
  EXPECT_EQ(written([](oOStream& s) { s.putHexText("\x00\xFF\x7F", 3); }), "00FF7F");
}

TEST(Hexadecimal, ReadersTakeEitherCaseAndZeroForNonDigits) {
  struct Case {
    const char* text;
    uint16_t value;
  } cases[] = {{"3412", 0x1234}, {"zz12", 0x1200}, {"abCD", 0xCDAB}, {"12", 0x0012}};
  // The first two digits are the low byte. In "zz12" they count as zero and 12 is the high byte,
  // giving 0x1200. "12" ends after the low byte, and the absent digits also read as zero, giving
  // 0x0012 without an error.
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
  // Memory streams store a newline as CR, while file streams store LF, so text taken from finish()
  // is not byte for byte what a file would hold.
  EXPECT_EQ(written([](oOStream& s) { s.putText("x\ny", 3); }), "x\ry");
  EXPECT_EQ(written([](oOStream& s) { s.putLine("a"); s.putFLine("%d", 5); }), "a\r5\r");
  // CR LF must count as one line end and a lone CR as one too, so six bytes come back as five
  // characters.
  const char text[] = "A\r\nB\rC";
  auto in = oNewIMemoryStream(text, 6);
  EXPECT_EQ(readAll(*in), "A\nB\nC");
}

TEST(MemoryStreams, EveryByteComesBackAsZeroTo255) {
  // The array has no terminating NUL and begins with one, so the length passed is the only thing
  // that bounds the stream. Where char is signed, a plain conversion would turn 0x90 and above
  // into negative numbers, and 0xFF into -1.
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
  // Asking for more than is left is not an error: the call delivers the 4 bytes there are and
  // reports that number through got.
  again->getText(buf, 8, &got);
  EXPECT_EQ(got, 4);
}

TEST(MemoryStreams, PushBackNeverWritesTheCallersBufferAndSurvivesCrLf) {
  static const char text[] = "A\r\nB";  // read-only storage: writing it would crash
  auto in = oNewIMemoryStream(text, 4);
  EXPECT_EQ(in->getChar(), 'A');
  EXPECT_EQ(in->getChar(), '\n');
  // The newline just read stood for two bytes, CR and LF. After the push back it must come once
  // more and then 'B', with neither half of the pair showing up as an extra line end.
  in->unGetChar('\n');
  EXPECT_EQ(in->getChar(), '\n');
  EXPECT_EQ(in->getChar(), 'B');
  // 'Z' differs from the byte last read, so stepping the position back would give 'B' again. The
  // pushed character has to be kept apart from the source text, and reading then goes on at the
  // old position, here the end.
  in->unGetChar('Z');
  EXPECT_EQ(in->getChar(), 'Z');
  EXPECT_EQ(in->getChar(), oEndOfStream);
}

TEST(MemoryStreams, SeekIsClampedAndBinaryIsRaw) {
  const char text[] = "ab\rcd";
  auto in = oNewIMemoryStream(text, 5);
  // Positions outside the text are not refused: 100 becomes the length 5, and -4 becomes 0.
  // Seeking back from the end also makes the stream readable again.
  in->seek(100);
  EXPECT_EQ(in->tell(), 5);
  EXPECT_EQ(in->getChar(), oEndOfStream);
  in->seek(-4);
  EXPECT_EQ(in->tell(), 0);
  unsigned char buf[10];
  long got = 0;
  // Unlike getChar, getBinary leaves the CR as it is, and it too reports a short count, 5 of the
  // 10 asked for.
  in->getBinary(buf, 10, &got);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "ab\rcd");
}

TEST(MemoryStreams, LinesAreBoundedAndSkipToCharStopsAtTheEnd) {
  const char text[] = "hello\nworld";
  auto in = oNewIMemoryStream(text, 11);
  char buf[4] = {'#', '#', '#', '#'};
  // With size 0 there is no room even for the terminator, so the buffer must stay untouched.
  EXPECT_EQ(in->getLine(buf, 0, '\n'), 0);
  EXPECT_EQ(buf[0], '#');
  // The size includes the terminating NUL, so 4 leaves room for "hel". The rest of the line stays
  // in the stream for the next call.
  EXPECT_EQ(in->getLine(buf, 4, '\n'), 3);
  EXPECT_STREQ(buf, "hel");
  // Passes over the remaining "lo" and takes the newline itself, so the next character is 'w'. A
  // second call finds no newline in "orld" and raises an error instead of stopping quietly at the
  // end.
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
  // The total is 10 * 2 + 90 * 3 + 900 * 4 = 3890 bytes, far beyond the initial size of 1, so the
  // contents have to survive growth while count keeps up.
  EXPECT_EQ(s->count, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(s->finish(), expected);
}

TEST(MemoryStreams, FormattedTextHasNoLengthLimit) {
  std::string longText(5000, 'x');
  EXPECT_EQ(written([&](oOStream& s) { s.putF("<%s>", longText.c_str()); }), "<" + longText + ">");
}

TEST(MemoryStreams, NumbersUseThePointWhateverTheLocale) {
  // A null name only asks for the current locale. The returned text may be overwritten by the next
  // setlocale call, so it is copied into a string before the loop switches.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  bool switched = false;
  // Systems spell the encoding part of locale names differently, so both spellings are tried. A
  // failed setlocale changes nothing, which is why skipping needs no restoring.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      switched = true;
      break;
    }
  }
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
  std::string text = written([](oOStream& s) { s.putF("%.2f", 1.5); });
  // The locale belongs to the whole process, so it is put back before the check and before later
  // tests can format numbers with a comma.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "1.50");
}

// ---- File streams ----

TEST_F(FileStreams, LfInFilesAndReadersAcceptEveryLineEnd) {
  std::string target = path("out.txt");
  ASSERT_EQ(oCatchError([&] {
              auto s = oNewOFileStream(target);
              // Only putText turns CR into LF. putString, putChar, putF and putBytes pass it on
              // unchanged, so the file gets 4 + 3 + 1 + 2 + 2 = 12 bytes, with the CR from putText
              // alone rewritten.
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

  // The trailing 0xFF shows that a high byte in a file is not taken for the end.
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
              // An empty putLine writes the line end alone. It marks where the eight hexadecimal
              // digits stop, so the reader can check that nothing was left over or taken too far.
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
  // The mode is set by chmod, which the umask does not affect, and is not the usual one for new
  // files. Finding it again after the save shows that the replacement took over the old file's
  // mode.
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
              // The error leaves the lambda before close, so destroying the stream is what has to
              // discard the temporary. Leaving out close() is therefore the way to abandon a save.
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
  // The signal must be ignored before the limit is lowered, since by default passing the limit
  // ends the process and no write would return EFBIG. Only the soft limit changes: an unprivileged
  // process may raise that again up to the hard limit, which the destructor relies on.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Reverse order of the constructor: while the low limit is in force, the signal stays ignored.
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
  // The two rounds fail at different points. 60000 bytes pass the limit during putText, whereas
  // 3000 are only written out by close, so close must report the failure too and still remove the
  // temporary.
  for (bool failWhileWriting : {true, false}) {
    short code;
    {
      // The inner block lifts the limit before the expectations run. It applies to every file the
      // process writes, including a log that the test output may be redirected to.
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

// Saves text to target through a file stream; the error code, 0 on success.
short save(const std::string& target, const std::string& text) {
  const short code = oCatchError([&] {
    auto s = oNewOFileStream(target);
    s->putString(text.c_str());
    s->close();
  });
  oDropError();
  return code;
}

// Runs f in a child process: its answer as the exit status, or 1000 + the signal that killed it.
int inChild(const std::function<int()>& f) {
  const pid_t child = fork();
  // _exit leaves without running exit handlers, static destructors or the fixture's TearDown, and
  // without flushing output buffers copied from the parent. A plain return would let the child
  // carry on with the remaining tests.
  if (child == 0) _exit(f());
  int status = 0;
  waitpid(child, &status, 0);
  // An exit status keeps only the low 8 bits. Small codes such as EACCES and EFBIG come through,
  // but 13136 would arrive as 80 (13136 - 51 * 256), so f must answer with values below 256.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST_F(FileStreams, SavingThroughALinkReplacesTheFileItNames) {
  fs::create_directory(dir_ / "real");
  put(path("real/doc.vdr"), "old");
  // A relative link counts from the folder that holds the link, not from the working directory.
  // The chained link adds a second step, and the dangling one names a file that the save has to
  // create.
  fs::create_symlink("real/doc.vdr", dir_ / "relative.vdr");
  fs::create_symlink(dir_ / "relative.vdr", dir_ / "chained.vdr");
  fs::create_symlink("real/new.vdr", dir_ / "dangling.vdr");
  ASSERT_EQ(save(path("relative.vdr"), "one"), 0);
  ASSERT_EQ(save(path("chained.vdr"), "two"), 0);
  ASSERT_EQ(save(path("dangling.vdr"), "three"), 0);
  for (const char* link : {"relative.vdr", "chained.vdr", "dangling.vdr"})
    EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link << " stays a link";
  // Both the relative and the chained link end at this file, so the later save, "two", remains.
  EXPECT_EQ(contents(path("real/doc.vdr")), "two");
  EXPECT_EQ(contents(path("real/new.vdr")), "three");
  EXPECT_EQ(names(), (std::vector<std::string>{"chained.vdr", "dangling.vdr", "real", "relative.vdr"}));
  // A link to itself has no final file; following it must end with an error, not go on for ever.
  fs::create_symlink("loop.vdr", dir_ / "loop.vdr");
  EXPECT_EQ(save(path("loop.vdr"), "x"), ELOOP);
}

TEST_F(FileStreams, NamesUpToTheFolderLimitSave) {
  const std::string accents = "\xC3\xA9";  // two bytes a character: the temporary's name may not split one
  // Two-byte characters fill 254 of the 255 bytes, and the x added in the list below makes it 255,
  // an odd length that puts the character boundaries off a simple cut from the end.
  std::string utf8;
  while (utf8.size() + accents.size() <= 255) utf8 += accents;
  // 255 bytes is the usual limit for one name. 248 fits, but a temporary named like those in the
  // next test adds at least 11 bytes: a dot, ".~", a digit of the process id, a dot and six
  // characters. That makes 259, so the name has to be shortened in this case too.
  for (const std::string& name : {std::string(255, 'n'), std::string(248, 'm'), utf8 + "x"}) {
    const std::string target = path(name.c_str());
    put(target, "old");
    ASSERT_EQ(save(target, "new"), 0) << name.size();
    EXPECT_EQ(contents(target), "new");
    fs::remove(target);
  }
  EXPECT_TRUE(names().empty()) << "no temporary is left";
}

TEST_F(FileStreams, AKilledSaveLeavesATemporaryTheNextSaveRemoves) {
  const std::string target = path("doc.vdr");
  put(target, "old");
  // Killed half-way: the stream's destructor never runs.
  EXPECT_EQ(inChild([&] {
              // release() gives up ownership, so leaving the lambda does not destroy the stream,
              // and inChild ends the process with _exit. The unfinished temporary therefore stays,
              // bearing the id of a process that is gone.
              oCatchError([&] { oNewOFileStream(target).release()->putString("half"); });
              return 0;
            }),
            0);
  ASSERT_EQ(names().size(), 2u);
  std::string stale;
  for (const std::string& n : names())
    if (n != "doc.vdr") stale = n;
  // Temporaries to keep: a live process's, one whose writer still holds its lock, another target's.
  const std::string live = ".doc.vdr.~1.abcdef", other = ".doc.vdr2.~" + stale.substr(stale.find('~') + 1);
  // Process 1 exists as long as the system runs, so a temporary with that id has to count as in
  // use. The other name carries the dead writer's id, but its target merely begins with the same
  // letters.
  put(path(live.c_str()), "");
  put(path(other.c_str()), "");
  // One character too many after the dead writer's id: close to a temporary's name but not of its
  // form, so the clean-up must leave it alone.
  fs::copy_file(path(stale.c_str()), path((stale + "Z").c_str()));
  // Replaces the six characters at the end, keeping target and dead process id. The lock is then
  // the only thing that tells this file from one to be removed.
  const std::string locked = stale.substr(0, stale.size() - 6) + "locked";
  put(path(locked.c_str()), "");
  // A flock lock belongs to the opened file, not to the process, so a separate open during the
  // save meets it as a foreign one. It must be held until save returns, hence the close after
  // that.
  const int lock = open(path(locked.c_str()).c_str(), O_RDONLY);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  ASSERT_EQ(save(target, "new"), 0);
  close(lock);
  EXPECT_EQ(contents(target), "new");
  std::vector<std::string> kept = {live, other, locked, "doc.vdr", stale + "Z"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names(), kept) << "only the killed writer's temporary is gone";
}

// The process ending in the middle of a save, without unwinding: after an internal check (the
// program ends at once) or on a crash. The temporary goes; the target keeps its old contents.
TEST_F(FileStreams, ASaveCutShortByTheProcessEndingLeavesNoTemporary) {
  const std::string target = path("doc.vdr");
  const struct {
    const char* how;
    void (*end)();
    int status;  // inChild's: the exit code; 0: any abnormal end (a sanitizer reports a fault itself)
  } ends[] = {
      {"internal check", [] { oAssertionFailure("test"); }, 70},
      {"fault", [] { *static_cast<volatile int*>(nullptr) = 1; }, 0},
      {"abort", [] { std::abort(); }, 0},
      {"bus error sent", [] { std::raise(SIGBUS); }, 0},
  };
  for (const auto& e : ends) {
    put(target, "old");
    const int status = inChild([&] {
      oCatchError([&] {
        // A finished save comes first, so that the clean-up at the end of the process is shown to
        // remove only the temporary still open and not a file already in place.
        auto kept = oNewOFileStream(path("other.vdr"));
        kept->putString("saved");
        kept->close();
        // Without an owner the stream is not destroyed on any path, so only what runs as the
        // process ends can remove its temporary.
        oNewOFileStream(target).release()->putString("half");
        e.end();
      });
      // Reached only if the chosen end did not end the process; the status 0 then fails the check
      // for each row.
      return 0;
    });
    if (e.status) {
      EXPECT_EQ(status, e.status) << e.how;
    } else {
      EXPECT_NE(status, 0) << e.how;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"doc.vdr", "other.vdr"})) << e.how;
    EXPECT_EQ(contents(target), "old") << e.how;
  }
}

TEST_F(FileStreams, ReadOnlyTargetsAndFileSizeLimitsAreErrors) {
  const std::string target = path("doc.vdr");
  put(target, "precious");
  // Replacing a file by renaming needs write permission on its folder, not on the file. The
  // refusal must therefore come from looking at the target's own mode.
  chmod(target.c_str(), 0444);
  // Lets the other user create files here, so that EACCES can only be due to the target and not to
  // the folder.
  chmod(dir_.c_str(), 0777);
  // As a user other than root, for whom the mode would not count.
  EXPECT_EQ(inChild([&] {
              // The group goes first, because after setuid the process no longer has the right to
              // change it. 99 marks a failed switch, so it cannot be mistaken for EACCES.
              if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
              return int(save(target, "new"));
            }),
            EACCES);
  EXPECT_EQ(contents(target), "precious");
  chmod(target.c_str(), 0644);
  // A file-size limit gives error 27 instead of the signal that would end the program.
  EXPECT_EQ(inChild([&] {
              // Restores the default action, which ends the process, so that the save itself has
              // to deal with the signal. The hard limit is lowered as well; that needs no undoing,
              // since it dies with the child.
              std::signal(SIGXFSZ, SIG_DFL);
              rlimit limit{1000, 1000};
              setrlimit(RLIMIT_FSIZE, &limit);
              return int(save(target, std::string(60000, 'z')));
            }),
            EFBIG);
  EXPECT_EQ(contents(target), "precious");
  EXPECT_EQ(names(), std::vector<std::string>{"doc.vdr"});
}

TEST_F(FileStreams, OpenFailuresAreNumberedErrors) {
  EXPECT_EQ(oCatchError([&] { oNewIFileStream(path("missing")); }), kErrFileNotFound);
  // A folder can be opened for reading on POSIX systems and fails only when read, yet the error is
  // expected from creating the stream.
  EXPECT_EQ(oCatchError([&] { oNewIFileStream(dir_.string()); }), EISDIR);
  // The missing folder is reported when the stream is created, before anything is written, not at
  // close.
  EXPECT_EQ(oCatchError([&] { oNewOFileStream(path("no/such/folder/x")); }), kErrFileNotFound);
  oDropError();
}

TEST_F(FileStreams, BinaryReadsAndTheRestOfTheFile) {
  std::string target = path("bin");
  std::string bytes;
  // 7 and 256 have no common factor, so any 256 bytes in a row hold each value once, CR, LF, NUL
  // and 0xFF included. A conversion of line ends in a binary read would show up.
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7);
  put(target, bytes);
  ASSERT_EQ(oCatchError([&] {
              auto in = oNewIFileStream(target);
              unsigned char head[4];
              long got = 0;
              in->getBinary(head, 4, &got);
              EXPECT_EQ(got, 4);
              EXPECT_EQ(in->tell(), 4);
              // Continues from the current position, so the 4 bytes already taken are not
              // repeated.
              EXPECT_EQ(in->getAllBinaryData(), bytes.substr(4));
              // The stream has been read to its end here; seek must make it readable again. The
              // byte at position 1 is 1 * 7.
              in->seek(1);
              EXPECT_EQ(in->getChar(), 7);
            }),
            0);
}

}  // namespace
