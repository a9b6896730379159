// Installing downloaded starter notebooks: the archive is checked and unpacked by our own code
// into a new folder, which then takes the place of "Starters". Nothing downloaded is run.
#include "shell/files/starters_download.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/objects/errors.h"
#include "foundation/service_call.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_names.h"

namespace fs = std::filesystem;

namespace {

// Replaces the installed starter notebooks with the contents of a gzip tar. The archive is
// unpacked into a fresh hidden folder beside the target, each entry's name and kind being checked
// before anything is created for it. Then the permissions are levelled and the folders swapped by
// renaming, so the installed set isn't touched until unpacking has succeeded. Failures are raised
// as the numbered errors below, after the temporary folder has been removed.
constexpr short kErrNotStarterArchive = 13442, kErrUnsafeEntry = 13443, kErrArchiveTooLarge = 13444,
                kErrCannotInstall = 13445;

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Needed because libarchive also reads uncompressed input whichever filters are enabled, so a bare
// tar would otherwise pass. A missing file or one shorter than two bytes gives false.
bool HasGzipMagic(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char magic[2] = {0, 0};
  const size_t n = std::fread(magic, 1, 2, f);
  std::fclose(f);
  return n == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
}

// A relative path of plain names only: no root, no "..", nothing empty.
bool SafeEntryName(const char* name) {
  if (!name || !*name || name[0] == '/') return false;
  // The test goes part by part, so "a/../b" is refused while "a..b" passes. A trailing slash,
  // usual for folders in a tar, yields an empty last part, which is let through.
  for (const fs::path& part : fs::path(name)) {
    const std::string s = part.string();
    if (s == "..") return false;
  }
  return true;
}

void WriteEntryData(archive* a, const fs::path& target, int64_t* total) {
  // O_EXCL makes a second entry of the same name fail with 13445 instead of overwriting the first.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) oError(kErrCannotInstall);
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  int status = ARCHIVE_OK;
  bool failed = false;
  while ((status = archive_read_data_block(a, &block, &size, &offset)) == ARCHIVE_OK) {
    *total += static_cast<int64_t>(size);
    // The total runs across all entries of the archive and is tested before the write, so the
    // block that crosses the limit never reaches the disk. Exactly 256 MiB still passes.
    if (*total > kStartersMaxUnpacked) {
      failed = true;
      break;
    }
    // Writing at the block's own offset keeps sparse files right: a skipped range stays a hole
    // that reads as zeros.
    if (::pwrite(fd, block, size, offset) != static_cast<ssize_t>(size)) {
      failed = true;
      break;
    }
  }
  ::close(fd);
  // The errors wait until the descriptor is closed. The size comes first because going over the
  // limit sets failed too, and would otherwise be reported as 13445.
  if (*total > kStartersMaxUnpacked) oError(kErrArchiveTooLarge);
  if (failed) oError(kErrCannotInstall);
  // Any status but the end of data, a warning included, counts as a damaged archive.
  if (status != ARCHIVE_EOF) oError(kErrNotStarterArchive);
}

void UnpackInto(const std::string& archivePath, const fs::path& folder) {
  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_tar(a.get());
  archive_read_support_format_gnutar(a.get());
  if (archive_read_open_filename(a.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) oError(kErrNotStarterArchive);
  archive_entry* entry = nullptr;
  int64_t total = 0;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    const mode_t type = archive_entry_filetype(entry);
    // Links are asked for separately from the type, because a hard link in a tar can present
    // itself as a regular file.
    if (!SafeEntryName(name) || archive_entry_hardlink(entry) || archive_entry_symlink(entry) ||
        (type != AE_IFREG && type != AE_IFDIR))
      oError(kErrUnsafeEntry);
    // "./Starters/./a" becomes "Starters/a"; with ".." already refused, the result can't climb out
    // of folder.
    const fs::path target = folder / fs::path(name).lexically_normal();
    std::error_code ec;
    if (type == AE_IFDIR) {
      fs::create_directories(target, ec);
      if (ec) oError(kErrCannotInstall);
      continue;
    }
    // A tar may list a file without an entry for its folder, so the parents are made here.
    fs::create_directories(target.parent_path(), ec);
    if (ec || fs::is_symlink(target.parent_path())) oError(kErrCannotInstall);
    WriteEntryData(a.get(), target, &total);
  }
  if (status != ARCHIVE_EOF) oError(kErrNotStarterArchive);
}

// An archive of one "Starters" folder installs that folder's contents.
fs::path StartersIn(const fs::path& unpacked) {
  std::error_code ec;
  fs::directory_iterator it(unpacked, ec), end;
  if (ec || it == end) return unpacked;
  // Copied before the iterator moves on, since advancing it replaces the entry it refers to.
  const fs::directory_entry first = *it;
  // With a second entry beside "Starters", the whole unpacked folder is taken as the set.
  if (++it != end) return unpacked;
  return first.is_directory() && first.path().filename() == "Starters" ? first.path() : unpacked;
}

// Makes sure every folder can be listed and no file can be run.
void PlainPermissions(const fs::path& folder) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const bool dir = it->is_directory(ec);
    fs::permissions(it->path(), dir ? fs::perms(0755) : fs::perms(0644), ec);
  }
}

}  // namespace

