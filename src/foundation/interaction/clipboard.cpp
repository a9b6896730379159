// The clipboard's flavours over the installed host, with an in-memory host by default.
#include "foundation/interaction/clipboard.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/shell_services.h"

// Clipboard contents are byte strings keyed by a four-character flavour code. Every query, read
// and write goes through oTheClipboard, which picks the installed host or else an in-memory map,
// so the functions here need not know which one is in use. Reading hands out a fresh block, while
// writing normally clears all flavours before it puts one.
unsigned char DontClearClipHack = 0;

namespace {

class MemoryClipboard : public oClipboardHost {
 public:
  bool has(uint32_t f) override { return flavours_.count(f) != 0; }
  std::string data(uint32_t f) override {
    auto it = flavours_.find(f);
    // Looking up with find keeps a read from adding an empty entry, which has would then report as
    // present.
    return it == flavours_.end() ? std::string() : it->second;
  }
  void clear() override { flavours_.clear(); }
  void put(uint32_t f, const std::string& bytes) override { flavours_[f] = bytes; }

 private:
  std::map<uint32_t, std::string> flavours_;
};

oClipboardHost* gHost = nullptr;

void set(unsigned char* flag, bool on) {
  if (flag) *flag = on ? 1 : 0;
}

// Reports one flavour; a present one overwrites the size.
bool report(uint32_t flavour, unsigned char* flag, long* size) {
  oClipboardHost& c = oTheClipboard();
  const bool present = c.has(flavour);
  set(flag, present);
  // An absent flavour leaves the size alone, so the last present one decides: TEXT of 10 bytes and
  // then PICT of 500 gives 500.
  if (present && size) *size = static_cast<long>(c.data(flavour).size());
  return present;
}

void flashEditMenu(bool on) {
  if (gShellHooks.flashEditMenu) gShellHooks.flashEditMenu(on);
}

}  // namespace

void oSetClipboardHost(oClipboardHost* host) { gHost = host; }

oClipboardHost& oTheClipboard() {
  // Made on first use and kept while another host is installed, so its flavours are there again
  // once the host is set back to null.
  static MemoryClipboard memory;
  return gHost ? *gHost : memory;
}

int oGetClipboardInfo(unsigned char* hasText, unsigned char* hasPict, unsigned char* hasRTF, unsigned char* hasAICB,
                      unsigned char* hasExpr, unsigned char* hasPDF, long* size) {
  // The notebook flavour is asked for only when TEXT is absent, and then counts as text, with its
  // own size.
  if (!report(kTextFlavour, hasText, size)) report(kNotebookFlavour, hasText, size);
  if (report(kRTFFlavour, hasRTF, size)) {
    set(hasPict, false), set(hasExpr, false), set(hasAICB, false), set(hasPDF, false);
    return 0;
  }
  report(kPictFlavour, hasPict, size);
  report(kExprFlavour, hasExpr, size);
  report(kAICBFlavour, hasAICB, size);
  // Only presence is asked, so the PDF bytes are not fetched just to be measured.
  const bool pdf = oTheClipboard().has(kPDFFlavour);
  set(hasPDF, pdf);
  if (pdf && size) *size = 0;
  return 0;
}

namespace {

uint32_t FlavourOfKind(int kind) { return kind == 1 ? kExprFlavour : kind == 2 ? kNotebookFlavour : kTextFlavour; }

}  // namespace

void oGetClipboardText(char** text, long* size, int kind) {
  // The size and the bytes are read together: the clipboard may change between two questions.
  const std::string bytes = oTheClipboard().data(FlavourOfKind(kind));
  // The extra byte holds the closing NUL and is not counted in size. The bytes may contain NULs
  // themselves, so size is the reliable length.
  unsigned char* block = oAllocMem(static_cast<long>(bytes.size()) + 1);
  std::memcpy(block, bytes.data(), bytes.size());
  block[bytes.size()] = 0;
  *text = reinterpret_cast<char*>(block);
  if (size) *size = static_cast<long>(bytes.size());
}

void oSetClipboardText(const char* data, long length, int kind, unsigned short /*reserved*/) {
  // Returning before the clear means that an empty copy leaves the earlier contents in place.
  if (length <= 0 || !data) return;
  flashEditMenu(true);
  // The destructor ends the flash on every way out, also when the host throws.
  struct Unflash {
    ~Unflash() { flashEditMenu(false); }
  } unflash;
  oClipboardHost& c = oTheClipboard();
  if (!DontClearClipHack) c.clear();
  c.put(FlavourOfKind(kind), std::string(data, static_cast<size_t>(length)));
}

int oStartToCopy() { return 1; }

std::string random_number(unsigned base, unsigned count) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // The bounds keep the remainder defined and the index within the 36 digits. Base 16 gives
  // hexadecimal digits, and base 1 gives only zeros.
  if (base < 1 || base > 36) oAssertionFailure("random_number");
  std::string out;
  for (unsigned i = 0; i < count; ++i) out += digits[static_cast<unsigned>(std::rand()) % base];
  return out;
}
