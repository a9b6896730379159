// The system clipboard under the program's flavours: plain text (MacRoman here, UTF-8 outside),
// the expression flavour, pictures (our own PICT data, and PNG for other programs), RTF, PDF.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "foundation/interaction/clipboard.h"

class mQtClipboard : public oClipboardHost {
 public:
  bool has(uint32_t flavour) override;
  std::string data(uint32_t flavour) override;
  void clear() override;
  void put(uint32_t flavour, const std::string& bytes) override;
};

// The MIME type that carries a flavour outside the program (empty for an unknown flavour).
QString mMimeTypeOf(uint32_t flavour);
// MacRoman text with Mac line ends to Unicode with Linux line ends, and back.
QString mMacTextToQString(const std::string& mac);
std::string mQStringToMacText(const QString& text);
