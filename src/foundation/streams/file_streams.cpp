// Streams over files: output through a temporary beside the target (the file a link names) with
// LF line ends, and input that reads CR, LF and CR LF alike.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"

namespace {

[[noreturn]] void raiseSystemError(int error, const std::string& path) {
  oErrorAuxString(path.c_str());
  oError(oSystemErrorCode(error));
}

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
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The file a save replaces: symbolic links are followed (a dangling one to the file it would
// create), so that the link itself stays and keeps naming the saved file.
std::string resolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(current.c_str(), link.data(), link.size());
    if (n < 0) raiseSystemError(errno, path);
    if (static_cast<size_t>(n) >= link.size()) continue;  // the link grew meanwhile: read it again
    link.resize(static_cast<size_t>(n));
    current = link[0] == '/' ? link : folderOf(current) + "/" + link;
  }
  raiseSystemError(ELOOP, path);
}

// Temporaries are named "." stem ".~" pid "." six characters, the stem being the target's name
// cut to fit the folder's name limit, so that the next save of the target recognises those left
// by a writer that was killed.
constexpr size_t kTemporaryExtra = 1 + 2 + 10 + 1 + 6;

std::string temporaryStem(const std::string& folder, const std::string& name) {
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = 255;
  const size_t room = static_cast<size_t>(limit) > kTemporaryExtra ? static_cast<size_t>(limit) - kTemporaryExtra : 1;
  size_t cut = std::min(name.size(), room);
  while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
  std::string stem = ".";  // appended piece by piece: GCC 12 -O3 warns falsely on "." + string
  stem.append(name, 0, cut);
  return stem + ".~";
}

// The writer's process id in a temporary's name after its stem, or 0 when it is not one.
pid_t temporaryWriter(const char* entry, const std::string& stem) {
  if (std::strncmp(entry, stem.c_str(), stem.size()) != 0) return 0;
  const char* p = entry + stem.size();
  long pid = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *p != '.' || std::strlen(p + 1) != 6) return 0;
  return static_cast<pid_t>(pid);
}

// Removes the temporaries of earlier saves of this target whose writer is gone: its process no
// longer exists and nobody holds the lock every writer keeps on its temporary.
void removeStaleTemporaries(const std::string& folder, const std::string& stem) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const pid_t writer = temporaryWriter(entry->d_name, stem);
    if (writer <= 0 || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
    const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(dirfd(dir), entry->d_name, 0);
    ::close(fd);
  }
  closedir(dir);
}

// A file-size limit makes writes fail with EFBIG instead of killing the program.
void ignoreFileSizeSignal() {
  struct sigaction current;
  if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
}

// An existing target the user may not write is refused as writing it in place would be.
void requireWritable(const std::string& target) {
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    raiseSystemError(errno, target);
}

// The temporaries of the file streams alive now, in fixed buffers so that a fatal signal's handler
// may remove them: a save cut short by the end of the process leaves nothing beside its target.
constexpr int kLiveTemporaries = 16;
char gLiveTemporaries[kLiveTemporaries][PATH_MAX];
struct sigaction gPreviousActions[NSIG];
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void removeLiveTemporaries() {
  for (char* path : gLiveTemporaries)
    if (path[0]) {
      unlink(path);
      path[0] = '\0';
    }
}

// Removes the temporaries, then lets the signal do what it did before: a fault comes back as the
// faulting instruction runs again, a signal sent is sent again.
void onFatalSignal(int signal, siginfo_t* info, void*) {
  removeLiveTemporaries();
  sigaction(signal, &gPreviousActions[signal], nullptr);
  if (info->si_code <= 0 || signal == SIGABRT) raise(signal);
}

void watchFatalSignals() {
  static const bool watching = [] {
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &action, &gPreviousActions[signal]);
    return true;
  }();
  (void)watching;
}

void registerTemporary(const std::string& path) {
  watchFatalSignals();
  if (path.size() >= PATH_MAX) return;
  for (char* slot : gLiveTemporaries)
    if (!slot[0]) {
      std::memcpy(slot, path.c_str(), path.size() + 1);
      return;
    }
}