void oStartDownloadDialog() { oCallService(gFileDialogServices.downloadStarters); }

std::string StartersArchivePath(oStarterSet set) {
  return set == oStarterSet::kBasic ? "/starters/StartersBasic.tar.gz" : "/starters/StartersFull.tar.gz";
}

std::string StartersArchiveName(oStarterSet set) {
  return set == oStarterSet::kBasic ? "StartersBasic.tar.gz" : "StartersFull.tar.gz";
}

std::string StartersParentFolder() {
  oFilename data;
  oGetStartersFolder(&data, "Orvanta");
  std::error_code ec;
  fs::create_directories(data.path(), ec);
  // The access test is needed as well: create_directories reports no error for a folder that
  // exists but can't be written.
  if (!ec && ::access(data.path().c_str(), W_OK) == 0) return data.path();
  oFilename prefs;
  oGetPrefsFilename(&prefs, "Orvanta_Prefs");
  fs::create_directories(prefs.path(), ec);
  return prefs.path();
}

void InstallStartersArchive(const std::string& archivePath, const std::string& parent) {
  if (!HasGzipMagic(archivePath)) oError(kErrNotStarterArchive);
  // The new folder lies in parent so that the later renames stay on one file system; mkdtemp fills
  // in the X's within the string itself.
  std::string pattern = (fs::path(parent) / ".Starters-new-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) oError(kErrCannotInstall);
  const fs::path unpacked(pattern);
  std::error_code ec;
  // The error is caught only to clear away the half-unpacked folder, and is then raised again with
  // its number.
  const short failed = oCatchError([&] { UnpackInto(archivePath, unpacked); });
  if (failed) {
    fs::remove_all(unpacked, ec);
    oError(failed);
  }
  const fs::path fresh = StartersIn(unpacked);
  PlainPermissions(fresh);
  const fs::path starters = fs::path(parent) / "Starters", old = fs::path(parent) / "Starters-old";
  const bool hadStarters = fs::exists(starters, ec);
  if (hadStarters) {
    // An earlier "Starters-old" has to go first, because a folder can't be renamed onto one that
    // isn't empty.
    fs::remove_all(old, ec);
    fs::rename(starters, old, ec);
    if (ec) {
      fs::remove_all(unpacked, ec);
      oError(kErrCannotInstall);
    }
  }
  fs::rename(fresh, starters, ec);
  if (ec) {
    // Puts the previous set back under its name when the new one couldn't be moved in.
    if (hadStarters) fs::rename(old, starters, ec);
    fs::remove_all(unpacked, ec);
    oError(kErrCannotInstall);
  }
  // Removes the emptied outer folder when the set was its inner "Starters"; otherwise that folder
  // was itself renamed and nothing is left to remove.
  fs::remove_all(unpacked, ec);
}
