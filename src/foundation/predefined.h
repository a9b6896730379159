// References to predefined functions and constants by id.
#pragma once

struct Obj;

// A new reference 'v' to the declaration of predefined id.
Obj** NewPredef(int id);
// True when h is a reference to the predefined infinity (id 3).
bool IsInf(Obj** h);
