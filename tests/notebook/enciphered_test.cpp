// Password-protected notebooks: the cipher, the verifier, the ~k records and the lock.
#include <gtest/gtest.h>
#include <string>

#include "foundation/objects/errors.h"
#include "notebook/file/enciphered.h"
#include "notebook/file/statements.h"
#include "notebook_fixture.h"

namespace {

using nbtest::Lf;
using nbtest::NotebookTest;

std::string Encipher(const std::string& text, int32_t key) {
  auto out = oNewOMemoryStream(64);
  NewEnkryptStream(out.get(), key)->putText(text.data(), static_cast<long>(text.size()));
  return out->finish();
}

std::string Decipher(const std::string& text, int32_t key) {
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  auto d = NewDekryptStream(in.get(), key);
  std::string plain;
  for (int ch = d->getChar(); ch >= 0; ch = d->getChar()) {
    plain += static_cast<char>(ch);
    if (plain.size() == 3) {
      // A pushed-back character comes back as read and the cipher state stays in step.
      d->unGetChar(ch);
      EXPECT_EQ(d->getChar(), ch);
    }
  }
  return plain;
}

TEST(PasswordMessages, AFailedRandomSourceIsNotReportedAsAMissingPart) {
  // 13349 locked, 13374 the random source or key derivation failed: each says its own thing.
  for (short code : {13349, 13374}) {
    EXPECT_EQ(oErrorString(code).find(std::to_string(code)), std::string::npos) << code;
    EXPECT_NE(oErrorString(code), oErrorString(kErrNotAvailable)) << code;
  }
}

TEST(Cipher, HidesPrintableTextAndKeepsBlanksAndLineEnds) {
  std::string text = "~A(x+1) ~p0\n\t \xB0 !~";
  for (int i = 0; i < 5000; ++i) text += static_cast<char>(33 + i % 94);  // more than one slice
  const std::string hidden = Lf(Encipher(text, 12345));
  ASSERT_EQ(hidden.size(), text.size());
  EXPECT_NE(hidden.substr(0, 7), text.substr(0, 7));
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 33 || c > 126) EXPECT_EQ(hidden[i], text[i]) << i;
    else EXPECT_TRUE(hidden[i] >= 33 && hidden[i] <= 126) << i;
  }
  EXPECT_EQ(Decipher(hidden, 12345), text);
  EXPECT_NE(Decipher(hidden, 12346).substr(0, 12), text.substr(0, 12));
}

TEST(Cipher, KeysAreRandomAndNeverZero) {
  const int32_t a = NewCipherKey(), b = NewCipherKey(), c = NewCipherKey();
  for (int32_t k : {a, b, c}) EXPECT_TRUE(k > 0 && k < kCipherKeyLimit);
  EXPECT_FALSE(a == b && b == c);
}

TEST(PasswordVerifier, MatchesOnlyTheRightPassword) {
  const std::string v = MakePasswordVerifier("s3cret pass");
  EXPECT_TRUE(CheckPasswordVerifier(v, "s3cret pass"));
  EXPECT_FALSE(CheckPasswordVerifier(v, "s3cret Pass"));
  EXPECT_FALSE(CheckPasswordVerifier(v, ""));
  EXPECT_EQ(v.find("s3cret"), std::string::npos);
  EXPECT_NE(MakePasswordVerifier("s3cret pass"), v);  // salted
  for (const char* bad : {"", "x", "0 00 00", "10 zz 00", "-5 00 0000"}) EXPECT_FALSE(CheckPasswordVerifier(bad, "x")) << bad;
}

// The iteration count is the first field; a count outside what the program writes would make an
// unlock take minutes.
TEST(PasswordVerifier, OnlyTheIterationCountsTheProgramWritesAreAccepted) {
  const std::string v = MakePasswordVerifier("pw");
  const std::string rest = v.substr(v.find(' '));
  EXPECT_TRUE(IsPasswordVerifier(v));
  for (const char* count : {"100000000", "600001", "99999", "1", "0", "-600000", "+600000", "6e5"}) {
    EXPECT_FALSE(IsPasswordVerifier(count + rest)) << count;
    EXPECT_FALSE(CheckPasswordVerifier(count + rest, "pw")) << count;
  }
  EXPECT_FALSE(IsPasswordVerifier(v + " 00"));
}

