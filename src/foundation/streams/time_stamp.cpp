// The date and time text that documents carry.
#include "foundation/streams/time_stamp.h"

#include <ctime>

std::string oGetTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  std::strftime(text, sizeof text, " %A, %B %e, %Y %H:%M:%S", &local);
  return text;
}
