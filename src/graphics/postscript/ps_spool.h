// The PostScript path of a print job: page fragments framed as one DSC document in a spool file
// made by mkstemp, moved to a target file or handed to a print queue at the end.
#pragma once

#include <cstdio>
#include <string>

class oPSSpool {
 public:
  // folder: where the spool file is made (the target's folder, or the temporary folder).
  explicit oPSSpool(const std::string& folder);
  ~oPSSpool();
  bool ok() const { return file_ != nullptr; }
  // Paper size in points; the title is cleaned of characters DSC comments cannot hold.
  void beginDocument(const std::string& title, double paperWidth, double paperHeight);
  void beginPage();
  void data(const char* bytes, size_t n);
  void endPage();
  // Ends the document; the spool file's path (empty after a write error).
  std::string endDocument();
  // Moves the finished spool over target; false on failure.
  bool moveTo(const std::string& target);
  int pages() const { return pages_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  double height_ = 792;
  int pages_ = 0;
  bool inPage_ = false;
};
