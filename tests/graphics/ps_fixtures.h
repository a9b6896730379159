// Shared set-up of the PostScript tests: a stream into a string, fresh process-wide state, and
// font faces that name fonts without reading font files.
#pragma once

#include <cstdlib>
#include <string>

#include "fake_ports.h"
#include "foundation/streams/streams.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/ps_services.h"

class StringStream : public oOStream {
 public:
  void putText(const char* t, long n) override {
    text.append(t, size_t(n));
    count += int32_t(n);
  }
  std::string text;
};

// Every PostScript global reset for one test, and a private preferences folder.
class PSScope {
 public:
  PSScope() : saved_(gPSServices) {
    PSOutputType = 0;
    makeEPSFile = AIUnify = InAIPS = 0;
    EmbedFonts = 3;
    FontNameMethod = 0;
    totalsegs = 0;
    PSForwardFudge = 0;
    gPSMacros = oPSMacros{};
    opsDocFonts.clear();
    AllTheDocFonts.clear();
    char pattern[] = "/tmp/orvanta-ps-XXXXXX";
    folder = std::string(mkdtemp(pattern)) + "/";
    prefs() = folder;
    gPSServices.prefsFolder = [] { return prefs(); };
    gPSServices.fontEmbedding = [] { return embedding(); };
    gPSServices.fontNameMethod = [] { return -1; };
    embedding() = -1;
  }
  ~PSScope() {
    gPSServices = saved_;
    opsDocFonts.clear();
    AllTheDocFonts.clear();
    std::system(("rm -rf '" + folder + "'").c_str());
  }
  // Faces named without font files: "<Family>-Face", the face always exact.
  static void nameOnlyFaces() {
    gPSServices.findFace = [](const std::string& family, bool, bool) {
      oFontFace face;
      if (family == "Times") face.psName = "Times-Roman";
      face.exact = true;
      return face;
    };
  }
  static std::string& prefs() {
    static std::string p;
    return p;
  }
  static int& embedding() {
    static int e = -1;
    return e;
  }
  std::string folder;

 private:
  oPSServices saved_;
};
