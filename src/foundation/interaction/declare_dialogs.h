// The dialogs that declare a new name (814 to 817) and name a predefined function (818, 819).
//
// Their drivers are generated (DoDeclareNormalDialog ... DoChoosePredefNameDialog): 814 answers
// 2 declare or 3 cancel; 815 to 817 answer 1, 5 or 6 for the first, second or third candidate, 2
// declare, 3 cancel; 818 answers 1 accept, 2 choose another name, 0 cancel; 819 1 or 0. The kind
// pop-up (menu 178) is written back into the record.
#pragma once

#include "foundation/interaction/dialog_drivers.h"

