// Open, print and quit requests turned into the program's own open, print and quit operations.
#include "shell/loop/launch_requests.h"

#include "foundation/objects/errors.h"
#include "foundation/service_call.h"
#include "shell/files/file_types.h"
#include "shell/loop/main_loop.h"
#include "shell/neighbour_services.h"
#include "shell/windows/window.h"

namespace {

// Opens or prints one document under its own error frame; its error, shown.
short handleDocument(const std::string& path, bool print) {
  const short code = oCatchError([&] {
    const char type = static_cast<char>(oGetFileType(oFilename::fromPath(path)));
    auto hook = print ? gNeighbours.oPrintFile : gNeighbours.oOpenFile;
    oCallService(hook, path, type);
  });
  if (code) oErrorDialog(code);
  return code;
}

bool DocumentWindowOpen() {
  if (!oDesktop) return false;
  for (oPane* p = oDesktop->firstChild; p; p = p->next)
    if (const auto* w = dynamic_cast<const oWindow*>(p); w && !w->isFloating()) return true;
  return false;
}

}  // namespace

short mPhoneySaveAnswer = -1;

oLaunchRequest mParseLaunchArguments(const std::vector<std::string>& arguments) {
  oLaunchRequest request;
  bool options = true;
  for (const std::string& a : arguments) {
    if (options && a == "--") options = false;
    else if (options && a == "--print") request.print = true;
    else request.documents.push_back(a);
  }
  return request;
}

short mHandleLaunchRequest(const oLaunchRequest& request) {
  if (request.documents.empty()) {
    if (gNeighbours.OpenDefaultFiles) gNeighbours.OpenDefaultFiles();
    return 0;
  }
  // Printing opens the Print dialog at once: the splash, kept above every window, would cover it.
  if (request.print) mEndSplash();
  short last = 0;
  bool failed = false;
  for (const std::string& path : request.documents) {
    last = handleDocument(path, request.print);
    failed |= last != 0;
  }
  // Once its message was shown, a document that could not be opened leaves the program with
  // nothing to show: it quits rather than run on with no window. Documents printed close their
  // windows again; with none left the program quits as after closing its last window.
  if ((failed || request.print) && !DocumentWindowOpen()) mInitiateQuit = 1;
  return last;
}

void MyQuit(char save) {
  struct Reset {
    ~Reset() { mPhoneySaveAnswer = -1; }
  } reset;
  if (save == 'y') mPhoneySaveAnswer = 1;
  else if (save == 'n') mPhoneySaveAnswer = 2;
  const short code = oCatchError([] { oDoQuit(0); });
  if (code) oErrorDialog(code);
}
