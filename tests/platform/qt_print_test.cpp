// The print dialog's choices as the job options a CUPS queue is sent.
#include <QPrinter>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/qt_print.h"
#include "qt_test_app.h"

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;
using Choice = mPrintQueueChoice;

TEST(PrintQueueOptions, EveryChoiceOfTheDialogReachesTheQueue) {
  struct Row {
    Choice choice;
    Options sent;
  };
  const std::vector<Row> table = {
      {{1, false, Choice::kOneSided, false, false},
       {{"copies", "1"}, {"collate", "false"}, {"sides", "one-sided"}, {"outputorder", "normal"}}},
      {{3, true, Choice::kOneSided, false, false},
       {{"copies", "3"}, {"collate", "true"}, {"sides", "one-sided"}, {"outputorder", "normal"}}},
      {{2, false, Choice::kTwoSidedLongEdge, false, true},
       {{"copies", "2"}, {"collate", "false"}, {"sides", "two-sided-long-edge"}, {"outputorder", "reverse"}}},
      {{1, true, Choice::kTwoSidedShortEdge, false, false},
       {{"copies", "1"}, {"collate", "true"}, {"sides", "two-sided-short-edge"}, {"outputorder", "normal"}}},
      // Automatic two-sided printing turns along the long edge of the page as printed.
      {{1, false, Choice::kTwoSidedAuto, false, false},
       {{"copies", "1"}, {"collate", "false"}, {"sides", "two-sided-long-edge"}, {"outputorder", "normal"}}},
      {{1, false, Choice::kTwoSidedAuto, true, false},
       {{"copies", "1"}, {"collate", "false"}, {"sides", "two-sided-short-edge"}, {"outputorder", "normal"}}},
      // No count below one copy reaches the queue.
      {{0, false, Choice::kOneSided, false, false},
       {{"copies", "1"}, {"collate", "false"}, {"sides", "one-sided"}, {"outputorder", "normal"}}},
  };
  for (const Row& row : table)
    EXPECT_EQ(mPrintQueueOptions(row.choice), row.sent) << row.choice.copies << " copies, sides " << row.choice.sides;
}

// The choices are read from the printer the dialog set (a file printer keeps no two-sided choice).
TEST(PrintQueueOptions, TheChoicesAreReadFromTheDialogsPrinter) {
  mEnsureTestApp();
  QPrinter printer;
  printer.setCopyCount(3);
  printer.setCollateCopies(true);
  printer.setPageOrder(QPrinter::LastPageFirst);
  printer.setPageOrientation(QPageLayout::Landscape);
  const Choice c = mPrintQueueChoiceOf(printer);
  EXPECT_EQ(c.copies, 3);
  EXPECT_TRUE(c.collate);
  EXPECT_TRUE(c.lastPageFirst);
  EXPECT_TRUE(c.landscape);
}

}  // namespace
