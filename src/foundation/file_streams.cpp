// Streams over files: output through a temporary beside the target with LF line ends, and input
// that reads CR, LF and CR LF alike.
#include "foundation/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/errors.h"

namespace {

// Output goes to a hidden temporary in the target's folder, and only a successful close renames it
// onto the target. Any write error, or destruction without close, deletes the temporary and leaves
// the target as it was. Input opens the file in binary mode and folds line ends in getChar alone,
// so the binary readers see the bytes unchanged. All readers first use up a character that was
// pushed back, and tell and seek allow for it too. Failures are raised as system errors, mostly
// with the path attached.
[[noreturn]] void raiseSystemError(int error, const std::string& path) {
  oErrorAuxString(path.c_str());
  oError(oSystemErrorCode(error));
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x", so the result can always take a slash and a
// name after it.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions the finished file gets: those of the file it replaces, else the usual
// defaults under the process's umask (mkstemp alone would leave it readable by its owner only).
mode_t finalMode(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a umask
  // of 022 a new file gets 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// ---- Output ----

oOFileStream::oOFileStream(const std::string& target) : target_(target) {
  // The temporary must share the target's folder, because rename cannot move a file across file
  // systems. "/x/a" gives "/x/.a." and six characters chosen by mkostemp, which writes them into
  // pattern.
  std::string pattern = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) raiseSystemError(errno, target);
  temporary_ = pattern;
  file_ = fdopen(fd, "wb");
  if (!file_) {
    // errno is saved first, since close and unlink may change it. The destructor does not run for
    // a constructor that fails, so the descriptor and the file are released here.
    int error = errno;
    ::close(fd);
    unlink(temporary_.c_str());
    raiseSystemError(error, target);
  }
}

oOFileStream::~oOFileStream() { abandon(); }

// After a successful close both members are already empty, so the destructor's call does nothing
// and the finished file stays.
void oOFileStream::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

void oOFileStream::fail(int error) {
  abandon();
  // An error number of 0 would report no cause, so it becomes EIO.
  raiseSystemError(error ? error : EIO, target_);
}

void oOFileStream::writeRaw(const char* bytes, size_t n) {
  if (!file_) oAssertionFailure("oOFileStream::write");
  if (n == 0) return;
  if (std::fwrite(bytes, 1, n, file_) != n || std::ferror(file_)) fail(errno);
}

// Runs between line ends are written in one piece: "ab", CR, "cd" goes out as "ab", LF, "cd". Each
// line end is replaced by one byte, so count still grows by the length of the text.
void oOFileStream::putText(const char* text, long n) {
  const char* piece = text;
  const char* end = text + (n > 0 ? n : 0);
  for (const char* p = text; p < end; ++p) {
    if (*p != '\r' && *p != '\n') continue;
    writeRaw(piece, static_cast<size_t>(p - piece));
    writeRaw("\n", 1);
    piece = p + 1;
  }
  writeRaw(piece, static_cast<size_t>(end - piece));
  count += static_cast<int32_t>(n);
}

// Unlike putText, this leaves CR as it is, and so do putChar, putV and putBytes.
void oOFileStream::putString(const char* s) {
  size_t n = std::strlen(s);
  writeRaw(s, n);
  count += static_cast<int32_t>(n);
}

void oOFileStream::putChar(char ch) {
  writeRaw(&ch, 1);
  count += 1;
}

void oOFileStream::putV(const char* fmt, va_list args) {
  std::string text = format(fmt, args);
  writeRaw(text.data(), text.size());
  count += static_cast<int32_t>(text.size());
}

void oOFileStream::putBytes(const char* bytes, long n) {
  if (n <= 0) return;
  writeRaw(bytes, static_cast<size_t>(n));
  count += static_cast<int32_t>(n);
}

void oOFileStream::close() {
  if (!file_) return;
  // fsync reaches only what the kernel already has, so the stdio buffer is flushed first.
  if (std::fflush(file_) != 0) fail(errno);
  const int fd = fileno(file_);
  // The permissions are set while the file still has its temporary name, so the target never
  // appears with mkostemp's narrow ones.
  if (fchmod(fd, finalMode(target_)) != 0) fail(errno);
  // EINVAL means that this kind of file cannot be synced, which is no reason to lose the output.
  if (fsync(fd) != 0 && errno != EINVAL) fail(errno);
  std::FILE* file = file_;
  // fclose releases the stream even when it fails, so the member is cleared first; otherwise
  // abandon would close it a second time.
  file_ = nullptr;
  if (std::fclose(file) != 0) fail(errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

// ---- Input ----

oIFileStream::oIFileStream(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) raiseSystemError(errno, path);
  // fopen can open a directory for reading, and the failure would only show at the first read, so
  // directories are refused here.
  struct stat info;
  if (fstat(fileno(file_), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    raiseSystemError(EISDIR, path);
  }
}

oIFileStream::~oIFileStream() {
  if (file_) std::fclose(file_);
}

int oIFileStream::getChar() {
  if (hasPushedBack()) return takePushedBack();
  if (!file_) return oEndOfStream;
  int ch = std::fgetc(file_);
  if (ch == EOF) return oEndOfStream;
  if (ch == '\r') {
    int next = std::fgetc(file_);
    // CR LF is taken as one line end. After a lone CR the next character goes back, so "a", CR,
    // "b" reads as "a", newline, "b".
    if (next != '\n' && next != EOF) std::ungetc(next, file_);
    return '\n';
  }
  return ch;
}

void oIFileStream::getBinary(unsigned char* buf, long n, long* got) {
  long copied = takePushedBackInto(buf, n);
  if (file_ && n > copied) copied += static_cast<long>(std::fread(buf + copied, 1, n - copied, file_));
  *got = copied;
}

void oIFileStream::close() {
  if (!file_) return;
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) oError(oSystemErrorCode(errno));
}

long oIFileStream::tell() {
  if (!file_) return 0;
  // A pushed-back character has been read from the file but not yet consumed, so it counts one
  // less. The lower bound of 0 also covers ftell's -1 on failure.
  return std::max(0L, std::ftell(file_) - (hasPushedBack() ? 1 : 0));
}

void oIFileStream::seek(long position) {
  // The pushed-back character belongs to the old position and would otherwise be read first at the
  // new one.
  clearPushedBack();
  if (file_) std::fseek(file_, position > 0 ? position : 0, SEEK_SET);
}

std::string oIFileStream::getAllBinaryData() {
  unsigned char first;
  const long pushed = takePushedBackInto(&first, 1);
  // pushed is 0 or 1, so first is used only when it was filled. Reading then goes on from the
  // current position, not from the start of the file.
  std::string data(reinterpret_cast<char*>(&first), static_cast<size_t>(pushed));
  if (!file_) return data;
  char piece[1024];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, file_)) > 0) data.append(piece, n);
  return data;
}

std::unique_ptr<oOFileStream> oNewOFileStream(const std::string& target) {
  return std::make_unique<oOFileStream>(target);
}

std::unique_ptr<oIFileStream> oNewIFileStream(const std::string& path) {
  return std::make_unique<oIFileStream>(path);
}