class Enciphered : public NotebookTest {};

TEST_F(Enciphered, AFileWhoseVerifierAsksForTooManyIterationsIsDamaged) {
  SetNotebookPassword(notebook, "pw");
  std::string file = write();
  const size_t at = file.find("~k");
  ASSERT_NE(at, std::string::npos);
  const size_t count = file.find(' ', at) + 1;
  file.replace(count, file.find(' ', count) - count, "100000000");
  Notebook* read = nullptr;
  EXPECT_EQ(readFile(file, &read), kErrBadInput);
  delete read;
}

TEST_F(Enciphered, APasswordRoundTripReadsLockedAndUnlocksWithThePassword) {
  AppendProp(NewAssum(NewSym("hidden")), MainTheory);
  const std::string clear = write();
  SetNotebookPassword(notebook, "open sesame");
  const std::string first = write();
  const std::string second = write();
  EXPECT_EQ(first.find("hidden"), std::string::npos);
  EXPECT_EQ(first.find("open sesame"), std::string::npos);
  EXPECT_NE(first.find("~k"), std::string::npos);
  EXPECT_NE(first, second);  // a fresh cipher key for every save
  EXPECT_EQ(first.substr(first.size() - 3), "~e\n");

  Notebook* read = nullptr;
  ASSERT_EQ(readFile(first, &read), 0);
  EXPECT_TRUE(read->locked);
  EXPECT_EQ(oCatchError([&] { write(read); }), kErrNotebookLocked);
  EXPECT_EQ(oCatchError([&] { SetNotebookPassword(read, "other"); }), kErrNotebookLocked);
  EXPECT_FALSE(UnlockNotebook(read, "open sesamE"));
  EXPECT_TRUE(read->locked);
  EXPECT_TRUE(UnlockNotebook(read, "open sesame"));
  EXPECT_FALSE(read->locked);
  // Read back and written again it is the same notebook.
  SetNotebookPassword(read, "");
  EXPECT_EQ(write(read), clear);
  EXPECT_EQ(write(read).find("~k"), std::string::npos);
  delete read;
}

// Every rule kind reads back through the cipher; the fourth, once written as a NUL byte, is now
// a printable letter, and files holding the NUL still read.
TEST_F(Enciphered, RulesOfEveryKindReadBackThroughTheCipher) {
  for (int kind = 1; kind <= 4; ++kind) AppendProp(NewRule(kind), MainTheory);
  const std::string clear = write();
  const size_t fourth = clear.rfind("~H");
  ASSERT_NE(fourth, std::string::npos);
  EXPECT_NE(clear[fourth + 2], '\0');
  SetNotebookPassword(notebook, "pw");
  std::string old = clear;
  old[fourth + 2] = '\0';
  // The older file: the same records with the NUL, enciphered after the window record.
  const size_t section = old.find("~f"), end = old.rfind("~e");
  const int32_t key = 12345;
  const std::string file = old.substr(0, section) + "~k" + std::to_string(key) + " " + notebook->passwordVerifier + "\n" +
                           Encipher(old.substr(section, end - section) + "~k0 ?\n", key) + "~e\n";
  for (const std::string& text : {write(), file}) {
    Notebook* read = nullptr;
    ASSERT_EQ(readFile(text, &read), 0);
    ASSERT_EQ((*read->mainTheory)->count - FirstProp(read->mainTheory), 4);
    for (int kind = 1; kind <= 4; ++kind)
      EXPECT_EQ(RuleKind(SubObj(read->mainTheory, FirstProp(read->mainTheory) + kind - 1)), kind);
    delete read;
  }
}

TEST_F(Enciphered, AClosingRecordWithoutAnOpeningOneIsDamage) {
  Notebook* read = nullptr;
  EXPECT_EQ(readFile("~v320 200\n~w1 1 1 1 0 0 0 0 ~k0 ?\n~e\n", &read), kErrBadInput);
  delete read;
}

TEST_F(Enciphered, CollapseLocksAreRefusedWhileLocked) {
  notebook->locked = 1;
  EXPECT_EQ(oCatchError([] { CheckForEnkryptedNotebook(nullptr); }), kErrNotebookLocked);
  notebook->locked = 0;
  EXPECT_EQ(oCatchError([] { CheckForEnkryptedNotebook(nullptr); }), 0);
}

}  // namespace
