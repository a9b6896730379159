// Password-protected notebooks: the cipher streams of the enciphered section, the password
// verifier kept in the ~k record, setting and checking passwords, and the lock guard.
//
// The cipher only hides the text from casual reading: its key is random for every save and stands
// in the file. The password itself is checked against a salted PBKDF2-HMAC-SHA-256 verifier.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/streams/streams.h"

class Notebook;

// Cipher keys are 20 bits; 0 means no enciphered section.
constexpr int32_t kCipherKeyLimit = 1 << 20;

// Enciphers everything written through it onto out (which stays open when this closes).
class EnkryptStream : public oOStream {
 public:
  EnkryptStream(oOStream* out, int32_t key) : out_(out), state_(key) {}
  void putText(const char* text, long n) override;
  void close() override {}

 private:
  oOStream* out_;
  uint32_t state_;
};

// Deciphers what it reads from in; one pushed-back character is returned as it was read.
class DekryptStream : public oIStream {
 public:
  DekryptStream(oIStream* in, int32_t key) : in_(in), state_(key) {}
  int getChar() override;
  void getBinary(unsigned char* buf, long n, long* got) override;
  long tell() override { return in_->tell(); }
  void seek(long position) override { in_->seek(position); }

 private:
  // The plain byte of one read byte; bytes outside the cipher's ring pass unchanged.
  int decipher(int ch);

  oIStream* in_;
  uint32_t state_;
};

std::unique_ptr<EnkryptStream> NewEnkryptStream(oOStream* out, int32_t key);
std::unique_ptr<DekryptStream> NewDekryptStream(oIStream* in, int32_t key);

// A fresh random cipher key, never 0.
int32_t NewCipherKey();
// The verifier text of a password: iterations, salt and derived key (hexadecimal), blank-separated.
std::string MakePasswordVerifier(const std::string& password);
// True for a verifier as the program writes it (its iteration count in the range written).
bool IsPasswordVerifier(const std::string& verifier);
// True when password matches the verifier (constant-time comparison); false for a malformed one.
bool CheckPasswordVerifier(const std::string& verifier, const std::string& password);

// 13349 when the notebook (null: the active one) is locked.
void CheckForEnkryptedNotebook(Notebook* notebook);
// Sets the notebook's password (13349 while locked); an empty password removes the protection.
void SetNotebookPassword(Notebook* notebook, const std::string& password);
// Unlocks with the right password (true); a wrong one leaves or makes the notebook locked.
bool UnlockNotebook(Notebook* notebook, const std::string& password);

// The ~k record that opens the enciphered section (key and verifier, in clear), and the one that
// closes it (written through the cipher).
void WriteCipherStart(Notebook* notebook, int32_t key, oOStream* out);
void WriteCipherEnd(oOStream* out);
// The reader of ~k records.
struct Sel;
void rdKrypt(Sel* entry);
