// A table-driven reader of line files whose records start with a two-character tag.
//
// A client clears the table, installs one handler per tag and hands over a stream; each handler
// is called with the stream positioned just after its tag and reads as much of the record as it
// wants. There is one table for the program; the reader is not re-entrant.
#pragma once

#include "foundation/streams/streams.h"

using oReaderHandler = void (*)(oIStream* stream);

// Empties the table.
void oResetReader();
// Adds a handler for the first two characters of tag. The table holds at most 63 handlers;
// installing one more is a fatal assertion.
void oInstallReaderHandler(const char* tag, oReaderHandler handler);
// Reads the whole stream, then closes it. Empty lines are skipped, a record may carry a "%%"
// prefix, the first handler installed for a tag wins, and a record with an unknown tag is skipped
// together with its continuation lines (those starting with a TAB or a blank). An error raised
// inside closes the stream and is then raised again.
void oUseReader(oIStream& stream);
