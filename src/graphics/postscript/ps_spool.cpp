// DSC framing of PostScript pages: header, a page set-up turning the page's coordinates (points,
// y downward from the paper's top-left) into PostScript's, the trailer with the page count.
#include "graphics/postscript/ps_spool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Gathers page fragments in a temporary file that is renamed over a target or deleted. file_ is
// set while the document can be written, and path_ while this object owns a file on disk. Calls
// run beginDocument, then beginPage, data and endPage for each page, then endDocument, then
// moveTo.
oPSSpool::oPSSpool(const std::string& folder) {
  std::string templ = (folder.empty() ? std::string("/tmp") : folder) + "/.orvanta-print-XXXXXX";
  const int fd = mkstemp(templ.data());
  if (fd < 0) return;
  // The finished file is the user's document: the usual permissions, not the spool's private ones.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old value goes straight back. A mask of 022 gives
  // 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file_ = fdopen(fd, "w+b");
  if (!file_) {
    close(fd);
    unlink(templ.c_str());
    return;
  }
  path_ = templ;
}

// Deletes the spool unless moveTo gave it away, so the path from endDocument is good only while
// this object lives.
oPSSpool::~oPSSpool() {
  if (file_) std::fclose(file_);
  if (!path_.empty()) unlink(path_.c_str());
}

void oPSSpool::beginDocument(const std::string& title, double w, double h) {
  if (!file_) return;
  height_ = h;
  std::string clean;
  // A line break in the title would end the DSC comment early.
  for (unsigned char c : title.substr(0, 200))
    if (c >= 32 && c != 127 && c != '(' && c != ')' && c != '\\') clean.push_back(char(c));
  std::fprintf(file_,
               "%%!PS-Adobe-3.0\n%%%%Creator: Orvanta\n%%%%Title: %s\n%%%%Pages: (atend)\n"
               "%%%%BoundingBox: 0 0 %ld %ld\n%%%%DocumentMedia: Plain %ld %ld 0 () ()\n"
               "%%%%EndComments\n%%%%BeginProlog\n%%%%EndProlog\n%%%%BeginSetup\n"
               "<< /PageSize [%ld %ld] >> setpagedevice\n%%%%EndSetup\n",
               clean.c_str(), std::lround(w), std::lround(h), std::lround(w), std::lround(h),
               std::lround(w), std::lround(h));
}

void oPSSpool::beginPage() {
  if (!file_) return;
  if (inPage_) endPage();
  ++pages_;
  inPage_ = true;
  // Flips the y axis: at height 792, a page y of 72 lands at 720.
  std::fprintf(file_, "%%%%Page: %d %d\nsave\n0 %ld translate 1 -1 scale\n", pages_, pages_,
               std::lround(height_));
}

void oPSSpool::data(const char* bytes, size_t n) {
  if (file_ && inPage_ && n) std::fwrite(bytes, 1, n, file_);
}

void oPSSpool::endPage() {
  if (!file_ || !inPage_) return;
  inPage_ = false;
  // The leading line break keeps restore apart from the page's last token.
  std::fprintf(file_, "\nrestore\nshowpage\n%%%%PageTrailer\n");
}

std::string oPSSpool::endDocument() {
  if (!file_) return "";
  endPage();
  std::fprintf(file_, "%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n", pages_);
  // The error state has to be read before fclose ends the stream.
  const bool failed = std::fflush(file_) != 0 || std::ferror(file_);
  std::fclose(file_);
  file_ = nullptr;
  return failed ? "" : path_;
}

bool oPSSpool::moveTo(const std::string& target) {
  if (file_ || path_.empty()) return false;
  // rename works only within one file system and replaces an existing target.
  if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
  path_.clear();
  return true;
}