void forgetTemporary(const std::string& path) {
  for (char* slot : gLiveTemporaries)
    if (slot[0] && path == slot) slot[0] = '\0';
}

// Makes a rename in the folder durable.
int syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  return error;
}

}  // namespace

// ---- Output ----

oOFileStream::oOFileStream(const std::string& target) : target_(resolveLinks(target)) {
  ignoreFileSizeSignal();
  requireWritable(target_);
  const std::string folder = folderOf(target_);
  const std::string stem = temporaryStem(folder, nameOf(target_));
  removeStaleTemporaries(folder, stem);
  std::string pattern = folder + "/" + stem + std::to_string(getpid()) + ".XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) raiseSystemError(errno, target);
  temporary_ = pattern;
  registerTemporary(temporary_);
  flock(fd, LOCK_EX | LOCK_NB);  // held until the stream closes the file: the writer is alive
  file_ = fdopen(fd, "wb");
  if (!file_) {
    int error = errno;
    ::close(fd);
    unlink(temporary_.c_str());
    raiseSystemError(error, target);
  }
}

oOFileStream::~oOFileStream() { abandon(); }

void oOFileStream::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    forgetTemporary(temporary_);
  }
  temporary_.clear();
}

void oOFileStream::fail(int error) {
  abandon();
  raiseSystemError(error ? error : EIO, target_);
}

void oOFileStream::writeRaw(const char* bytes, size_t n) {
  if (!file_) oAssertionFailure("oOFileStream::write");
  if (n == 0) return;
  if (std::fwrite(bytes, 1, n, file_) != n || std::ferror(file_)) fail(errno);
}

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
  count += n;
}

void oOFileStream::putString(const char* s) {
  size_t n = std::strlen(s);
  writeRaw(s, n);
  count += static_cast<int64_t>(n);
}

void oOFileStream::putChar(char ch) {
  writeRaw(&ch, 1);
  count += 1;
}

void oOFileStream::putV(const char* fmt, va_list args) {
  std::string text = format(fmt, args);
  writeRaw(text.data(), text.size());
  count += static_cast<int64_t>(text.size());
}

void oOFileStream::putBytes(const char* bytes, long n) {
  if (n <= 0) return;
  writeRaw(bytes, static_cast<size_t>(n));
  count += n;
}

void oOFileStream::close() {
  if (!file_) return;
  if (std::fflush(file_) != 0) fail(errno);
  const int fd = fileno(file_);
  if (fchmod(fd, finalMode(target_)) != 0) fail(errno);
  if (fsync(fd) != 0 && errno != EINVAL) fail(errno);
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) fail(errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  forgetTemporary(temporary_);
  temporary_.clear();
  if (const int error = syncFolder(folderOf(target_))) raiseSystemError(error, target_);
}

// ---- Input ----

oIFileStream::oIFileStream(const std::string& path) {
  // Opened without waiting, so that a FIFO cannot block; only a regular file is read (a device
  // such as /dev/zero would never end).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) raiseSystemError(errno, path);
  struct stat info;
  int error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : !S_ISREG(info.st_mode) ? ENODEV : 0;
  if (!error && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (!error && !(file_ = fdopen(fd, "rb"))) error = errno;
  if (error) {
    ::close(fd);
    raiseSystemError(error, path);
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
  return std::max(0L, std::ftell(file_) - (hasPushedBack() ? 1 : 0));
}

void oIFileStream::seek(long position) {
  clearPushedBack();
  if (file_) std::fseek(file_, position > 0 ? position : 0, SEEK_SET);
}

std::string oIFileStream::getAllBinaryData() {
  unsigned char first;
  const long pushed = takePushedBackInto(&first, 1);
  std::string data(reinterpret_cast<char*>(&first), static_cast<size_t>(pushed));
  if (!file_) return data;
  char piece[1024];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, file_)) > 0) data.append(piece, n);
  return data;
}

void oRemoveUnfinishedTemporaries() { removeLiveTemporaries(); }

std::unique_ptr<oOFileStream> oNewOFileStream(const std::string& target) {
  return std::make_unique<oOFileStream>(target);
}

std::unique_ptr<oIFileStream> oNewIFileStream(const std::string& path) {
  return std::make_unique<oIFileStream>(path);
}
