// File references and the standard places on XDG folders, with first-use copies of the
// installed template and catalogue.
#include "shell/files/file_names.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "shell/file_dialog_services.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxListed = 100;
const char* const kPrefsFolderName = "Orvanta_Prefs";
const char* const kDataFolderName = "Orvanta";
const char* const kStartersName = "Starters";

// An unset or empty HOME gives the root folder, so the result is always an absolute or user-set
// path and never empty.
fs::path home() {
  const char* h = std::getenv("HOME");
  return h && *h ? fs::path(h) : fs::path("/");
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
fs::path xdgFolder(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  if (v && *v == '/') return fs::path(v);
  return home() / fallback;
}

// The error_code overload does not throw; a path that cannot be examined counts as missing.
bool isThere(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// Copies the installed file to target when target is missing; failures are ignored.
void copyIfMissing(const fs::path& installed, const fs::path& target) {
  std::error_code ec;
  // A file already in place is left alone, so the user's own changes to a template or catalogue
  // survive.
  if (isThere(target)) return;
  fs::create_directories(target.parent_path(), ec);
  fs::copy_file(installed, target, ec);
}

// First found of prefs and data places, else a first-use copy into both; 0 when found.
int findStandardFile(oFilename* f, const char* name, bool dataFirst) {
  // Both candidates are built up front because the search order and the file named at the end
  // depend on dataFirst: the template looks in preferences first and falls back to naming the data
  // copy, the catalogue the other way round.
  const oFilename prefs(oUserConfigFolder() / kPrefsFolderName, name);
  const oFilename data(oUserDataFolder() / kDataFolderName, name);
  const oFilename& first = dataFirst ? data : prefs;
  const oFilename& second = dataFirst ? prefs : data;
  if (first.exists()) return *f = first, 0;
  if (second.exists()) return *f = second, 0;
  const fs::path installed = oResourcesFolder / name;
  // An empty oResourcesFolder would turn installed into a bare relative name, looked up in the
  // current directory, so it is ruled out first.
  if (!oResourcesFolder.empty() && isThere(installed)) {
    copyIfMissing(installed, data.path());
    copyIfMissing(installed, prefs.path());
  }
  *f = second;
  // 1 says only that neither place had the file when asked; errors in copying are dropped, so f
  // may name a file that does not exist.
  return 1;
}

// The extension of an internal type in folder listings; "." takes every name.
const char* listedExtension(char type) {
  switch (type) {
    case 'E': case 'e': return ".exp";
    case 'N': case 'n': return ".vdr";
    case 'P': return ".vdp";
    case 'p': return ".eps";
    case 'c': return ".cat";
    case 't': return ".txt";
    default: return ".";
  }
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the subtraction would wrap around for a string shorter than
  // tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

fs::path oResourcesFolder;

oFilename oFilename::fromPath(const std::string& path) {
  const fs::path p(path);
  // "/a/b.vdr" splits into "/a" and "b.vdr"; a plain "b.vdr" gets an empty folder, which exists()
  // and isFolder() answer with false.
  return oFilename(p.has_parent_path() ? p.parent_path() : fs::path(), p.filename().string());
}

std::string oFilename::path() const { return folder.empty() ? name : (folder / name).string(); }

bool oFilename::exists() const { return !folder.empty() && isThere(folder / name); }

bool oFilename::isFolder() const {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(folder / name, ec);
}

bool oFilename::setToSubFile(const std::string& sub) {
  if (!isFolder()) return false;
  // The old name must move into folder before it is overwritten: "/a" + "b" with sub "c" becomes
  // "/a/b" + "c".
  folder /= name;
  name = sub;
  return true;
}

bool oFilename::equals(const oFilename& other) const {
  if (name != other.name) return false;
  if (folder == other.folder) return true;
  std::error_code ea, eb;
  // Folders spelled differently can be the same place, through symbolic links or "..".
  // weakly_canonical also accepts a path whose last parts do not exist; if either folder cannot be
  // resolved, the files count as different.
  const fs::path a = fs::weakly_canonical(folder, ea), b = fs::weakly_canonical(other.folder, eb);
  return !ea && !eb && a == b;
}

bool oFilenamesEqual(const oFilename& a, const oFilename& b) { return a.equals(b); }

namespace {

// Where a file the user names is proposed: the folder last used, else the desktop when there is
// one, else home; never a folder that does not exist.
fs::path ProposedFolder() {
  const std::string last = oLastUsedFolder();
  if (!last.empty()) return last;
  std::error_code ec;
  const fs::path desktop = oDesktopFolder();
  // A relative desktop path would depend on the current directory, so it is passed over in favour
  // of home, as is one that is not a folder.
  return desktop.is_absolute() && fs::is_directory(desktop, ec) ? desktop : home();
}

}  // namespace

void oConstructFilename(oFilename* f, const fs::path* folder, const char* first, const char* second) {
  // Only a null folder asks for a proposal; a pointer to an empty path is taken as given and
  // leaves the file without a folder.
  f->folder = folder ? *folder : ProposedFolder();
  f->name = std::string(first ? first : "") + (second ? second : "");
}

void oGetSubDirectoryFilename(oFilename* f, const std::string& name) {
  std::error_code ec;
  if (fs::is_directory(f->folder / name, ec)) f->folder /= name;
}

fs::path oDesktopFolder() {
  // The service entry is null until the windowing layer fills it; that case and an empty answer
  // both lead to "Desktop" in the home folder.
  const std::string desktop = gFileDialogServices.desktopFolder ? gFileDialogServices.desktopFolder() : std::string();
  return desktop.empty() ? home() / "Desktop" : fs::path(desktop);
}

fs::path oUserConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
fs::path oUserDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

void oGetPrefsFilename(oFilename* f, const std::string& name) { *f = oFilename(oUserConfigFolder(), name); }

namespace {
// Worked out at each call, so reading and writing the record follow the same environment
// variables.
fs::path lastFolderRecord() { return oUserConfigFolder() / kPrefsFolderName / "last_folder"; }
}  // namespace

std::string oLastUsedFolder() {
  std::ifstream in(lastFolderRecord());
  std::string folder;
  // A missing record leaves the string empty, which the test below turns into "none kept".
  std::getline(in, folder);
  std::error_code ec;
  return !folder.empty() && fs::is_directory(folder, ec) ? folder : std::string();
}

void oRememberLastUsedFolder(const std::string& folder) {
  // A name with a line break cannot be kept on one line: the last one kept stands.
  if (folder.empty() || folder.find_first_of("\r\n") != std::string::npos) return;
  std::error_code ec;
  fs::create_directories(lastFolderRecord().parent_path(), ec);
  // The temporary stream closes at the end of this statement, so the record is written out before
  // anyone reads it again. A failed write goes unreported.
  std::ofstream(lastFolderRecord(), std::ios::trunc) << folder << '\n';
}

std::string oRescueFolder() {
  const std::string last = oLastUsedFolder();
  // Creating a file in a folder needs both write and search permission on it, hence both flags.
  if (!last.empty() && access(last.c_str(), W_OK | X_OK) == 0) return last;
  return home().string();
}

void oGetStartersFolder(oFilename* f, const std::string& name) {
  std::error_code ec;
  // Creates the base data folder only; the item called name inside it may still be missing.
  fs::create_directories(oUserDataFolder(), ec);
  *f = oFilename(oUserDataFolder(), name);
}

void oGetStarterDirectory(oFilename* f) {
  oFilename data;
  oGetStartersFolder(&data, kDataFolderName);
  // setToSubFile succeeds only when the "Orvanta" data folder exists and then makes data name
  // "Starters" inside it; isFolder checks that second level.
  if (data.setToSubFile(kStartersName) && data.isFolder()) {
    *f = data;
    return;
  }
  // f first names the preferences folder, whose full path then becomes the folder holding
  // "Starters". This fallback is not checked for existence.
  oGetPrefsFilename(f, kPrefsFolderName);
  *f = oFilename(f->path(), kStartersName);
}

void oGetEditStarters(oFilename* f) { oGetStarterDirectory(f); }

int oGetNewNotebook(oFilename* f) { return findStandardFile(f, "NewNote.vdr", false); }

void oGetVandTextCat(oFilename* f) { findStandardFile(f, "VandText.cat", true); }

std::vector<oFilename> oGetAllFiles(const oFilename& folder, char type) {
  std::vector<oFilename> list;
  std::error_code ec;
  const fs::path dir = folder.path();
  const std::string extension = listedExtension(type);
  // A folder that cannot be opened sets ec and gives an empty list. The increment sets ec anew
  // each time round, so an error from is_directory on one item does not end the listing. Items
  // come in the order the file system returns them, not sorted.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end && list.size() < kMaxListed; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool isDir = it->is_directory(ec);
    const bool typeMatches = type == 'd' && isDir;
    if (!typeMatches && (name.empty() || name[0] == '.')) continue;
    // The comparison is case-sensitive: for type 'N', "a.vdr" is listed and "a.VDR" is not.
    if (!typeMatches && extension != "." && !endsWith(name, extension)) continue;
    list.emplace_back(dir, name);
  }
  return list;
}
