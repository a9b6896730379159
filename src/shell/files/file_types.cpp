// File kinds by extension, file operations by full path, and the dialogs through their record.
#include "shell/files/file_types.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "graphics/animation_services.h"
#include "shell/file_dialog_services.h"

namespace {

// Longer extensions are cut to this length; the entries in kExtensions are all shorter, so a cut
// one cannot match by accident.
constexpr size_t kMaxExtension = 7;

// Packs four characters with the first in the highest byte: "TEXT" gives 0x54455854. The parameter
// is an array of five, terminator included, so a literal of another length does not compile.
constexpr uint32_t Code(const char (&c)[5]) {
  return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]);
}
// For codes with bytes outside ASCII: 'K', 'v', 0xB9, 'n' gives 0x4B76B96E.
constexpr uint32_t Code(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | d;
}

struct Extension {
  const char* text;
  unsigned char type;
};
// The last extension, lower-cased, decides a file's kind before anything else.
constexpr Extension kExtensions[] = {
    {"vdr", 'n'}, {"vdp", 'n'}, {"vsa", 'N'}, {"exp", 'e'}, {"gph", 'e'}, {"eps", 'p'},  {"cat", 'c'},
    {"pict", 0xB9}, {"mcd", 'm'}, {"htm", 'h'}, {"html", 'h'}, {"png", 'g'}, {"mml", 'l'}, {"xml", 'l'},
    {"doc", 'w'}, {"qt", 'w'},  {"mov", 'w'}, {"ram", 'w'}, {"rm", 'w'},  {"txt", 't'},
};

std::string lastExtension(const std::string& name) {
  // Only the part after the last dot counts: "a.b.TXT" gives "txt". A name without a dot, or
  // ending in one, gives an empty string, which matches no entry.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = name.substr(dot + 1, kMaxExtension);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 0x7F can be where char is signed.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The name is set as auxiliary text before the error is raised. Callers such as oDeleteFile have
// no return after this call, so oError must not come back.
[[noreturn]] void raiseFor(int error, const oFilename& f) {
  oErrorAuxString(f.name.c_str());
  oError(oSystemErrorCode(error));
}

}  // namespace

// MacRoman: 'ë' 0x91, 'π' 0xB9, 'ä' 0x8A, 'ƒ' 0xC4, '∑' 0xB7, '∏' 0xB8.
const oFileTypeRow oFileTypeTab[25] = {
    {'t', 0, Code("TEXT")},
    {'e', 0, Code('K', 'v', 0xB9, 'n')},
    {'E', 1, Code('K', 'v', 0xB9, 'n')},
    {'E', 1, Code('s', 'v', 0xB9, 'n')},
    {'o', 0, Code('K', 'P', 'r', 0x91)},
    {'c', 0, Code('K', 'C', 0x8A, 't')},
    {'n', 0, Code('V', 'n', 0x91, '2')},
    {'N', 1, Code('V', 'n', 0x91, '2')},
    {'m', 0, Code("MCAD")},
    {'d', 0, kFolderMacType},
    {'P', 0, Code('V', 'n', 0x91, '2')},
    {'p', 0, Code("EPSF")},
    {'q', 0, Code("MooV")},
    {0x96, 0, Code("VNot")},
    {0x84, 1, Code("VSta")},
    {0xB7, 0, Code(0xB7, 'k', 'v', 'n')},
    {0xB8, 0, Code(0xB7, 'P', 'r', 'f')},
    {0xB9, 0, Code("PICT")},
    {0xA4, 0, Code("PICS")},
    {0xA8, 0, Code("SCRN")},
    {'i', 0, Code(0x94, 0xD0, 0x82, 0xBF)},
    {'g', 0, Code("PNGf")},
    {'l', 0, Code("MaML")},
    {'s', 0, Code("SpTx")},
    {0xBA, 0, Code(0xB8, 'I', 'C', 'T')},
};

// Every entry starts out null, so the functions below test an entry before calling it.
oFileDialogServices gFileDialogServices;

// The first row with the type wins: 'E' has two rows and gives the code of the upper one.
uint32_t mGetMacType(unsigned char type) {
  for (const oFileTypeRow& row : oFileTypeTab)
    if (row.type == type) return row.macType;
  return kAnyMacType;
}

int mGetMacFileType(const oFilename& f, uint32_t* type, unsigned char* flag) {
  *type = 0;
  *flag = 0;
  // 0 means there is no such file; 1 with a type of 0 means it exists but is not a folder, since
  // only folders receive a type here.
  if (f.name.empty() || !f.exists()) return 0;
  if (f.isFolder()) *type = kFolderMacType;
  return 1;
}

