// Math objects to editor trees: the per-type converters of ExprMsg, and the picture of a selection.
//
// Converters append to the row being built (ecCurrentString, converter_builders.h). A statement
// has no editor form (error 13155); a type without a converter becomes a '?' and is logged.
#pragma once

struct Obj;
class eExpr;
class eString;

// Parenthesise where the notebook's precedence rules need it (NeedsParens, from the display).
extern unsigned char t2edoparens;

// The editor row of an expression (null for null); fence kinds start again for each call.
eString* VandToExpr(Obj** h);
// Appends the conversion of h to the current row.
void exGen(Obj** h);
eString* exEncloseObj(Obj** h);
eString* exEncloseMaybe(Obj** h);
void exGenMaybe(Obj** h);
void exGenParen(Obj** h);

// The picture of a selection as an embedded object: of a whole statement (position -1, drawn by
// the display through the editor services) or of a part (converted and drawn by ExprToUFO).
void* QuilletPict(Obj** obj, int position);
