// Notebook files: records and the state they make, a written notebook read back, damaged files.
#include <cerrno>
#include <gtest/gtest.h>

#include "engine/conclusions/steps.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "notebook/file/enciphered.h"
#include "notebook/file/statements.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

using FileFormat = NotebookTest;

Obj** Sym(const char* name) { return NewSym(name); }

// x + 1 = 2 * y as an assumption.
Obj** SampleAssumption() {
  // The comparison binds looser than the sum and the product, so the writer needs no inner
  // parentheses and gives x+1=2*y, the text the round trip test below looks for.
  return NewAssum(NewBin('=', NewBin('+', Sym("x"), NewInt(1)), NewBin('*', NewInt(2), Sym("y"))));
}

// Trees are built by hand and written one at a time, so the text shows what the writer itself
// adds. A sum under '*' gets parentheses, (a+b)*c, while a product under '+' gets none. Adding a
// negated operand comes out as a subtraction, a-b. An empty sum is 0 but an empty product is ?.
TEST_F(FileFormat, ExpressionsAreWrittenWithTheParenthesesTheirPrecedenceNeeds) {
  struct Case {
    Obj** expr;
    const char* text;
  } cases[] = {
      {NewBin('+', NewBin('*', Sym("a"), Sym("b")), Sym("c")), "a*b+c"},
      {NewBin('*', NewBin('+', Sym("a"), Sym("b")), Sym("c")), "(a+b)*c"},
      {NewBin('/', NewBin(';', Sym("f"), Sym("x")), Sym("y")), "(f(x))/y"},
      {NewBin('+', Sym("a"), NewUn('-', Sym("b"))), "a-b"},
      {NewNary('+', 0), "0"},
      {NewNary('*', 0), "?"},
      {NewBin('[', Sym("a"), Sym("b")), "a<=b"},
      {NewBin(':', NewInt(1), NewInt(9)), "1 ...9"},
      {NewBin(':', NewReal(0.5), NewInt(9)), "0.5...9"},
      {NewUn('%', Sym("x")), "sqrt(x)"},
      {NewUnk(), "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectAsText(c.expr), c.text);
    // These trees were never appended to a theory, so the test has to free them itself.
    DisposeObj(c.expr);
  }
}

TEST_F(FileFormat, NumberTextGetsALeadingZeroAndAnAsciiExponent) {
  Obj** n = NewObj('n', kObjTextSize);
  (*n)->count = 0;
  // The literal is split because a hex escape swallows the hex digits after it, and "\x903" would
  // be one character out of range. The text .5, byte 90, 3 is written as 0.5E3.
  std::snprintf(ObjText(n), kObjTextSize, ".5\x90" "3");
  EXPECT_EQ(ObjectAsText(n), "0.5E3");
  DisposeObj(n);
}

TEST_F(FileFormat, ANameCharacterWithoutAWrittenFormGetsAHexEscape) {
  Obj** name = Sym("a\xA7z");
  EXPECT_EQ(ObjectAsText(name), "a'&A7z");
  DisposeObj(name);
}

// Every byte the typing would read otherwise is escaped, and each name reads back as it was.
TEST_F(FileFormat, NamesAreWrittenAsTheTypingReadsThemBack) {
  struct Case {
    const char* name;
    // A digit at the start of a name or right after an escape is escaped too: x1 stays as it is,
    // but 2x starts with '&32 and x_1 ends in '&31. The b after an escaped apostrophe is escaped
    // as well, while after an escaped point it is not.
    const char* text;
  } cases[] = {
      {"a.b", "a'&2Eb"},   {"a'b", "a'&27'&62"}, {"a''", "a'&27'&27"}, {"a&b", "a'&26b"},
      {"x1", "x1"},        {"2x", "'&32x"},       {"'", "'&27"},        {"a'\xA7", "a'&27'&A7"},
      {"x_1", "x'&5F'&31"}, {"\xA7" "1", "'&A7'&31"},
  };
  for (const Case& c : cases) {
    Obj** name = Sym(c.name);
    EXPECT_EQ(ObjectAsText(name), c.text) << c.name;
    DisposeObj(name);
    // The first object is already disposed, so the statement gets a fresh one. Statements go in by
    // table order, which lets the loop below match them to cases by index.
    AppendProp(NewAssum(Sym(c.name)), MainTheory);
  }
  const std::string text = write();
  Notebook* copy = nullptr;
  ASSERT_EQ(readFile(text, &copy), 0) << text;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Statements start at FirstProp within the theory, and child 0 of an assumption is its
    // expression, here the bare name.
    Obj** read = SubObj(SubObj(copy->mainTheory, FirstProp(copy->mainTheory) + static_cast<int>(i)), 0);
    EXPECT_STREQ(ObjText(read), cases[i].name);
  }
  EXPECT_EQ(write(copy), text);
  delete copy;
}

