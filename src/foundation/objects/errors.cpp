// Error frames, auxiliary error displays, message look-up and the fatal assertion.
#include "foundation/objects/errors.h"
#include "foundation/objects/error_advice.h"
#include "foundation/objects/rescue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "foundation/interaction/alert_dialogs.h"
#include "foundation/display_services.h"
#include "foundation/interaction/resource_strings.h"
#include "foundation/shell_services.h"
#include "foundation/objects/kept_error_object.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"

short ErrorCount = 0;
bool mInTrouble = false;
oErrorAuxProc oErrorAux = nullptr;
Obj** ErrorObj = nullptr;

namespace {

char gAuxText[256];
// Set while a lifeboat quit writes one notebook (oRescueScope).
bool gRescuing = false;
// Copies of error objects disposed before their dialog drew them (KeepErrorObjBeforeDisposal).
std::vector<Obj**> gKeptErrorObjs;
std::string gFailedAction;
// The general string shown after the number of the next message of gAdvisedCode; 0 none.
long gAdvice = 0;
short gAdvisedCode = 0;

std::string Advice(short code) { return gAdvice && code == gAdvisedCode ? " " + oGetString(gAdvice) : ""; }
// The error the auxiliary display belongs to: 0 while it waits for the next error.
short gAuxCode = 0;
// Set while an alert of the display's own error is up.
bool gAlertShowsAux = false;
std::string gAssertStr1 = "An internal check failed: ";
std::string gAssertStr2 = ". The program will save your notebooks and quit.";

constexpr const char* kAssertionTitle = "    !  !  !    ";

[[noreturn]] void endProcess() {
  oRemoveUnfinishedTemporaries();
  std::fflush(stderr);
  std::_Exit(70);
}

[[noreturn]] void beepThriceAndEnd() {
  for (int i = 0; i < 3; ++i) oBeep(30);
  endProcess();
}

// floor(a / b) for b > 0, rounding toward minus infinity, for every a.
long floorDiv(long a, long b) { return a / b - (a % b < 0 ? 1 : 0); }

// Item n of the lists from base on; null (the caller's fallback) for a list number no list has.
const char* listItem(long base, long n) {
  const long list = base + floorDiv(n, 32);
  const long item = n - 32 * floorDiv(n, 32);
  if (list < 0 || list > INT16_MAX) return nullptr;
  return oFindResourceString(static_cast<int>(list), static_cast<int>(item));
}

bool hasAux() { return oErrorAux && !(oErrorAux == errorauxproc && !ErrorObj); }

// Forgets the display without freeing kept copies (that is oDropError's, at a quiet moment).
void forgetAux() {
  ErrorObj = nullptr;
  oErrorAux = nullptr;
  gAuxCode = 0;
}

// The display meets error `code`: a waiting one becomes its own, one of another error is forgotten.
// While an alert shows it, errors of drawing behind the alert leave it alone.
void bindAux(short code) {
  if (!hasAux() || gAlertShowsAux) return;
  if (gAuxCode == 0) gAuxCode = code;
  else if (gAuxCode != code) forgetAux();
}

// An alert of `code` is up: it draws the display only when that is its own, and takes it away.
class AlertAuxScope {
 public:
  explicit AlertAuxScope(short code) {
    bindAux(code);
    gAlertShowsAux = hasAux();
  }
  ~AlertAuxScope() {
    gAlertShowsAux = false;
    forgetAux();
  }
  AlertAuxScope(const AlertAuxScope&) = delete;
  AlertAuxScope& operator=(const AlertAuxScope&) = delete;
};

}  // namespace

void mNewErrFrame() {
  if (ErrorCount >= kMaxErrorFrames) oError(kErrTooManyFrames);
  ++ErrorCount;
}

void oEndCatchError() {
  if (ErrorCount <= 0) {
    oErrorAux = nullptr;
    oAssertionFailure("Error Stack Underflow");
  }
  --ErrorCount;
}

