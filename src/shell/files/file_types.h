// File kinds by extension (with the program's table of four-character type codes), small file
// operations, the platform's file dialogs and a few desktop services.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/files/file_names.h"

// Four-character platform type codes as 32-bit values ('TEXT' and the like).
constexpr uint32_t kFolderMacType = 0xC46C6472;  // 'ƒldr' in MacRoman
constexpr uint32_t kAnyMacType = 0x2A2A2A2A;     // '****'

struct oFileTypeRow {
  unsigned char type;
  unsigned char stationery;
  uint32_t macType;
};
// The 25 rows of the type table, searched in order.
extern const oFileTypeRow oFileTypeTab[25];

// The platform type of the first row with that internal type, '****' when none.
uint32_t mGetMacType(unsigned char type);
// 1 when the file exists: *type := 'ƒldr' for a folder, else 0 (files carry no type code here).
int mGetMacFileType(const oFilename& f, uint32_t* type, unsigned char* flag);
// The internal type: by the last extension (at most 7 characters, any case), else by the
// platform type, else '?'; '?' for a name without a folder.
unsigned char oGetFileType(const oFilename& f);
// Kinds come from the extension here: stamping a type on a written file does nothing.
void oSetFileType(const oFilename& f, unsigned char type, char creatorSelector);

// Opens f by its full path as a standard stream (no change of working folder); raises the
// system error with the file's name as the auxiliary error text.
std::FILE* oFileOpen(const oFilename& f, const char* mode);
// Moves replacement over target in one step (rename); target is never deleted first. -43 for an
// empty name, else the system error.
void oRenameReplace(const oFilename& target, const oFilename& replacement);
// 1 deleted, 0 there was no such file; other failures raise the system error.
int oDeleteFile(const oFilename& f);
// Opens the file or folder with its default application (no shell involved).
void oOpenUsingDoubleClick(const oFilename& f);
// Launching another application by its signature has no equivalent here: -43 after naming it.
short mLaunchProgram(uint32_t signature, const oFilename* application);

// The user's full name from the password database, else the login name, else "".
std::string oGetUserName();

// The open dialog: 1 with f the chosen file, 0 when cancelled or when no dialog can run. It lists
// text files first when types is "t", else notebooks.
int oOpenFileDialog(const char* prompt, oFilename* f, const char* types);
// The save dialog proposing f's name (in f's folder when it has one): 1 with f the choice, 0 cancel.
int oSaveFileDialog(const char* prompt, oFilename* f);
int oColorWheelDialog(const char* prompt, uint16_t rgb[3]);
// The PostScript name of the face, falling back to "Times" (result false).
bool oGetFontPostScriptName(const char* family, bool bold, bool italic, std::string* out);
// The animation writers' file services: a file's path ("" for none), and the save dialog proposing
// name (false when cancelled).
std::string oPathOf(const oFilename* f);
bool oAskSavePath(const char* name, const char* prompt, std::string* path);
