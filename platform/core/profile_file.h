// The user's profile: an INI file read and written one key at a time, safely between processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tibo::win {

// One INI file on disk. Every call reads the file afresh, so values written by other processes
// are seen at the next call. The text rules are those of profile_text.h.
//
// A write is atomic and serialised: under an exclusive lock on "<file>.lock" beside the file,
// the file is read again, changed in memory, written to a temporary file in the same folder,
// flushed to disk and renamed over the original, keeping its permission bits and owner; the
// temporary files that writers killed meanwhile left beside it go (profile_leftovers.h). A write
// through a symbolic link changes the file the link points to. Any failure leaves the file as
// it was. No call throws or crashes, whatever the file holds.
class ProfileFile {
 public:
  // Files are read up to this size; a larger file is never rewritten, so nothing past the cap
  // can be lost, and no write makes a file larger than this.
  static constexpr std::size_t kMaxFileSize = std::size_t{1} << 20;

  explicit ProfileFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // The key's value read as a number (ini::parseInt), or defaultValue when the file, the
  // section or the key is absent or the file cannot be read.
  std::int16_t getInt(std::string_view section, std::string_view key,
                      std::int16_t defaultValue) const noexcept;

  // Copies the key's value, or defaultText when absent, into buffer, cut to size - 1 characters
  // and zero-terminated; returns the number of characters copied. With no buffer or a size
  // below 1 nothing is copied and 0 is returned.
  int getString(std::string_view section, std::string_view key, std::string_view defaultText,
                char* buffer, int size) const noexcept;

  // The whole value, or defaultText when absent.
  std::string getString(std::string_view section, std::string_view key,
                        std::string_view defaultText) const noexcept;

  // Sets the key to text, creating the folder, the file and the section as needed. False when
  // nothing was written: no path or one that names no file, names or text that cannot be
  // stored (see ini::canStore; a CR or LF in the text is refused), a profile that is there but no
  // regular file (a folder, a FIFO, a device: nothing is made beside it), a file over kMaxFileSize
  // or one the write would take over it, one we may not write, or any failure of the file system.
  // For every cause but the first two, `reason` gets a few words a user can act on, such as the
  // system's "No space left on device"; it is left empty when the write was made or the text was
  // refused.
  bool writeString(std::string_view section, std::string_view key, std::string_view text,
                   std::string* reason = nullptr) const noexcept;

 private:
  std::string path_;
};

// Where the profile of `program` lives: $XDG_CONFIG_HOME/<program>/<program>.ini, or
// ~/.config/<program>/<program>.ini when XDG_CONFIG_HOME is unset, empty or not absolute. The
// home folder is $HOME when it is absolute, else the user's entry in the password database.
// On Windows: %APPDATA%\<Program>\<program>.ini, the folder's name capitalised. Empty when
// there is no home. (Defined with the operating system's services, platform/os/.)
std::string defaultProfilePath(const std::string& program) noexcept;

// The same choice from given values (each folder may be null).
std::string profilePathFor(const char* xdgConfigHome, const char* home,
                           const std::string& program) noexcept;

}  // namespace tibo::win