void oError(short code) {
  if (mInTrouble && !gRescuing) beepThriceAndEnd();
  if (ErrorCount <= 0) {
    oErrorAux = nullptr;
    oAssertionFailure("Error Stack Underflow");
  }
  --ErrorCount;
  bindAux(code);
  throw oErrorSignal{code};
}

void oCheck(short code) {
  if (code != 0) oError(code);
}

void oErrorCaught(short code) { bindAux(code); }

void oDropError() {
  forgetAux();
  gFailedAction.clear();
  gAdvice = 0;
  std::vector<Obj**> kept;
  kept.swap(gKeptErrorObjs);
  for (Obj** copy : kept) {
    if (ErrorObj == copy) ErrorObj = nullptr;
    DisposeObjSilently(copy);
  }
}

oFailedAction::oFailedAction(long what, const std::string& name)
    : what_(what), name_(name), unwinding_(std::uncaught_exceptions()) {
  // A new action starts: an action left by an error nobody showed is forgotten.
  gFailedAction.clear();
  gAdvice = 0;
}

oFailedAction::~oFailedAction() {
  if (std::uncaught_exceptions() <= unwinding_ || !gFailedAction.empty()) return;
  gFailedAction = oWithValue(oGetString(what_), name_);
}

const std::string& oFailedActionText() { return gFailedAction; }

void oAdviseNextMessage(short code, long advice) {
  gAdvisedCode = code;
  gAdvice = advice;
}

void mErrorCountCheckup(short) {}

void oErrorAuxString(const char* text) {
  if (!text) {
    forgetAux();
    return;
  }
  std::strncpy(gAuxText, text, 255);
  gAuxText[255] = 0;
  oErrorAux = oErrorAuxStringProc;
  gAuxCode = 0;
}

const char* oGetErrorAuxString() { return oErrorAux == oErrorAuxStringProc ? gAuxText : nullptr; }

void SetErrorNObj(Obj** h) {
  if (!h) {
    forgetAux();
    return;
  }
  ErrorObj = h;
  oErrorAux = errorauxproc;
  gAuxCode = 0;
}

void ResetErrorNObj() { forgetAux(); }

oErrorAuxState oSaveErrorAux() { return {oErrorAux, ErrorObj, gAuxCode}; }

void oRestoreErrorAux(const oErrorAuxState& state) {
  oErrorAux = state.proc;
  ErrorObj = state.obj;
  gAuxCode = state.code;
}

bool oAlertShowsErrorAux() { return gAlertShowsAux; }

void ErrorNObj(short code, Obj** h) {
  SetErrorNObj(h);
  oError(code);
}

int ErrorNObjDialog(short code, Obj** h) {
  SetErrorNObj(h);
  int answer = oErrorDialog(code);
  ResetErrorNObj();
  return answer;
}

void KeepErrorObjBeforeDisposal() {
  Obj** const original = ErrorObj;
  ErrorObj = nullptr;  // the copy's own disposal, should it fail half way, must not come back here
  Obj** copy = nullptr;
  if (oCatchError([&] { copy = DupObj(original); }) == 0) {
    gKeptErrorObjs.push_back(copy);
    ErrorObj = copy;
  }
}

void errorauxproc(oGraphPort* port, oZone* zone) {
  if (!ErrorObj || !*ErrorObj) return;
  unsigned char type = *reinterpret_cast<unsigned char*>(*ErrorObj);
  if (type < 32 || type > 125) return;
  if (gDisplayServices.DrawErrorObj) gDisplayServices.DrawErrorObj(ErrorObj, port, zone);
}

void oErrorAuxStringProc(oGraphPort* port, oZone* zone) {
  if (gShellHooks.drawErrorText) gShellHooks.drawErrorText(gAuxText, port, zone);
}

std::string oGetString(long n, bool* found) {
  const char* text = listItem(256, n);
  if (found) *found = text != nullptr;
  return text ? text : "";
}

std::string oWithValue(std::string pattern, const std::string& value) {
  if (const size_t at = pattern.find("%s"); at != std::string::npos) pattern.replace(at, 2, value);
  return pattern;
}

