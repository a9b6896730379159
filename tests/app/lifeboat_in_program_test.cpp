// The lifeboat in the program as it starts: an internal check that fails half-way through a command
// ends the program with the notebook written as it was before that command, without a question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/program_in_process.h"
#include "app/typed_keys.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"

namespace {

namespace fs = std::filesystem;

// Answers every dialog with its default item; the ids shown go to standard error.
class Answering : public oDialogHost {
 public:
  short nextItemHit(oOpenDialog& d) override {
    std::fprintf(stderr, "[%d]", d.id());
    return d.okItem > 0 ? d.okItem : 1;
  }
};
Answering* gHost = new Answering;

constexpr int kUndo = 0x6111, kSimplify = 0x7001, kNewRule = 0x6644, kNewCase = 0x7505;

// The action a command runs, wrapped so that an internal check fails once it has changed the notebook.
oCommandAction gAction = nullptr;
void FailingAfter(long a, long b) {
  gAction(a, b);
  oAssertionFailure("test");
}

Obj** LastStatement() { return SubObj(MainTheory, (*MainTheory)->count - 1); }

// Each row: what is typed and done first, then the command that fails half-way, and what the
// notebook held before it (present) and after it (absent, null: nothing to look for).
struct Row {
  const char* name;
  std::function<void()> before;
  const char* action;
  int code;
  const char* present;
  const char* absent;
};

const Row kRows[] = {
    {"New Case on a statement",
     [] {
       Type("y=2");
       Obj** s = LastStatement();
       ZeroTheSel();
       Select(s, kSelWhole);
     },
     "DoNewCase", kNewCase, "(y=2)", "~T"},
    {"Undo of Simplify",
     [] {
       Type("x^2+2*x*x=9");
       Obj** s = LastStatement();
       ZeroTheSel();
       Select(s, kSelWhole);
       tUserCommand(kSimplify, 1);
     },
     "DoUndo", kUndo, "~c1", nullptr},
    {"New Rule", [] { Type("z=1"); }, "DoNewRule", kNewRule, "(z=1)", "~H"},
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LifeboatDeathTest, AFaultHalfWayThroughACommandRescuesTheNotebookAsItWasBefore) {
  const fs::path home = std::getenv("HOME");
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EXIT(
        {
          mEndSplash();
          NewActiveNotebook();
          row.before();
          // A pass of the main loop begins, as before every command the user gives.
          ProgramEvent();
          gAction = GetCommandAction(row.action);
          SetCommandAction(row.action, FailingAfter);
          tUserCommand(row.code, 1);
        },
        // The alert of the fault, then the message naming the rescue; no question.
        ::testing::ExitedWithCode(70), "\\[803\\]\\[804\\]");
    std::string rescued;
    int found = 0;
    for (const auto& entry : fs::directory_iterator(home)) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 4 || name.compare(name.size() - 4, 4, " rec") != 0) continue;
      rescued = ReadAll(entry.path());
      ++found;
      fs::remove(entry.path());
    }
    EXPECT_EQ(found, 1);
    EXPECT_NE(rescued.find(row.present), std::string::npos) << rescued;
    if (row.absent) {
      EXPECT_EQ(rescued.find(row.absent), std::string::npos) << rescued;
    }
    EXPECT_NE(rescued.find("~e"), std::string::npos) << rescued;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The program runs threads of Qt's: each death test starts the program afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::AddGlobalTestEnvironment(new ProgramInProcess("orvanta_lifeboat_home", gHost));
  return RUN_ALL_TESTS();
}
