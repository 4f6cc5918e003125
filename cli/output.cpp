#include "output.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_error.hpp"

namespace qeb2g::cli {
namespace {

constexpr std::size_t buffer_size = 1 << 16;

// The temporary files to remove if a signal stops the process: paths owned
// by live TempPaths, read by the handler with nothing but atomic loads.
constexpr int max_temp_paths = 4;
std::atomic<const char*> temp_paths[max_temp_paths];
static_assert(std::atomic<const char*>::is_always_lock_free);

constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Removes the temporary files, then lets the signal do what it would have
// done (SA_RESETHAND restored its default action, SA_NODEFER lets it through
// at once).  Only async-signal-safe calls.
extern "C" void remove_temp_paths(int sig) {
  const int saved = errno;
  for (auto& slot : temp_paths) {
    if (const char* path = slot.load()) ::unlink(path);
  }
  errno = saved;
  ::raise(sig);
}

void install_handlers() {
  static const bool installed = [] {
    for (const int sig : stopping_signals) {
      struct sigaction old {};
      // A signal the caller ignores (nohup, a background job) stays ignored.
      if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = remove_temp_paths;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
      ::sigaction(sig, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// The stopping signals held back while a file is created and registered, so
// that none can come between the two and leave it behind.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : stopping_signals) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a name that does not exist leads to: the name itself, or, for a
// dangling symbolic link, the end of its chain of links (a link is followed,
// never replaced).
std::string follow_links(std::string path, const std::string& name) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n < 0 || std::size_t(n) == sizeof link) {
      throw InputError("cannot write " + name + ": " + std::strerror(n < 0 ? errno : ENAMETOOLONG));
    }
    const std::string target(link, std::size_t(n));
    path = target.front() == '/' ? target : directory_of(path) + target;
  }
  throw InputError("cannot write " + name + ": " + std::strerror(ELOOP));
}

[[noreturn]] void cannot_write(const std::string& name, int err) {
  throw InputError("cannot write " + name + ": " + std::strerror(err));
}

}  // namespace

void TempPath::set(std::string path) {
  remove();
  install_handlers();
  path_ = std::move(path);
  for (int k = 0; k < max_temp_paths; ++k) {
    const char* expected = nullptr;
    if (temp_paths[k].compare_exchange_strong(expected, path_.c_str())) {
      slot_ = k;
      return;
    }
  }
  // Every slot taken: the file is still removed on a normal exit.
}

void TempPath::release() {
  if (slot_ >= 0) temp_paths[slot_].store(nullptr);
  slot_ = -1;
  path_.clear();
}

void TempPath::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  release();
}

namespace {

// A new file beside `target` (in its directory, named TARGET.partPID), created
// with O_EXCL and `mode` (less the umask), open for writing, its path in
// `temp`; InputError "cannot write NAME: REASON" when it cannot be made.
std::FILE* create_beside(const std::string& target, const std::string& name, TempPath& temp,
                         unsigned mode) {
  const std::string base = target + ".part" + std::to_string(::getpid());
  for (int n = 0; n < 100; ++n) {
    const std::string part = n == 0 ? base : base + "." + std::to_string(n);
    int fd = -1, err = 0;
    {
      const SignalsHeld held;
      fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      err = errno;
      if (fd >= 0) temp.set(part);
    }
    if (fd < 0) {
      if (err == EEXIST) continue;
      cannot_write(name, err);
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
      const int err = errno;
      ::close(fd);
      temp.remove();
      cannot_write(name, err);
    }
    return file;
  }
  cannot_write(name, EEXIST);
}

}  // namespace

std::FILE* create_temp(std::string pattern, int suffix_length, TempPath& temp) {
  int fd = -1, err = 0;
  {
    const SignalsHeld held;
    fd = ::mkstemps(pattern.data(), suffix_length);
    err = errno;
    if (fd >= 0) temp.set(pattern);
  }
  if (fd < 0) throw OutputError("cannot write a temporary file: " + std::string(std::strerror(err)));
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int err = errno;
    ::close(fd);
    temp.remove();
    throw OutputError("cannot write a temporary file: " + std::string(std::strerror(err)));
  }
  return file;
}

Output::Output(std::optional<std::string_view> path) {
  buffer_.reserve(buffer_size);
  if (!path || *path == "-") {
    file_ = stdout;
    name_ = "standard output";
    return;
  }
  if (path->empty()) throw InputError("--out: the file name is empty");
  name_ = std::string(*path);
  struct stat st {};
  const int found = ::stat(name_.c_str(), &st) == 0 ? 0 : errno;
  if (found == 0 && !S_ISREG(st.st_mode)) {
    // A device, a FIFO, a terminal, /dev/stdout: written in place (a
    // directory is refused by open).
    const int fd = ::open(name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) cannot_write(name_, errno);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      const int err = errno;
      ::close(fd);
      cannot_write(name_, err);
    }
    return;
  }
  unsigned mode = 0666;
  bool keep_mode = false;
  if (found == 0) {
    // An existing file: replaced at its real path, keeping its mode.
    char* real = ::realpath(name_.c_str(), nullptr);
    if (!real) cannot_write(name_, errno);
    target_ = real;
    std::free(real);
    mode = st.st_mode & 07777;
    keep_mode = true;
  } else if (found == ENOENT) {
    target_ = follow_links(name_, name_);
  } else {
    cannot_write(name_, found);
  }
  file_ = create_beside(target_, name_, temp_, mode);
  // The umask narrowed the new file's mode: the file it replaces had this one.
  if (keep_mode) ::fchmod(::fileno(file_), mode);
}

Output::~Output() {
  if (file_ && file_ != stdout) std::fclose(file_);
}

void Output::fail(int err) {
  throw OutputError("cannot write " + name_ + (err ? std::string(": ") + std::strerror(err) : ""));
}

void Output::write(std::string_view text) {
  if (buffer_.size() + text.size() > buffer_size && !buffer_.empty()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) fail(errno);
    buffer_.clear();
  }
  // Oversized text bypasses the buffer, which was emptied above, so the order is kept.
  if (text.size() > buffer_size) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
  } else {
    buffer_ += text;
  }
}

int Output::close() {
  if (!buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    fail(errno);
  }
  buffer_.clear();
  if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
  if (file_ != stdout) {
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) fail(errno);
    if (!temp_.path().empty()) {
      if (std::rename(temp_.path().c_str(), target_.c_str()) != 0) fail(errno);
      temp_.release();
    }
  }
  return exit_ok;
}

}  // namespace qeb2g::cli
