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

// The committed list: the first word of each line that is not blank or a comment, in file order.
// A heading (a comment after a blank line) with no slot before the next heading is reported.
std::vector<std::string> readList(std::vector<std::string>* emptyHeadings) {
  std::ifstream in(ORVANTA_EMPTY_SLOTS);
  std::vector<std::string> names;
  std::string line, heading;
  bool afterBlank = false;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
      afterBlank = true;
      continue;
    }
    if (line[start] == '#') {
      if (afterBlank) {
        if (!heading.empty()) emptyHeadings->push_back(heading);
        heading = line;
      }
      afterBlank = false;
      continue;
    }
    afterBlank = false;
    heading.clear();
    names.push_back(line.substr(start, line.find_first_of(" \t", start) - start));
  }
  if (!heading.empty()) emptyHeadings->push_back(heading);
  return names;
}

// The slots of the committed list; a name listed twice or a heading with no slot fails the test.
std::set<std::string> expectedEmpty() {
  std::vector<std::string> emptyHeadings;
  const std::vector<std::string> listed = readList(&emptyHeadings);
  std::set<std::string> names;
  for (const std::string& slot : listed)
    EXPECT_TRUE(names.insert(slot).second) << slot << " is listed twice in empty_slots.txt";
  for (const std::string& heading : emptyHeadings)
    ADD_FAILURE() << "empty_slots.txt: no slot under the heading \"" << heading << "\"";
  return names;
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
