// Fuzz target: table values read from arbitrary text, into a real or a complex table, to the end
// or for a count as a notebook file does. Every outcome is the values read or a numbered error of
// the table reader, and the table keeps 0 <= count <= allocated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"
#include "notebook/tables/table_text.h"
#include "notebook/tables/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const bool isComplex = data[0] & 1;
  const int32_t wanted = (data[0] & 2) ? static_cast<int32_t>(data[0] >> 2) : -1;
  Obj** table = NewTable(1, isComplex, 0);
  auto in = oNewIMemoryStream(reinterpret_cast<const char*>(data + 1), static_cast<long>(size - 1));
  const short code = oCatchError([&] { ReadInTable(table, in.get(), wanted); });
  const bool known = code == 0 || code == kErrBadInput || code == kErrTableThreeColumns ||
                     code == kErrTableTooManyColumns || code == kErrTableInconsistentLine;
  if (!known) std::abort();
  if (code) oDropError();
  const TableData& d = TableOf(table);
  if (d.count < 0 || d.count > d.allocated || (wanted >= 0 && d.count > wanted)) std::abort();
  DisposeObj(table);
  return 0;
}
