// Writing a notebook for the lifeboat: as Save writes it, except that no statement stops the
// whole. A conclusion whose premise is gone (or could not be written) is written as an
// assumption, a statement that cannot be written at all as an empty assumption in its place, and
// no message is shown; the changes are listed by the statements' places.
#pragma once

#include <string>
#include <vector>

#include "foundation/objects/obj.h"

class Notebook;
struct WindowRecord;

// Places count from 1 down through the cases: "3" the third statement, "2.1" the first
// statement of the second statement's case.
struct RescueChanges {
  std::vector<std::string> asAssumptions;  // conclusions written as assumptions
  std::vector<std::string> leftEmpty;      // statements written as empty assumptions
  bool any() const { return !asAssumptions.empty() || !leftEmpty.empty(); }
};

// The bytes of the notebook's file as a save would write them, with the changes made. Raises only
// when the notebook as a whole cannot be written (a locked notebook, an enciphered one whose
// statement fails).
std::string WriteRescueText(Notebook* notebook, const WindowRecord* window, RescueChanges* changes);

// For the text writer, while a rescue writes (both false otherwise):
// Writes statement s guarded (as an empty assumption when it fails); false when not rescuing.
bool WriteRescuedStatement(Obj** s);
// A conclusion whose premises are not all written: it is written as an assumption, without its
// steps and its contingency record.
bool RescueDropsPremises(Obj** conclusion);
// A conclusion that gets no contingency record: one written as an assumption, or one inside a
// statement written empty.
bool RescueWritesNoRecord(Obj** conclusion);
