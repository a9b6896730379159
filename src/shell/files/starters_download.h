// Starter notebooks downloaded from the program's web host: the archive's rules (size, format,
// safe entries) and installing it in place of the "Starters" folder.
#pragma once

#include <cstdint>
#include <string>

// The download window (menu 163, DoDownloadStarters).
void oStartDownloadDialog();

// The two sets: their archive path on the host and the file name they are saved under.
enum class oStarterSet { kBasic, kFull };
std::string StartersArchivePath(oStarterSet set);
std::string StartersArchiveName(oStarterSet set);
// The largest archive accepted (bytes) and the most it may unpack to.
constexpr int64_t kStartersMaxArchive = 64ll << 20, kStartersMaxUnpacked = 256ll << 20;

// The folder the starters are installed in: the application's data folder when it can be
// written, else the preferences folder.
std::string StartersParentFolder();
// Unpacks a gzip-compressed tar archive into a new folder beside "Starters" in parent, then swaps
// it in ("Starters" becomes "Starters-old"). Raises a numbered error and leaves the installed set
// as it was when the archive is not a gzip tar, holds an absolute, "..", link or special entry,
// or unpacks to more than the limit; no file keeps an execute bit.
void InstallStartersArchive(const std::string& archive, const std::string& parent);
