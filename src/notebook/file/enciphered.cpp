// The enciphered section's cipher, the PBKDF2 password verifier and the ~k records.
#include "notebook/file/enciphered.h"

#include <cstdio>
#include <cstdlib>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sstream>
#include <vector>

#include "foundation/objects/errors.h"
#include "notebook/file/notebook.h"
#include "notebook/file/record_fields.h"

namespace {

constexpr int kRingStart = 33;
// The ring is the bytes 33 to 126. Blanks, line ends and bytes from 127 up lie outside it, so they
// pass through the cipher unchanged and do not advance its state.
constexpr int kRingSize = 94;
constexpr uint32_t kStateMask = kCipherKeyLimit - 1;
constexpr uint32_t kMultiplier = 1664525;
constexpr uint32_t kIncrement = 1013904223;
constexpr size_t kSlice = 4096;
constexpr int kIterations = 600000;
// A verifier asking for more work than the program writes would make every try take minutes;
// one asking for much less was not written by the program either.
constexpr long kMinIterations = 100000;
// The upper limit follows kIterations, so lowering that constant would make verifiers already
// saved with the higher count malformed.
constexpr long kMaxIterations = kIterations;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// The system's random source or key derivation failed.
constexpr short kErrNoRandom = 13374;

// The mask works as a remainder because the key limit is a power of two, and the 32-bit wrap of
// the product does not touch the low 20 bits. Writer and reader share this step, so changing a
// constant makes saved sections unreadable.
uint32_t Advance(uint32_t state) { return (state * kMultiplier + kIncrement) & kStateMask; }

bool InRing(unsigned char c) { return c >= kRingStart && c < kRingStart + kRingSize; }

std::string Hex(const unsigned char* bytes, size_t n) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

// Bytes are appended as they are read, so a false result can leave some of them in the vector.
bool Unhex(const std::string& text, std::vector<unsigned char>* bytes) {
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = text.substr(i, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    if (*end) return false;
    bytes->push_back(static_cast<unsigned char>(v));
  }
  return true;
}

void RandomBytes(unsigned char* bytes, size_t n) {
  if (RAND_bytes(bytes, static_cast<int>(n)) != 1) oError(kErrNoRandom);
}

bool Derive(const std::string& password, const unsigned char* salt, size_t saltBytes, long iterations,
            unsigned char* out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltBytes),
                           static_cast<int>(iterations), EVP_sha256(), kHashBytes, out) == 1;
}

// The decipher stream in use by the reader and the input it set aside.
std::unique_ptr<DekryptStream> gDecipher;
// Borrowed, not owned: the stream must outlive the section, because the closing record makes it
// the source again.
oIStream* gSetAside = nullptr;

}  // namespace

void EnkryptStream::putText(const char* text, long n) {
  char slice[kSlice];
  for (long done = 0; done < n;) {
    const long piece = std::min<long>(n - done, kSlice);
    for (long i = 0; i < piece; ++i) {
      unsigned char c = static_cast<unsigned char>(text[done + i]);
      if (InRing(c)) {
        // Shifts back by the state within the ring; adding kRingSize first keeps the value from
        // going negative. With state 100 the shift is 6, so 'A' (65, offset 32) becomes offset 26,
        // which is ';' (59). The result stays in the ring, so the reader advances its state on
        // exactly the same bytes.
        c = static_cast<unsigned char>(kRingStart + (c - kRingStart + kRingSize - state_ % kRingSize) % kRingSize);
        state_ = Advance(state_);
      }
      slice[i] = static_cast<char>(c);
    }
    out_->putText(slice, piece);
    done += piece;
  }
  count += static_cast<int32_t>(n);
}

int DekryptStream::getChar() {
  // A pushed-back character is already plain. Deciphering it again would garble it and put the
  // state out of step for everything after it.
  if (hasPushedBack()) return takePushedBack();
  // Under the reader a NUL passes as read: the reader above decides where one may stand (the
  // fourth rule kind of older files is one).
  auto* reader = dynamic_cast<NbInStream*>(in_);
  const int ch = reader ? reader->getByteOrNul() : in_->getChar();
  return ch < 0 ? ch : decipher(ch);
}

void DekryptStream::getBinary(unsigned char* buf, long n, long* got) {
  const long pushed = takePushedBackInto(buf, n);
  long read = 0;
  if (n > pushed) in_->getBinary(buf + pushed, n - pushed, &read);
  // Starts after the pushed-back bytes, which are plain already, and covers only what was really
  // read, so a short read does not advance the state too far.
  for (long i = pushed; i < pushed + read; ++i) buf[i] = static_cast<unsigned char>(decipher(buf[i]));
  *got = pushed + read;
}

int DekryptStream::decipher(int ch) {
  if (!InRing(static_cast<unsigned char>(ch))) return ch;
  // Undoes putText with the same state: ';' has offset 26, and 26 + 6 = 32 gives 'A' again.
  const int plain = kRingStart + (ch - kRingStart + static_cast<int>(state_ % kRingSize)) % kRingSize;
  state_ = Advance(state_);
  return plain;
}

std::unique_ptr<EnkryptStream> NewEnkryptStream(oOStream* out, int32_t key) {
  return std::make_unique<EnkryptStream>(out, key);
}

std::unique_ptr<DekryptStream> NewDekryptStream(oIStream* in, int32_t key) {
  return std::make_unique<DekryptStream>(in, key);
}

int32_t NewCipherKey() {
  for (;;) {
    unsigned char bytes[4];
    RandomBytes(bytes, sizeof bytes);
    const int32_t key = static_cast<int32_t>((bytes[0] | bytes[1] << 8 | bytes[2] << 16) & kStateMask);
    // A zero key is drawn again, since 0 in a ~k record closes the section and in a notebook
    // stands for no password.
    if (key != 0) return key;
  }
}

