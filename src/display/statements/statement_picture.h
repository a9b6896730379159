// Pictures of whole statements for the equation editor's Copy as Picture, and the preferences its
// converters read: the display fills the editor's service record with them.
#pragma once

struct Obj;

// The picture (an embedded-object record, owned by the caller) of statement with its outline
// block, compiled and drawn in the context of its theory; the notebook is left as it was, also
// when drawing fails.
void* StatementPicture(Obj** statement);
// The active notebook's preferences for copies (no notebook: off and 0): digits copied as shown,
// and the style choice.
bool CopyDigitsPref();
int StyleChoicePref();
