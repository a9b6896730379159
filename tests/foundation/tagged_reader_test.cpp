// The tagged line reader: dispatch, skipping of unknown records, closing on success and error.
#include "foundation/streams/tagged_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/objects/errors.h"

namespace {

std::vector<std::string> gCalls;

// Each handler records its name and the rest of its line.
template <char Name>
void recordLine(oIStream* s) {
  char line[80];
  s->getLine(line, sizeof line, '\n');
  gCalls.push_back(std::string(1, Name) + ":" + line);
}

void failing(oIStream*) { oError(kErrBadInput); }

// A memory stream that remembers being closed.
class WatchedStream : public oIMemoryStream {
 public:
  explicit WatchedStream(const std::string& text)
      : oIMemoryStream(text.data(), static_cast<long>(text.size())) {}
  void close() override { closed = true; }
  bool closed = false;
};

class TaggedReader : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    oResetReader();
    oInstallReaderHandler("Cs", recordLine<'s'>);
    oInstallReaderHandler("Cb", recordLine<'b'>);
    oInstallReaderHandler("Cs", recordLine<'S'>);  // a duplicate tag: never called
  }

  // Reads text; returns the error code and whether the stream was closed.
  short read(const std::string& text, bool* closed = nullptr) {
    WatchedStream s(text);
    short code = oCatchError([&] { oUseReader(s); });
    if (closed) *closed = s.closed;
    return code;
  }
};

TEST_F(TaggedReader, OnlyLineEndsCallNothingAndClose) {
  bool closed = false;
  EXPECT_EQ(read("\n\r\n\r", &closed), 0);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(TaggedReader, DispatchesOnTheFirstHandlerAndAcceptsThePercentPrefix) {
  EXPECT_EQ(read("Cs one\n%%Cs two\n\nCb three\r\nCs"), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"s: one", "s: two", "b: three", "s:"}));
}

TEST_F(TaggedReader, UnknownRecordsAreSkippedWithTheirContinuationLines) {
  EXPECT_EQ(read("Xx head\n\tmore\n also\nCs after\nZz last line without end"), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"s: after"}));
  gCalls.clear();
  EXPECT_EQ(read("Zz\n\tcontinued to the end"), 0);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(TaggedReader, AHandlerErrorClosesTheStreamBeforeItArrives) {
  oInstallReaderHandler("Cf", failing);
  bool closed = false;
  EXPECT_EQ(read("Cs one\nCf\nCs never\n", &closed), kErrBadInput);
  EXPECT_TRUE(closed);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"s: one"}));
}

TEST(TaggedReaderTable, SixtyFourthHandlerIsFatal) {
  oResetReader();
  for (int i = 0; i < 63; ++i) oInstallReaderHandler("Cs", recordLine<'s'>);
  EXPECT_DEATH(oInstallReaderHandler("Cs", recordLine<'s'>), "oInstallReaderHandler\\(\\)");
  oResetReader();
}

}  // namespace
