// Numbered errors travelling to the innermost error frame, messages by number, fatal assertions.
//
// `oError(code)` throws an `oErrorSignal`; an error frame is a try block opened with
// `mNewErrFrame` (at most 40 nested). The usual form is `oCatchError`, which opens a frame,
// runs its body, closes the frame and returns 0, or returns the code raised inside (the frame
// is then already closed). Destructors run on the way out, so partial results must be owned.
#pragma once

#include <cstdint>
#include <new>
#include <string>

struct Obj;
class oGraphPort;
struct oZone;

// Error codes used by the foundation itself.
enum : short {
  kErrMemoryFull = -108,
  kErrFileNotFound = -43,
  kErrUserAbort = 13091,
  kErrMissingMessage = 13092,
  kErrOutOfMemory = 13097,
  kErrTooManyFrames = 13129,
  kErrBadInput = 13136,
  kErrNotANumber = 13171,
  kErrTooManyOperands = 13174,
  kErrTooDeep = 13175,
  // A part of the program that fills a service slot is not there (yet): every empty slot whose
  // caller cannot go on without it raises this one code.
  kErrNotAvailable = 13373,
};

constexpr int kMaxErrorFrames = 40;

// What oError throws; caught only by error frames.
struct oErrorSignal {
  short code;
};

// Number of open error frames.
extern short ErrorCount;
// Set while a fatal assertion is handled; never cleared.
extern bool mInTrouble;

// Opens a new innermost frame; with 40 open it raises 13129 into the 40th instead.
void mNewErrFrame();
// Closes the innermost frame on the normal path.
void oEndCatchError();
// Leaves the computation with `code`, closing the innermost frame.
[[noreturn]] void oError(short code);
// Raises code when it is not 0.
void oCheck(short code);
// Forgets the auxiliary display after a caught error was swallowed or shown.
void oDropError();
// Hook at the start of every event-loop pass; does nothing.
void mErrorCountCheckup(short);

// An error frame caught `code`: the auxiliary display set for it becomes that error's own.
void oErrorCaught(short code);

// Runs body inside its own error frame; 0 on success, else the code raised (frame closed).
// A std::bad_alloc from library code arrives as -108.
template <class Body>
short oCatchError(Body&& body) {
  mNewErrFrame();
  const short depth = ErrorCount;
  try {
    body();
  } catch (const oErrorSignal& e) {
    ErrorCount = static_cast<short>(depth - 1);
    oErrorCaught(e.code);
    return e.code;
  } catch (const std::bad_alloc&) {
    ErrorCount = static_cast<short>(depth - 1);
    return kErrMemoryFull;
  } catch (...) {
    ErrorCount = static_cast<short>(depth - 1);
    throw;
  }
  oEndCatchError();
  return 0;
}

// ---- Auxiliary display of the next error dialog ----
// The display set (an object or a text) belongs to the next error raised or caught; from then on
// it is that error's own: an error of another code forgets it, and an alert draws it only for its
// own error, after which it is gone. So an alert never shows the object of an earlier error.
using oErrorAuxProc = void (*)(oGraphPort* port, oZone* zone);
extern oErrorAuxProc oErrorAux;
extern Obj** ErrorObj;

void oErrorAuxString(const char* text);
// The auxiliary text when the text display is set, else null.
const char* oGetErrorAuxString();
// Sets the object to show (null: none, as ResetErrorNObj).
void SetErrorNObj(Obj** h);
void ResetErrorNObj();
// The display and the error it belongs to, saved and put back by an evaluation that names its own
// nodes meanwhile (a text's characters are not saved: they stay until another text is set).
struct oErrorAuxState {
  oErrorAuxProc proc;
  Obj** obj;
  short code;
};
oErrorAuxState oSaveErrorAux();
void oRestoreErrorAux(const oErrorAuxState& state);
[[noreturn]] void ErrorNObj(short code, Obj** h);
int ErrorNObjDialog(short code, Obj** h);
// Whether an error or note alert is up whose own error the auxiliary display belongs to: only
// then does the alert draw it.
bool oAlertShowsErrorAux();
// Draws ErrorObj centred in zone through the display's hook (set by the display layer).
void errorauxproc(oGraphPort* port, oZone* zone);
// Draws the auxiliary text through the shell's hook.
void oErrorAuxStringProc(oGraphPort* port, oZone* zone);

// ---- What failed ----
// Names what a scope does ("Could not open “%s”": general string `what`, with one %s for the
// name) for the next error dialog, when an error leaves the scope. The innermost scope an error
// passes names it; the text lasts until the dialog shows it or oDropError.
class oFailedAction {
 public:
  oFailedAction(long what, const std::string& name);
  ~oFailedAction();
  oFailedAction(const oFailedAction&) = delete;
  oFailedAction& operator=(const oFailedAction&) = delete;

 private:
  long what_;
  std::string name_;
  int unwinding_;
};
// The text of the last action an error left, or empty.
const std::string& oFailedActionText();

// ---- Messages ----
// General string n (list 256 + n/32, item n%32); empty when missing. `found` tells which.
std::string oGetString(long n, bool* found = nullptr);
// pattern with its first "%s" replaced by value (the pattern is never used as a printf format).
std::string oWithValue(std::string pattern, const std::string& value);
// Message of an error code (list 10000 + floor(code/32)); falls back to the 13092 format.
std::string oErrorString(short code);
// The error dialog's text: what failed, the message and its number ("Could not open “a.vdr”:
// The file is damaged. (13136)").
std::string oErrorDialogText(short code);
int oErrorDialog(short code);
int oInfoDialog(short code);
void mInitErrors();
void mExitError();

// ---- Fatal assertions ----
[[noreturn]] void oAssertionFailure(const char* label);