// An apostrophe in a file's name starts an escape; one that is not an escape is damage.
TEST_F(FileFormat, ABadNameEscapeIsRefused) {
  const std::string head = "~v320 200\n~w143 5 289 549 0 0 0 0 ~A(";
  // In turn: no & after the apostrophe, a digit that is not hex, the code of a NUL byte, one hex
  // digit before the closing parenthesis, one before a sign, and an apostrophe that ends the name.
  // A doubled apostrophe, tried afterwards, is accepted and stands for one.
  for (const char* bad : {"a'.b", "a'&G0", "a'&00b", "a'&4", "a'&4+b", "a'"}) {
    Notebook* nb = nullptr;
    EXPECT_EQ(readFile(head + bad + ")~e\n", &nb), kErrBadInput) << bad;
    delete nb;
  }
  Notebook* nb = nullptr;
  EXPECT_EQ(readFile(head + "a''b)~e\n", &nb), 0);
  EXPECT_STREQ(ObjText(SubObj(SubObj(nb->mainTheory, FirstProp(nb->mainTheory)), 0)), "a'b");
  delete nb;
}

TEST_F(FileFormat, ALongExpressionCarriesSoftBreaksAbout45CharactersApart) {
  Obj** sum = NewNary('+', 0);
  for (int i = 0; i < 40; ++i) InsertObj(sum, (*sum)->count, Sym("abcd"));
  auto out = oNewOMemoryStream(512);
  // PutObj writes to the stream in this global, so the test sets it along with the soft break
  // width, and clears it afterwards so that it does not keep pointing at a local stream.
  putstream = out.get();
  ShouldNewLineHere = kSoftBreakWidth;
  PutObj(sum, false);
  putstream = nullptr;
  const std::string text = Lf(out->finish());
  size_t breaks = 0;
  for (size_t at = text.find("~\n "); at != std::string::npos; at = text.find("~\n ", at + 1)) ++breaks;
  // Forty names of 4 characters and 39 plus signs make 199 characters. At about 45 to a line that
  // is roughly four breaks, and the range leaves room for where a break may fall.
  EXPECT_GE(breaks, 3u);
  EXPECT_LE(breaks, 5u);
  DisposeObj(sum);
}

// A notebook with one of each statement written here, read back, written again: the same text.
TEST_F(FileFormat, AWrittenNotebookReadsBackToTheSameNotebook) {
  // The order of the AppendProp calls to MainTheory fixes the indexes used below: this assumption
  // is 0, the theory 1, the rule 2 and the conclusion 7. The z inside the theory is not counted
  // among them.
  AppendProp(SampleAssumption(), MainTheory);
  Obj** theory = NewTheory();
  AppendProp(theory, MainTheory);
  AppendProp(NewAssum(Sym("z")), theory);
  Obj** rule = NewRule(4);
  SetObj0(rule, Sym("p"));
  AppendProp(rule, MainTheory);
  AppendProp(NewVarDef(Sym("k"), 2), MainTheory);
  AppendProp(NewIndep(Sym("t"), 2), MainTheory);
  AppendProp(NewPageBreak(), MainTheory);
  AppendProp(NewAssum(NewBin('^', Sym("a\xA7z"), NewUn('-', NewReal(0.5)))), MainTheory);
  Obj** conc = NewAssum(NewBin('=', Sym("x"), NewInt(1)));
  AppendProp(conc, MainTheory);
  TxConclusion(conc, statement(0));
  (*conc)->level = 1;
  (*conc)->flags |= kObjCollapsed;
  const std::string text = write();

  EXPECT_EQ(text.substr(0, 9), "~v320 200");
  EXPECT_NE(text.find("~w143 5 289 549 0 0 0 0 ~f"), std::string::npos);
  EXPECT_NE(text.find("~Ho(p):(?)~p0\n0 "), std::string::npos);  // the fourth kind as a letter
  EXPECT_NE(text.find("~A(x+1=2*y)~p0\n0 "), std::string::npos);
  // One premise follows: the path of the conclusion, 7, then the path of the premise, 0, each
  // closed by -1.
  EXPECT_NE(text.find("~c1\n7 -1 0 -1 "), std::string::npos);
  EXPECT_NE(text.find("~A(a'&A7z^(-0.5))"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 3), "~e\n");

  Notebook* copy = nullptr;
  ASSERT_EQ(readFile(text, &copy), 0) << text;
  EXPECT_EQ(write(copy), text);
  Obj** main = copy->mainTheory;
  Obj** readConc = SubObj(main, FirstProp(main) + 7);
  EXPECT_EQ((*readConc)->type, 'C');
  EXPECT_EQ((*readConc)->level, 1);
  EXPECT_TRUE((*readConc)->flags & kObjCollapsed);
  // The premise must be the copy's own first statement, found again from its path, and not a
  // pointer into the notebook that was written.
  EXPECT_EQ(ContingAt(readConc, 0), SubObj(main, FirstProp(main)));
  EXPECT_EQ(RuleKind(SubObj(main, FirstProp(main) + 2)), 4);
  EXPECT_FALSE(copy->changed);
  delete copy;
}

