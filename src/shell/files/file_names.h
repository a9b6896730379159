// File references (a folder and a name) and the program's standard places: preferences, the
// application's data folder, the starters, the template notebook and the text catalogue.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A file named within a folder; an empty folder means "no folder" (an untitled name).
struct oFilename {
  std::filesystem::path folder;
  std::string name;

  oFilename() = default;
  oFilename(std::filesystem::path f, std::string n) : folder(std::move(f)), name(std::move(n)) {}
  // Splits a full path into its folder and name.
  static oFilename fromPath(const std::string& path);

  // The full path: folder + "/" + name; just the name without a folder.
  std::string path() const;
  bool exists() const;
  bool isFolder() const;
  // The file must be a folder: it becomes the folder and name the file inside it. False (nothing
  // changed) when it is not a folder.
  bool setToSubFile(const std::string& sub);
  bool equals(const oFilename& other) const;
};

bool oFilenamesEqual(const oFilename& a, const oFilename& b);
// A file in folder named first followed by second; without a folder, in the folder last used, else
// the user's desktop when it exists, else the home folder.
void oConstructFilename(oFilename* f, const std::filesystem::path* folder, const char* first, const char* second);
// f's folder becomes its subfolder name; unchanged when there is no such subfolder.
void oGetSubDirectoryFilename(oFilename* f, const std::string& name);

// ---- Standard places ----
// The folder of the program's installed resources (templates copied on first use come from it).
extern std::filesystem::path oResourcesFolder;
// The user's configuration folder (XDG_CONFIG_HOME, else ~/.config) and data folder
// (XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path oUserConfigFolder();
// The user's desktop folder (the desktop's own setting, else ~/Desktop).
std::filesystem::path oDesktopFolder();
std::filesystem::path oUserDataFolder();

// The user's preferences folder with the given name ("" names the folder itself).
void oGetPrefsFilename(oFilename* f, const std::string& name);
// The folder the file dialogs last opened or saved in, kept in the preferences folder so that the
// next run starts there too; empty when none is kept or it is no longer a folder.
std::string oLastUsedFolder();
void oRememberLastUsedFolder(const std::string& folder);
// Where a notebook that never had a file is rescued when the program must quit: the folder last
// used for notebooks when the user can write there, else the home folder.
std::string oRescueFolder();
// The application's data folder with the given name.
void oGetStartersFolder(oFilename* f, const std::string& name);
// Data/"Orvanta"/"Starters" when it exists, else Prefs/"Orvanta_Prefs"/"Starters".
void oGetStarterDirectory(oFilename* f);
void oGetEditStarters(oFilename* f);
// The template notebook "NewNote.vdr": 0 when found in the preferences or the data folder;
// otherwise copies the installed one to both where missing, f naming the data folder's (1).
int oGetNewNotebook(oFilename* f);
// The text catalogue "VandText.cat", looked up the same way (data folder first).
void oGetVandTextCat(oFilename* f);
// The items directly inside folder of one internal type ('*' every name), at most 100, names
// beginning with "." left out.
std::vector<oFilename> oGetAllFiles(const oFilename& folder, char type);