namespace {

// The name of the variable the error of `code` is about, when its display is that variable's
// reference; "" otherwise.
std::string SubjectName(short code) {
  if (!hasAux() || oErrorAux != errorauxproc || (gAuxCode != 0 && gAuxCode != code)) return "";
  Obj** h = ErrorObj;
  if ((*h)->type != 'v') return "";
  Obj** decl = ObjDecl(h);
  if (!decl || !*decl || (*decl)->type != 'V' || (*decl)->count < 1) return "";
  Obj** name = SubObj(decl, 0);
  while (name && (*name)->type == '(' && (*name)->count > 0) name = SubObj(name, 0);
  return name && (*name)->type == '\'' ? ObjText(name) : "";
}

// A message about a variable names it for each "%s": the variable of the error when it has one,
// else "this variable" first and "x" in the examples after it.
std::string WithSubject(std::string text, short code) {
  const std::string name = SubjectName(code);
  bool first = true;
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at)) {
    const std::string word = !name.empty() ? name : first ? "this variable" : "x";
    text.replace(at, 2, word);
    at += word.size();
    first = false;
  }
  return text;
}

}  // namespace

std::string oErrorString(short code) {
  const char* text = listItem(10000, code);
  if (text && *text) return WithSubject(text, code);
  // Message 13092 is a format with one integer: only that one place is filled in.
  const char* format = listItem(10000, kErrMissingMessage);
  std::string pattern = format && *format ? format : "Error %d.";
  std::string number = std::to_string(code);
  size_t at = pattern.find("%d");
  if (at != std::string::npos) pattern.replace(at, 2, number);
  return pattern;
}

std::string oErrorDialogText(short code) {
  const char* own = listItem(10000, code);
  std::string text = oErrorString(code);
  // The numbered fallback already names the number.
  if (own && *own) text += " (" + std::to_string(code) + ")";
  if (!gFailedAction.empty()) text = gFailedAction + ": " + text;
  return text + Advice(code);
}

int oErrorDialog(short code) {
  oBeep(10);
  std::string message = oErrorDialogText(code);
  gFailedAction.clear();
  gAdvice = 0;
  if (gShellHooks.inhibitDialogRepaint) gShellHooks.inhibitDialogRepaint(true);
  int answer = 0;
  short failed = oCatchError([&] {
    const AlertAuxScope aux(code);
    answer = mRunAlert(803, message.c_str());
  });
  if (gShellHooks.inhibitDialogRepaint) gShellHooks.inhibitDialogRepaint(false);
  oCheck(failed);
  return answer;
}

int oInfoDialog(short code) {
  // A note names its number as an error does.
  const char* own = listItem(10000, code);
  std::string message = oErrorString(code);
  if (own && *own) message += " (" + std::to_string(code) + ")";
  message += Advice(code);
  gAdvice = 0;
  const AlertAuxScope aux(code);
  return mRunAlert(804, message.c_str());
}

void mInitErrors() {
  bool found = false;
  std::string s = oGetString(35, &found);
  if (found) gAssertStr1 = s;
  oTakeABreath();
  s = oGetString(36, &found);
  if (found) gAssertStr2 = s;
}

void mExitError() {}

void oAssertionFailure(const char* label) {
  if (gRescuing && ErrorCount > 0) {
    std::fprintf(stderr, "Orvanta assertion while saving: %s\n", label ? label : "");
    oError(kErrFaultWhileRescuing);
  }
  if (mInTrouble) beepThriceAndEnd();
  mInTrouble = true;
  for (int i = 0; i < 3; ++i) oBeep(10);
  std::string message = gAssertStr1 + (label ? label : "") + gAssertStr2;
  if (message.size() > 255) message.resize(255);  // the alert's text is a length-prefixed string
  std::fprintf(stderr, "Orvanta assertion: %s\n", label ? label : "");
  RunAssertionAlert(kAssertionTitle, message.c_str());
  if (gShellHooks.lifeboatQuit) gShellHooks.lifeboatQuit();
  endProcess();
}

oRescueScope::oRescueScope() : saved_(gRescuing) { gRescuing = true; }
oRescueScope::~oRescueScope() { gRescuing = saved_; }