TEST_F(FileFormat, AKeyedNotebookNeedsVersion300AndIsNeverWrittenInTheClear) {
  AppendProp(NewAssum(NewSym("visible")), MainTheory);
  SetNotebookPassword(notebook, "pw");
  EXPECT_EQ(MinimumVersion(notebook), 300);
  const std::string text = write();
  EXPECT_EQ(text.find("visible"), std::string::npos);
  // The second number of the opening record is the minimum version a reader needs, so it rises to
  // 300 with the password, while 320 stays the same.
  EXPECT_EQ(text.substr(0, 9), "~v320 300");
  SetNotebookPassword(notebook, "");
  EXPECT_EQ(MinimumVersion(notebook), 200);
}

TEST_F(FileFormat, OpeningLinesAreReadInEveryForm) {
  const std::string body = "~w143 5 289 549 0 0 0 0 ~A(q)~p0\n0 ~e\n";
  // Characters before the opening record are skipped, and author fields may stand on the line
  // after it.
  for (const std::string& text : {"~v320 200\n" + body, "x~v320 200\n" + body,
                                  "junk~v320 200\n#Kqnj $IP\n" + body}) {
    Notebook* nb = nullptr;
    EXPECT_EQ(readFile(text, &nb), 0) << text;
    // The body has one statement, so a count of 3 means two children come before FirstProp.
    EXPECT_EQ((*nb->mainTheory)->count, 3) << text;
    if (text[0] == 'j') {
      EXPECT_STREQ(nb->authorName, "aicb");
      EXPECT_STREQ(nb->authorAddress, "h");
    }
    delete nb;
  }
  Notebook* old = nullptr;
  // Old files mark records with byte FF in place of the tilde. The literals are split before A and
  // e because those letters are hex digits and would join the escape.
  EXPECT_EQ(readFile("\xFFv150 100\n\xFFw1 2 300 400 0 0 0 0 \xFF" "A(q)\xFFp0\n0 \xFF" "e\n", &old), 0);
  EXPECT_EQ(old->authorName[0], 0);
  EXPECT_EQ((*old->mainTheory)->count, 3);
  delete old;
}

TEST_F(FileFormat, DamagedFilesEndInNumberedErrors) {
  // The opening and window records are whole here, so the cases that start with them fail on what
  // comes after.
  const std::string head = "~v320 200\n~w143 5 289 549 0 0 0 0 ";
  struct Case {
    std::string text;
    // The unclosed f(x near the end of the table expects 0: a parenthesis still open when the next
    // record starts is not damage.
    short code;
  } cases[] = {
      {"", kErrEmptyFile},
      {"\xFFx", kErrBadInput},
      {"~v320 200\n", kErrBadInput},
      {head + "~A(q)~\nx", kErrBadInput},
      {head + "~A(q)~z", kErrBadInput},
      {head + "~A(q)~\x01", kErrBadInput},
      {head + "~C", kErrBadInput},
      {head + "~A(q)~p9 0 ", kErrBadInput},
      {head + "~A(q)~p0 0 ~c0\n5 -1 ", kErrBadInput},
      {head + "~B?~p0 0 ~s", kErrBadInput},
      {head + "~B?~p0 0 ~d", kErrBadInput},
      {head + "~A(q)~p0 0 ~c0\n0 0 -1 ", kErrBadInput},
      {"~v9999 200\n~w1 1 1 1 0 0 0 0 ", kErrBadInput},
      {head + "~Q", kErrBadInput},  // a comment record cut short
      {head + std::string(3000, '(') + "~e\n", kErrTooDeep},
      {head + "~A(" + std::string(3000, '(') + "x" + std::string(3001, ')'), kErrTooDeep},
      {head + "~A(x+*y)", kErrBadInput},
      {head + "~A(f(x)~e\n", 0},
      {[&] {
         // Three hundred theories opened one inside the other, none closed, must end in an error
         // and not in a stack overflow.
         std::string deep = head;
         for (int i = 0; i < 300; ++i) deep += "~T";
         return deep;
       }(),
       kErrTooDeep},
  };
  for (const Case& c : cases) {
    Notebook* nb = nullptr;
    EXPECT_EQ(readFile(c.text, &nb), c.code) << c.text;
    delete nb;
    // The flag is global, so a read that fails must reset it too, or the next file would be read
    // with the old precedences.
    EXPECT_FALSE(ReadingOld150);
  }
}

