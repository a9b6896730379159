// Installing a starter archive: good archives swap in, bad ones leave the installed set untouched.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/objects/errors.h"
#include "shell/files/starters_download.h"

namespace fs = std::filesystem;

namespace {

// Builds small tar archives with libarchive and installs them into a scratch folder that already
// holds a set of starters. An Entry describes one archive member, the helpers below fill it in for
// each kind, and WriteArchive turns a list of them into a file. The fixture's install() runs the
// installer on that file and gives back its error number, 0 for success. The tests then read the
// folder to see whether the new set came in or the old one stayed.
struct Entry {
  std::string name;
  mode_t type;
  std::string data;
  std::string link;  // a symbolic or hard link's target
  // Matters when link is set: true stores the target as a hard link, false as a symbolic one.
  bool hard;
  int perm;
};
// The execute bits in 0755 give the good-archive test something to find removed after unpacking.
Entry File(const std::string& name, const std::string& data) { return {name, AE_IFREG, data, "", false, 0755}; }
Entry Dir(const std::string& name) { return {name, AE_IFDIR, "", "", false, 0755}; }
Entry Special(const std::string& name, mode_t type) { return {name, type, "", "", false, 0644}; }
Entry Link(const std::string& name, const std::string& to, bool hard) {
  // Tar has a hard link carry its target in the header of an otherwise regular entry, so the type
  // stays AE_IFREG.
  return {name, hard ? AE_IFREG : AE_IFLNK, "", to, hard, 0644};
}

// Writes a tar archive, gzip-compressed unless plain.
void WriteArchive(const fs::path& path, const std::vector<Entry>& entries, bool gzip = true) {
  archive* a = archive_write_new();
  // Filter and format have to be chosen before the archive is opened for writing.
  if (gzip) archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  archive_write_open_filename(a, path.c_str());
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.perm);
    // The size goes into the tar header, so it must be set before the header is written; the data
    // follows.
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
    if (!e.link.empty() && e.hard) {
      archive_entry_set_hardlink(entry, e.link.c_str());
    } else if (!e.link.empty()) {
      archive_entry_set_symlink(entry, e.link.c_str());
    }
    archive_write_header(a, entry);
    if (!e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  // Closing writes the end of the archive and flushes the gzip stream; until then the file is
  // incomplete.
  archive_write_close(a);
  archive_write_free(a);
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  // A file that can't be opened reads as an empty string, so comparing with expected text also
  // catches a missing file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class StartersInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test runs going on at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("orvanta-starters-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Starters");
    // The temporary stream closes at the end of the statement, so the old set is on disk before an
    // install starts.
    std::ofstream(root / "Starters" / "Old.vdr") << "old";
    archivePath = root / "StartersBasic.tar.gz";
  }
  void TearDown() override { fs::remove_all(root); }
  short install() {
    return oCatchError([&] { InstallStartersArchive(archivePath.string(), root.string()); });
  }
  fs::path root, archivePath;
};

TEST_F(StartersInstall, AGoodArchiveReplacesTheSetAndKeepsTheOldOne) {
  WriteArchive(archivePath, {Dir("Algebra"), File("Algebra/Lines.vdr", "lines"), File("Calculus.vdr", "calc")});
  ASSERT_EQ(install(), 0);
  EXPECT_EQ(Read(root / "Starters" / "Algebra" / "Lines.vdr"), "lines");
  EXPECT_EQ(Read(root / "Starters" / "Calculus.vdr"), "calc");
  EXPECT_EQ(Read(root / "Starters-old" / "Old.vdr"), "old");
  // Nothing unpacked can be run.
  const auto perms = fs::status(root / "Starters" / "Calculus.vdr").permissions();
  EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec), fs::perms::none);
  // No work folder is left beside the set.
  int entries = 0;
  // Counts names that start with a point; the archive itself also lies in root but does not count.
  for (const auto& e : fs::directory_iterator(root)) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);
}

TEST_F(StartersInstall, AnArchiveOfOneStartersFolderInstallsItsContents) {
  // The outer folder is dropped on installing; otherwise the file would end up at
  // Starters/Starters/Intro.vdr.
  WriteArchive(archivePath, {Dir("Starters/"), File("Starters/Intro.vdr", "intro")});
  ASSERT_EQ(install(), 0);
  EXPECT_EQ(Read(root / "Starters" / "Intro.vdr"), "intro");
}

TEST_F(StartersInstall, BadArchivesChangeNothing) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    bool gzip;
    short error;
  };
  // Entries that are refused for their path or type give 13443, and data that can't be read as a
  // gzip-compressed tar gives 13442. The last case is a sound tar archive that lacks only the
  // compression.
  const Case cases[] = {
      {"absolute", {File("/tmp/evil.vdr", "x")}, true, 13443},
      {"dot-dot", {File("a/../../evil.vdr", "x")}, true, 13443},
      {"symlink", {Link("link", "/etc/passwd", false)}, true, 13443},
      {"hard link", {File("a.vdr", "a"), Link("b.vdr", "/etc/passwd", true)}, true, 13443},
      {"device", {Special("dev", AE_IFCHR)}, true, 13443},
      {"fifo", {Special("pipe", AE_IFIFO)}, true, 13443},
      {"not gzip", {File("a.vdr", "a")}, false, 13442},
  };
  for (const Case& c : cases) {
    WriteArchive(archivePath, c.entries, c.gzip);
    EXPECT_EQ(install(), c.error) << c.what;
    EXPECT_EQ(Read(root / "Starters" / "Old.vdr"), "old") << c.what;
    // The old set is moved to this name by a successful install, so its absence shows that no swap
    // took place.
    EXPECT_FALSE(fs::exists(root / "Starters-old")) << c.what;
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "evil.vdr")) << c.what;
  }
  // Gzip-compressed text that is no tar archive.
  {
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    // The raw format stores the bytes of a single entry without any tar header, so the gzip layer
    // is valid and reading fails only at the tar layer.
    archive_write_set_format_raw(a);
    archive_write_open_filename(a, archivePath.c_str());
    archive_entry* entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_write_header(a, entry);
    archive_write_data(a, "hello, this is not a tar archive", 32);
    archive_entry_free(entry);
    archive_write_close(a);
    archive_write_free(a);
  }
  EXPECT_EQ(install(), 13442);
  EXPECT_EQ(Read(root / "Starters" / "Old.vdr"), "old");
}

}  // namespace
