/*
 * Replaces a file in two calls on the same path, DurableFileWriteTemporary and then
 * DurableFileCommit. No handle passes between them: both derive the name through Temporary, so one
 * target can have one replacement in progress at a time.
 */
#include "platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

DurableFileState DurableFile;

namespace {
std::filesystem::path Temporary(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  return temporary;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  // A write may take fewer bytes than asked: if 6 of 10 go out, the next call starts at byte 6
  // with 4 left.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool Sync(int fd) {
  if (::fsync(fd) != 0) return false;
  ++DurableFile.syncs;
  return true;
}
}  // namespace

bool DurableFileWriteTemporary(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  const std::filesystem::path temporary = Temporary(file);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && Sync(fd);
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool DurableFileCommit(const std::filesystem::path& file) {
  const std::filesystem::path temporary = Temporary(file);
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  const std::filesystem::path folder = file.parent_path();
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    Sync(dirFd);
    ::close(dirFd);
  }
  return true;
}