// The salt is new on each call, so the same password gives a different text every time; compare
// through CheckPasswordVerifier, not by the strings.
std::string MakePasswordVerifier(const std::string& password) {
  unsigned char salt[kSaltBytes], hash[kHashBytes];
  RandomBytes(salt, sizeof salt);
  if (!Derive(password, salt, sizeof salt, kIterations, hash)) oError(kErrNoRandom);
  return std::to_string(kIterations) + " " + Hex(salt, sizeof salt) + " " + Hex(hash, sizeof hash);
}

namespace {

struct Verifier {
  long iterations = 0;
  std::vector<unsigned char> salt, hash;
};

bool ParseVerifier(const std::string& text, Verifier* v) {
  std::istringstream in(text);
  std::string iterationsText, saltText, hashText, rest;
  // Exactly three fields are taken: a missing one or anything after the hash makes the verifier
  // malformed.
  if (!(in >> iterationsText >> saltText >> hashText) || (in >> rest)) return false;
  // At most nine digits, and digits alone, keep std::stol from throwing even where long has 32
  // bits.
  if (iterationsText.empty() || iterationsText.size() > 9 ||
      iterationsText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  v->iterations = std::stol(iterationsText);
  if (v->iterations < kMinIterations || v->iterations > kMaxIterations) return false;
  // The hash must have its full length here because CheckPasswordVerifier compares kHashBytes
  // bytes without looking at the size again.
  return Unhex(saltText, &v->salt) && Unhex(hashText, &v->hash) && v->hash.size() == kHashBytes && !v->salt.empty();
}

}  // namespace

bool IsPasswordVerifier(const std::string& verifier) {
  Verifier v;
  return ParseVerifier(verifier, &v);
}

bool CheckPasswordVerifier(const std::string& verifier, const std::string& password) {
  Verifier v;
  if (!ParseVerifier(verifier, &v)) return false;
  const long iterations = v.iterations;
  const std::vector<unsigned char>& salt = v.salt;
  const std::vector<unsigned char>& hash = v.hash;
  unsigned char derived[kHashBytes];
  if (!Derive(password, salt.data(), salt.size(), iterations, derived)) return false;
  return CRYPTO_memcmp(derived, hash.data(), kHashBytes) == 0;
}

void CheckForEnkryptedNotebook(Notebook* notebook) {
  if (!notebook) notebook = ActiveNotebook;
  // With no notebook given and none active there is nothing to guard, and the call passes.
  if (notebook && notebook->locked) oError(kErrNotebookLocked);
}

void SetNotebookPassword(Notebook* notebook, const std::string& password) {
  CheckForEnkryptedNotebook(notebook);
  if (password.empty()) {
    notebook->key = 0;
    notebook->passwordVerifier.clear();
  } else {
    // The verifier is made before anything is assigned, so if the random source or the derivation
    // fails here, the previous password and key still stand.
    notebook->passwordVerifier = MakePasswordVerifier(password);
    notebook->key = NewCipherKey();
  }
  notebook->changed = 1;
}

bool UnlockNotebook(Notebook* notebook, const std::string& password) {
  // An empty verifier matches no password, not even an empty one.
  const bool right = !notebook->passwordVerifier.empty() && CheckPasswordVerifier(notebook->passwordVerifier, password);
  notebook->locked = right ? 0 : 1;
  return right;
}

// Goes to the plain stream before the enciphered text, which must start from this same key. The
// line end lies outside the ring, so it leaves the state alone whichever stream reads it.
void WriteCipherStart(Notebook* notebook, int32_t key, oOStream* out) {
  out->putF("%ck%ld %s\n", '~', long(key), notebook->passwordVerifier.c_str());
}

// The question mark fills the place of the verifier: rdKrypt takes one token after a zero key.
void WriteCipherEnd(oOStream* out) { out->putF("%ck0 ?\n", '~'); }

void rdKrypt(Sel*) {
  const int32_t key = GetLong(0, kCipherKeyLimit - 1);
  if (key == 0) {
    GetToken(kShortTokenSize);
    // A closing record counts only while the decipher stream is the current source. Comparing the
    // source also tells an open section from a stream left by a read that stopped inside one.
    if (!gDecipher || getstream->source() != gDecipher.get()) oError(kErrBadInput);
    // The source is switched back before the decipher stream is destroyed; the other order would
    // leave the reader pointing at a deleted stream.
    getstream->setSource(gSetAside);
    gDecipher.reset();
    gSetAside = nullptr;
    return;
  }
  std::string verifier = GetToken(kShortTokenSize);
  // The three tokens are joined again with single blanks, the form MakePasswordVerifier gives and
  // ParseVerifier splits.
  verifier += " " + GetToken(kTokenSize);
  verifier += " " + GetToken(kTokenSize);
  if (!IsPasswordVerifier(verifier)) oError(kErrBadInput);
  // Sections do not nest: a second opening would overwrite gSetAside and lose the real input.
  if (gDecipher && getstream->source() == gDecipher.get()) oError(kErrBadInput);
  gSetAside = getstream->source();
  gDecipher = NewDekryptStream(gSetAside, key);
  getstream->setSource(gDecipher.get());
  if (ActiveNotebook) {
    ActiveNotebook->key = key;
    ActiveNotebook->passwordVerifier = verifier;
    // Reading goes on through the section with the key from the record; the notebook stays locked
    // afterwards until UnlockNotebook accepts the password.
    ActiveNotebook->locked = 1;
  }
}