// A file cut anywhere before its end record, or holding a NUL byte, opens nothing.
TEST_F(FileFormat, AFileCutShortOrHoldingANulByteIsDamaged) {
  AppendProp(SampleAssumption(), MainTheory);
  Obj** theory = NewTheory();
  AppendProp(theory, MainTheory);
  AppendProp(NewAssum(Sym("z")), theory);
  const std::string text = write();
  // The longest cut keeps size - 3 characters, which is the whole text without its closing ~e
  // record.
  for (size_t cut = 0; cut + 2 < text.size(); ++cut) {
    Notebook* nb = nullptr;
    // The code is not fixed because it varies with the cut: nothing at all gives kErrEmptyFile,
    // not kErrBadInput.
    EXPECT_NE(readFile(text.substr(0, cut), &nb), 0) << cut;
    delete nb;
  }
  // The NUL goes inside an expression, between two records and just before the end record.
  for (size_t at : {text.find("~A") + 3, text.find("~T"), text.size() - 3}) {
    std::string damaged = text;
    damaged.insert(at, 1, '\0');
    Notebook* nb = nullptr;
    EXPECT_EQ(readFile(damaged, &nb), kErrBadInput) << at;
    delete nb;
  }
}

// Typed text beyond the read limits is refused before any of it is typed: nesting of signs and
// parentheses, more operands than an operator takes, more bytes than a record holds.
TEST_F(FileFormat, TypedTextBeyondTheReadLimitsIsRefusedBeforeItIsRead) {
  const std::string head = "~v320 200\n~w143 5 289 549 0 0 0 0 ~A(";
  std::string list = "1";
  // The loop adds 50000 operands to the first, 50001 in all. The passing case further down takes
  // 39999 characters of this list, which is 20000 operands on either side of the plus sign.
  for (int i = 1; i < 50001; ++i) list += ",1";
  std::string soft;  // soft line breaks do not end the record
  for (int i = 0; i < 400; ++i) soft += "(~\n ";
  struct Case {
    std::string typed;
    short code;
  } cases[] = {
      {std::string(100000, '-') + "x", kErrTooDeep},
      {std::string(kMaxReadNesting + 1, '-') + "x", kErrTooDeep},
      {std::string(100000, '(') + "x" + std::string(100000, ')'), kErrTooDeep},
      {soft + soft + "x", kErrTooDeep},
      {list, kErrTooManyOperands},
      {"x" + std::string(kMaxRecordBytes, ' '), oSystemErrorCode(EFBIG)},
      {std::string(200, '-') + "x", 0},
      {"(" + list.substr(0, 39999) + ")+(" + list.substr(0, 39999) + ")", 0},
  };
  for (const Case& c : cases) {
    Notebook* nb = nullptr;
    // Some texts run to 100000 characters and more, so a failure prints just the first 30.
    EXPECT_EQ(readFile(head + c.typed + ")~p0\n0 ~e\n", &nb), c.code) << c.typed.substr(0, 30);
    delete nb;
  }
}

// A window number of 99999 and a level of 700, more than the uint8_t level can hold, are read
// without an error once LenientReading is on.
TEST_F(FileFormat, LenientReadingClampsWhatWouldFail) {
  LenientReading = true;
  Notebook* nb = nullptr;
  EXPECT_EQ(readFile("~v320 200\n~w99999 5 289 549 0 0 0 0 ~A(q)~p0 700 ~e\n", &nb), 0);
  delete nb;
}

TEST_F(FileFormat, VersionsWarnAndOldFilesUseTheOldPrecedencesOnlyWhileReading) {
  Notebook* nb = nullptr;
  EXPECT_EQ(readFile("~v990 900\n~w1 1 1 1 0 0 0 0 ~e\n", &nb), 0);
  delete nb;
  EXPECT_EQ(readFile("~v50 0\n~w1 1 1 1 0 0 0 0 ~e\n", &nb), 0);
  delete nb;
  // Both files still read with code 0. The first needs version 900 and the second is from version
  // 50, so they leave one warning each, in reading order.
  EXPECT_EQ(messages(), (std::vector<short>{kErrNewerVersion, kErrOldVersion}));
  EXPECT_FALSE(ReadingOld150);
}

