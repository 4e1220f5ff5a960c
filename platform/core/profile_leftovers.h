// The temporary files of profile writes: their names, and the removal of those whose writers are
// gone.
//
// A write makes its temporary file while it holds the profile's lock and renames or removes it
// before letting go, so a temporary file seen under the lock is one a writer left behind when
// it was killed. The lock may not reach other hosts that share the folder (some network file
// systems lock per host), so the name carries the writer's host and process, and a file is
// removed only when its writer is known to be gone: a process of this host that no longer
// runs, or a file untouched for longer than any write takes.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace tibo::win {

// A write's temporary file beside the profile named `profileName`: a dot first, so that it
// stays out of sight, then the profile's name, the writer's host and process and the try.
std::string temporaryName(const std::string& profileName, const std::string& host, long writer,
                          int attempt);

// This host's name as temporary names carry it; empty when it cannot be had.
std::string temporaryHost();

// A temporary file untouched this long has no writer, whatever its name says.
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

// Removes the temporary files of `profileName` in `folder` that gone writers left, as of `now`.
// Only regular files of ours with a temporary name of that profile are looked at. The caller
// holds the profile's lock.
void removeLeftoverTemporaries(const std::filesystem::path& folder, const std::string& profileName,
                               std::time_t now) noexcept;

}  // namespace tibo::win
