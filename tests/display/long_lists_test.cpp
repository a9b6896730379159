// Long lists and columns read from a file, as typing one element at a time: the tree holds every
// element in order, and the memory taken is in proportion to the length.
#include "foundation/objects/memory.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/text_writer.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

class LongLists : public TypingTest {};

TEST_F(LongLists, ReadingALongListTakesMemoryInProportionToItsLength) {
  constexpr int kElements = 6000;
  struct Case {
    char separator;
    int rows, cols;
  } cases[] = {{',', 1, kElements}, {';', kElements, 1}};
  for (const Case& c : cases) {
    std::string list = "1";
    for (int i = 2; i <= kElements; ++i) list += c.separator + std::to_string(i);
    const std::string text = "~v320 200\n~w143 5 289 549 0 0 0 0 ~A(" + list + ")~p0\n0 ~e\n";
    const long before = oGetObjChunkStats().capacity;
    Notebook* copy = new Notebook;
    WindowRecord window;
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    ASSERT_EQ(oCatchError([&] { ReadNotebook(copy, in.get(), &window); }), 0);
    // A few hundred bytes an element (its leaf, its slot, the slack); one body of every length
    // left behind would take kElements^2 / 2 slots.
    EXPECT_LT(oGetObjChunkStats().capacity - before, 400L * kElements) << c.separator;
    Obj** m = SubObj(SubObj(copy->mainTheory, FirstProp(copy->mainTheory)), 0);
    int rows = 0, cols = 0;
    GetDimensions(m, &rows, &cols);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(cols, c.cols);
    EXPECT_EQ(ObjectAsText(m), list) << c.separator;
    SetActiveNotebook(nb);
    ForgetNotebookDisplay(copy);
    delete copy;
  }
}

}  // namespace
}  // namespace typingtest