TEST_F(FileFormat, LevelsAreKeptWithinOneDeeperThanTheStatementBefore) {
  // Level 3 of the first statement becomes 0, b keeps 1, and 5 becomes 2, one deeper than b. The
  // value 255 is outside this rule and is kept. Neither a nor c ends up collapsed, although their
  // records have ~p1.
  ASSERT_EQ(paste("~A(a)~p1\n3 ~A(b)~p0\n1 ~A(c)~p1\n5 ~A(d)~p0\n255 "), 0);
  ASSERT_EQ(statements(), 4);
  EXPECT_EQ((*statement(0))->level, 0);
  EXPECT_FALSE((*statement(0))->flags & kObjCollapsed);
  EXPECT_EQ((*statement(1))->level, 1);
  EXPECT_EQ((*statement(2))->level, 2);
  EXPECT_FALSE((*statement(2))->flags & kObjCollapsed);
  EXPECT_EQ((*statement(3))->level, 255);
}

TEST_F(FileFormat, PastedRecordsAreInsertedAtEverySelectedPlace) {
  for (const char* name : {"a", "b", "c"}) AppendProp(NewAssum(Sym(name)), MainTheory);
  for (int i = 0; i < 3; ++i) Select(statement(i), kSelWhole);
  // A tilde followed by a blank is skipped, both between records and inside an expression, so q~
  // +r reads as q+r.
  ASSERT_EQ(paste("~ ~A(q~ +r)~p0\n0 "), 0);
  ASSERT_EQ(statements(), 6);
  // A copy lands after each selected statement, giving a, q+r, b, q+r, c, q+r.
  for (int i : {1, 3, 5}) EXPECT_EQ(ObjectAsText(SubObj(statement(i), 0)), "q+r") << i;
}

TEST_F(FileFormat, APremiseThatCannotBeFoundIsReportedAndReadingGoesOn) {
  // The record names conclusion 1 with premises 7 and 0. No statement 7 exists, so b still turns
  // into a conclusion but keeps no premise, not even the valid 0, and c after it is read as usual.
  ASSERT_EQ(paste("~A(a)~p0\n0 ~A(b)~p0\n0 ~c2\n1 -1 7 -1 0 -1 ~A(c)~p0\n0 "), 0);
  EXPECT_EQ(messages(), std::vector<short>{kErrPremiseNotFound});
  EXPECT_EQ(statements(), 3);
  EXPECT_EQ((*statement(1))->type, 'C');
  EXPECT_EQ(ContingCount(statement(1)), 0);
}

TEST_F(FileFormat, APremiseOutsideTheTheoriesIsNeitherCountedNorWritten) {
  AppendProp(SampleAssumption(), MainTheory);
  Obj** conc = NewAssum(Sym("w"));
  AppendProp(conc, MainTheory);
  Obj** stray = NewAssum(Sym("s"));
  TxConclusion(conc, statement(0));
  AppendConting(conc, stray);
  const std::string text = write();
  // The count is 1 although the conclusion has two premises: the stray one has no path from the
  // main theory, so it is left out of the count as well as the list. A count of 2 would make a
  // reader expect another path.
  EXPECT_NE(text.find("~c1\n1 -1 0 -1 ~e"), std::string::npos);
  EXPECT_EQ(messages(), std::vector<short>{kErrPathNotFormed});
  // The stray statement belongs to no theory, so nothing else frees it.
  DisposeObj(stray);
}

TEST_F(FileFormat, StepsOfAConclusionTravelWithIt) {
  AppendProp(SampleAssumption(), MainTheory);
  Obj** conc = NewAssum(Sym("w"));
  AppendProp(conc, MainTheory);
  TxConclusion(conc, statement(0));
  Notebook* copy = nullptr;
  ASSERT_EQ(readFile(write(), &copy), 0);
  Obj** read = SubObj(copy->mainTheory, FirstProp(copy->mainTheory) + 1);
  EXPECT_EQ((*read)->type, 'C');
  // The steps made by TxConclusion are compared by number with those of the original, which is
  // still in the fixture's notebook.
  EXPECT_EQ(CountSteps(read), CountSteps(conc));
  delete copy;
}

}  // namespace
}  // namespace nbtest
