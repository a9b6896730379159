// The date and time text that documents carry (a PostScript file's creation date, say).
#pragma once

#include <string>

// A blank, the date in the long format, a blank and the time with seconds, in local time.
std::string oGetTimeStamp();
