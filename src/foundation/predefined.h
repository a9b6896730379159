// References to predefined functions and constants by id.
#pragma once

struct Obj;

// A new reference 'v' to the declaration of predefined id.
Obj** NewPredef(int id);
