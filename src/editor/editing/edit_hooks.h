// The edit protocol around changed nodes, the command being typed, and the hooks the host installs.
//
// One command: PrePreModify once (undo snapshot, highlight hidden), PreModify and PostModify
// around each changed node (re-layout, and an immediate redraw of a changed leaf), PostPostModify
// once at the end. Bulk mode suspends the per-command parts while many commands run in a row.
// The host (the notebook's comment editing) answers through hooks; without a host a change only
// invalidates the layout.
#pragma once

#include <cstdint>

class eExpr;
class eChar;
class eWord;

// The command being executed; its low byte is the typed character.
extern int TheCommand;

extern unsigned char kBulkMode;
// Set when something changed during the current command.
extern unsigned char eChanges;
// Set when PostModify skips its immediate redraw (many selections, or the user typing ahead).
extern unsigned char fastermode;

void PrePreModify(int undoKind);
void PostPostModify();
void PreBulkModify();
void PostBulkModify();
void PreModify(eExpr* node);
bool PostModify(eExpr* node);
bool PostLazyModify(eExpr* node);
void eDeleteAtStartOfExpr(eExpr* row);
// A new leaf for the typed character in the context's typing style and colour.
eChar* TheCommandWord();
// The style and colour a typed character takes.
void eCommandStyle(struct tsts* style, unsigned char* colour);
