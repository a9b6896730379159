// After the program's start-up (offscreen, no documents), the service slots still empty are
// exactly those of empty_slots.txt, each waiting for work named there. A slot filled or emptied
// changes that list in the same commit.
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "app/started_program.h"

std::vector<std::string> EmptyServiceSlots();

namespace {

// The slots of the committed list: the first word of each line that is not blank or a comment.
std::set<std::string> expectedEmpty() {
  std::ifstream in(ORVANTA_EMPTY_SLOTS);
  std::set<std::string> slots;
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    slots.insert(line.substr(start, line.find_first_of(" \t", start) - start));
  }
  return slots;
}

}  // namespace

TEST(StartUp, LeavesEmptyOnlyTheSlotsThatWaitForNamedWork) {
  const StartedProgram program("orvanta_empty_slots_home");
  const std::vector<std::string> empty = EmptyServiceSlots();
  const std::set<std::string> expected = expectedEmpty();
  for (const std::string& slot : empty)
    EXPECT_TRUE(expected.count(slot)) << slot << " is empty after start-up but not in empty_slots.txt";
  const std::set<std::string> found(empty.begin(), empty.end());
  for (const std::string& slot : expected)
    EXPECT_TRUE(found.count(slot)) << slot << " is filled at start-up: take it out of empty_slots.txt";
}