unsigned char oGetFileType(const oFilename& f) {
  if (f.folder.empty()) return '?';
  uint32_t macType = 0;
  unsigned char flag = 0;
  mGetMacFileType(f, &macType, &flag);
  const std::string ext = lastExtension(f.name);
  // The extension is tried before the type, so a folder named "a.vdr" gives 'n', not 'd'.
  for (const Extension& e : kExtensions)
    if (ext == e.text) return e.type;
  // Reached with a nonzero type only for a folder without a known extension, which the table turns
  // into 'd'.
  if (macType != 0)
    for (const oFileTypeRow& row : oFileTypeTab)
      if (row.macType == macType && row.stationery == 0) return row.type;
  return '?';
}

// Stores nothing: oGetFileType works the kind out from the name and the file system.
void oSetFileType(const oFilename&, unsigned char, char) {}

std::FILE* oFileOpen(const oFilename& f, const char* mode) {
  oErrorAuxString(f.name.c_str());
  std::FILE* file = std::fopen(f.path().c_str(), mode);
  // C does not require fopen to set errno, so a zero is replaced to keep a failure from being
  // raised as error 0.
  if (!file) raiseFor(errno ? errno : ENOENT, f);
  // Clears the name set above, so that a later, unrelated error does not carry it.
  oErrorAuxString(nullptr);
  return file;
}

void oRenameReplace(const oFilename& target, const oFilename& replacement) {
  // With an empty name, path() would give the folder itself, so this is refused before anything is
  // renamed.
  if (target.name.empty() || replacement.name.empty()) oError(kErrFileNotFound);
  // On POSIX systems rename replaces an existing target in one step, but it fails when the two
  // paths are on different file systems.
  if (std::rename(replacement.path().c_str(), target.path().c_str()) != 0) raiseFor(errno, target);
}

int oDeleteFile(const oFilename& f) {
  if (std::remove(f.path().c_str()) == 0) return 1;
  // A file already gone is not an error: 0 tells the caller nothing was deleted, while other
  // failures are raised.
  if (errno == ENOENT) return 0;
  raiseFor(errno, f);
}

void oOpenUsingDoubleClick(const oFilename& f) {
  // Beeps both when no service is installed and when opening failed.
  if (!gFileDialogServices.openWithDefault || !gFileDialogServices.openWithDefault(f.path())) oBeep();
}

short mLaunchProgram(uint32_t, const oFilename* application) {
  oErrorAuxString(application ? application->name.c_str() : nullptr);
  return kErrFileNotFound;
}

std::string oGetUserName() {
  const passwd* pw = getpwuid(getuid());
  if (!pw) return "";
  std::string full = pw->pw_gecos ? pw->pw_gecos : "";
  // The full name is the part of the field before the first comma: "Full Name,Room 2" gives "Full
  // Name". Without a comma, find returns npos and the whole field stays.
  full = full.substr(0, full.find(','));
  return !full.empty() ? full : pw->pw_name ? pw->pw_name : "";
}

int oOpenFileDialog(const char* prompt, oFilename* f, const char* types) {
  // Tables load from text files; everything else opened by dialog is a notebook.
  const std::string kind = types && types[0] == 't' ? "txt" : "vdr";
  // The dialog writes to a local path, so f keeps its old value when the user cancels.
  std::string path;
  if (!gFileDialogServices.openDialog || !gFileDialogServices.openDialog(prompt ? prompt : "", kind, &path))
    return 0;
  *f = oFilename::fromPath(path);
  return 1;
}

int oSaveFileDialog(const char* prompt, oFilename* f) {
  std::string path;
  // f->path() is the proposal: a full path, or the bare name when f has no folder.
  if (!gFileDialogServices.saveDialog || !gFileDialogServices.saveDialog(prompt ? prompt : "", f->path(), &path))
    return 0;
  *f = oFilename::fromPath(path);
  return 1;
}

int oColorWheelDialog(const char* prompt, uint16_t rgb[3]) {
  return gFileDialogServices.colorWheel && gFileDialogServices.colorWheel(prompt ? prompt : "", rgb) ? 1 : 0;
}

bool oGetFontPostScriptName(const char* family, bool bold, bool italic, std::string* out) {
  auto ask = gFileDialogServices.postScriptName;
  // Only a hit for the requested family returns true. Otherwise out still receives a usable name,
  // that of Times or the fixed "Times-Roman", and the result is false.
  if (ask && ask(family ? family : "", bold, italic, out)) return true;
  if (!ask || !ask("Times", bold, italic, out)) *out = "Times-Roman";
  return false;
}

std::string oPathOf(const oFilename* f) { return f ? f->path() : std::string(); }

bool oAskSavePath(const char* name, const char* prompt, std::string* path) {
  oFilename f;
  // The folder stays empty, so the dialog is offered a bare name; path is written only after the
  // user accepts.
  f.name = name ? name : "";
  if (!oSaveFileDialog(prompt, &f)) return false;
  *path = f.path();
  return true;
}
