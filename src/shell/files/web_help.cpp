// Help pages by key, local and remote, and handing addresses to the desktop's browser.
#include "shell/files/web_help.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/errors.h"
#include "foundation/service_call.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_names.h"
#include "shell/menus/language.h"

namespace fs = std::filesystem;

namespace {

// Finds the help page for a key and hands it to the desktop. An "askguide" folder inside the
// preferences folder takes precedence; without one, an https address is built from the web host,
// the key, the interface language and the version. Both routes end in a desktop service, and its
// refusal brings up a dialog showing the address. The two encoders share one byte-wise routine and
// differ in the characters they keep and in the case of the hexadecimal digits.
constexpr short kErrNoHelpPage = 13440;

// Query values keep the unreserved characters; names of a file address letters, digits and ".".
std::string QueryEncoded(const std::string& s) {
  return PercentEncoded(s, [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; },
                        "%%%02X");
}
std::string NameEscaped(const std::string& name) {
  return PercentEncoded(name, [](unsigned char c) { return std::isalnum(c) || c == '.'; }, "%%%02x");
}

void Refused(const std::string& address) {
  WebSurfErrorAnswers answers{};
  // An address longer than the dialog's field is cut to fit, still null-terminated.
  std::snprintf(answers.text3, sizeof answers.text3, "%s", address.c_str());
  DoWebSurfErrorDialog(&answers);
}

}  // namespace

std::string oWebHost() {
  const char* host = std::getenv("ORVANTA_WEB_HOST");
  return host ? host : "";
}

std::string HelpPageAddress(const std::string& host, const std::string& key, const std::string& lang,
                            const std::string& version) {
  // Only the ver value has its blanks and brackets replaced; the path takes the first three
  // characters of the version as given. Version "7.1 [b2]" gives the path "7.1" and ver
  // "7.1__b2_".
  std::string ver = version;
  for (char& c : ver)
    if (c == ' ' || c == '[' || c == ']') c = '_';
  return "https://" + host + "/" + QueryEncoded(version.substr(0, 3)) + "/?type=" + QueryEncoded(key) +
         "&lang=" + QueryEncoded(lang.substr(0, 2)) + "&ver=" + QueryEncoded(ver);
}

std::string FileAddress(const std::string& path) {
  std::string out = "file://";
  const fs::path p(path);
  for (const fs::path& part : p.relative_path()) out += "/" + NameEscaped(part.string());
  return out;
}

std::string LocalHelpPage(const std::string& askguide, const std::string& key) {
  std::error_code ec;
  if (!fs::is_directory(askguide, ec)) return "";
  // A key names a folder of its own only as one plain name.
  const bool plain = !key.empty() && key.find('/') == std::string::npos && key != "." && key != "..";
  // The page named here may not exist; the caller has to test for it.
  const fs::path folder = plain && fs::is_directory(fs::path(askguide) / key, ec) ? fs::path(askguide) / key : fs::path(askguide);
  return (folder / "index.html").string();
}

void oSurfOrvanta(const char* key) {
  oFilename prefs;
  oGetPrefsFilename(&prefs, "Orvanta_Prefs");
  const std::string local = LocalHelpPage((fs::path(prefs.path()) / "askguide").string(), key ? key : "");
  if (!local.empty()) {
    std::error_code ec;
    // Once there is an askguide folder, a missing page is an error; the web host isn't tried
    // instead.
    if (!fs::is_regular_file(local, ec)) oError(kErrNoHelpPage);
    oFileSurfTo(local);
    return;
  }
  const std::string host = oWebHost();
  if (host.empty()) oError(kErrNoHelpPage);
  oWebSurfTo(HelpPageAddress(host, key ? key : "", oInterfaceLanguage(), oGetString(617)));
}

void oWebSurfTo(const std::string& url) {
  if (!oCallService(gFileDialogServices.openUrl, url)) Refused(url);
}

void oFileSurfTo(const std::string& path) {
  if (!oCallService(gFileDialogServices.openWithDefault, path)) Refused(FileAddress(path));
}

// Percent-encodes every byte that keep does not let stand, in the hexadecimal form given.
std::string PercentEncoded(const std::string& s, bool (*keep)(unsigned char), const char* form) {
  std::string out;
  // The bytes are taken as unsigned: isalnum is undefined for negative values, and a signed byte
  // would print as more than two digits. Each byte of a UTF-8 character is encoded by itself, so
  // "é" gives "%C3%A9".
  for (unsigned char c : s) {
    if (keep(c)) {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, form, c);
      out += hex;
    }
  }
  return out;
}
