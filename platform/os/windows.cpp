// The operating system's services on Windows: UTF-16 paths, LockFileEx, ReplaceFileW and
// MoveFileExW, process handles.
#include <cctype>
#include <string>
#include <vector>

#include "platform/core/profile_file.h"
#include "platform/os/os.h"

#include <shlobj.h>
#include <windows.h>

namespace tibo::os {
namespace {

// Reads, locks and replaces files, asks whether a process has ended, and works out names and the
// profile path through the Win32 API, with UTF-8 strings on the outside. Paths become UTF-16 just
// before a system call, and text from the system is turned back. File handles sit in an owning
// wrapper while a function works, and one helper turns the thread's last error into words, so it
// must run before another call can replace that error. Saving writes a new file in the target's
// folder, flushes and closes it, then moves it to the target's name.
std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
  if (count > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(),
                        count);
  return result;
}

// The first call only measures and the second fills the string. The length is passed explicitly,
// so no terminator is counted, and a failed measurement gives an empty string.
std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return std::string();
  const int count = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
  if (count > 0)
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(),
                        count, nullptr, nullptr);
  return result;
}

// Closes the handle it holds when it goes.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.release();
    }
    return *this;
  }
  ~FileHandle() { close(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // The caller takes over closing the handle; this object is left empty.
  HANDLE release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // The member is emptied before CloseHandle runs, so the destructor can't close the same handle
  // twice. With nothing held no system call is made and the last error survives, which the retry
  // loop in replaceFile needs when it reads the error after assigning a handle.
  bool close() {
    const HANDLE handle = release();
    return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

// Others may read, write, rename or delete the file while we hold it open, so a reader here
// doesn't stop another process from replacing it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Sets reason to the system's words for the error (as in "There is not enough space on the
// disk") and returns false, for `return failed(reason);` right after the call that failed.
bool failed(std::string& reason, DWORD error = GetLastError()) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer through this argument,
  // hence the cast; LocalFree gives it back once the words have been copied.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring_view words(text ? text : L"", length);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
    words.remove_suffix(1);
  reason = words.empty() ? "Windows error " + std::to_string(error) : narrow(words);
  if (text) LocalFree(text);
  return false;
}

// Writes at most 1 MiB a call, which also keeps the size within a DWORD: 2.5 MiB goes out as 1, 1
// and 0.5 MiB. A short write just continues after the bytes taken.
bool writeAll(HANDLE file, std::string_view bytes, std::string& reason) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD put = 0;
    if (!WriteFile(file, bytes.data(), chunk, &put, nullptr)) return failed(reason);
    // A successful call that took nothing would otherwise repeat forever.
    if (put == 0) return failed(reason, ERROR_WRITE_FAULT);
    bytes.remove_prefix(put);
  }
  return true;
}

// "C:\a\b.ini" gives "C:\a", and a bare "b.ini" gives ".". For "C:\b.ini" the result is "C:",
// which names the root again only once a backslash is added, as replaceFile does.
std::string folderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

std::string nameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

ReadStatus readRegularFile(const std::string& path, std::size_t cap, std::string& content,
                           FileKeeps* keeps, std::string& reason) {
  content.clear();
  if (path.empty()) return ReadStatus::Missing;
  FileHandle file(CreateFileW(wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    // Saved at once, since later calls may change it. A missing file is a status of its own and
    // leaves reason untouched.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ReadStatus::Missing;
    failed(reason, error);
    return ReadStatus::Failed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  // Device names such as NUL can be opened like files, so the type is checked before anything is
  // read.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = "Not a regular file";
    return ReadStatus::Failed;
  }
  if (keeps) *keeps = FileKeeps{info.dwFileAttributes, -1, -1};
  std::vector<char> chunk(64 * 1024);
  // Goes on while the size equals cap, to tell a file that just fits from a longer one. With cap
  // 100, a file of 100 bytes needs one more read, which returns 0 and gives Read; one of 101 bytes
  // leaves the loop, is cut to 100 and gives TooLarge.
  while (content.size() <= cap) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      failed(reason);
      return ReadStatus::Failed;
    }
    if (got == 0) return ReadStatus::Read;
    content.append(chunk.data(), got);
  }
  content.resize(cap);
  return ReadStatus::TooLarge;
}

// A write replaces the file the path names (links to profiles are rare here, and ReplaceFileW
// keeps a replaced file's attributes and security); nothing is made beside a folder.
std::optional<std::string> replacementTarget(const std::string& path, std::string& reason) {
  if (path.empty()) return std::nullopt;
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  // A path that can't be looked up passes, because the file may be about to be created.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    failed(reason, ERROR_DIRECTORY);
    return std::nullopt;
  }
  return path;
}

// Judges by the read-only attribute alone and opens nothing; a file that doesn't exist gives false
// with the system's reason.
bool mayWrite(const std::string& path, std::string& reason) {
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failed(reason);
  return (attributes & FILE_ATTRIBUTE_READONLY) == 0 || failed(reason, ERROR_ACCESS_DENIED);
}

// The content is complete under a temporary name before the target is touched. That name lies in
// the target's folder, so the final step is a rename within one volume. A non-null original means
// that a file is there to be replaced; its fields aren't read here.
bool replaceFile(const std::string& target, std::string_view content, const FileKeeps* original,
                 TemporaryName temporaryName, std::string& reason) {
  const std::string folder = folderOf(target);
  std::wstring tempPath;
  FileHandle temp;
  // CREATE_NEW refuses a name already in use, and only that refusal leads to another attempt, up
  // to 100; other errors end the save.
  for (int attempt = 0; attempt < 100 && !temp.valid(); ++attempt) {
    tempPath = wide(folder + "\\" + temporaryName(nameOf(target), attempt));
    temp = FileHandle(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temp.valid() && GetLastError() != ERROR_FILE_EXISTS) return failed(reason);
  }
  if (!temp.valid()) return failed(reason, ERROR_FILE_EXISTS);
  // Flushed before the rename, so that the target's name doesn't come to stand for data still
  // waiting in the cache.
  bool ok = writeAll(temp.get(), content, reason) &&
            (FlushFileBuffers(temp.get()) != 0 || failed(reason));
  // The file was opened with no sharing, so the moves below would fail while this handle is open.
  ok = ok && (temp.close() || failed(reason));
  const std::wstring targetPath = wide(target);
  if (ok && original != nullptr) {
    // The original's attributes and security go to the new file.
    ok = ReplaceFileW(targetPath.c_str(), tempPath.c_str(), nullptr,
                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0 ||
         MoveFileExW(tempPath.c_str(), targetPath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
         failed(reason);
  } else if (ok) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails if a file has appeared at the target in the
    // meantime, rather than overwriting it.
    ok = MoveFileExW(tempPath.c_str(), targetPath.c_str(), MOVEFILE_WRITE_THROUGH) != 0 ||
         failed(reason);
  }
  if (!ok) DeleteFileW(tempPath.c_str());
  return ok;
}

// Someone else's lock file may be read-only for us; LockFileEx works on a handle open for
// reading.
FileLock::FileLock(const std::string& path, std::string& reason)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  const std::wstring name = wide(path);
  FileHandle file(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    // If the read-only attempt fails too, this first error is the one reported.
    const DWORD createError = GetLastError();
    file = FileHandle(CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      failed(reason, createError);
      return;
    }
  }
  // Zero offset and the largest length cover the whole range, which may lie past the end of the
  // file, so an empty lock file works.
  OVERLAPPED whole{};
  // Waits until another holder lets go, as LOCKFILE_FAIL_IMMEDIATELY isn't given. The handle is
  // kept even if locking fails, and the destructor closes it.
  locked_ = LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0 ||
            failed(reason);
  handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

// Closing the handle lets go of the lock.
FileLock::~FileLock() {
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

// The files in the user's own folder are the user's.
std::optional<std::time_t> ownFileWrittenAt(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return std::nullopt;
  // 100 ns steps since 1601.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
  constexpr ULONGLONG kTicksTo1970 = 116444736000000000ULL;
  // The unsigned subtraction below would wrap for earlier times, so they count as 1970. A time
  // 15000000 ticks after it gives 1 second.
  if (ticks < kTicksTo1970) return std::time_t{0};
  return static_cast<std::time_t>((ticks - kTicksTo1970) / 10000000ULL);
}

long currentProcess() { return static_cast<long>(GetCurrentProcessId()); }

// True only when the process is known to have ended; a bad id or an unclear answer gives false.
bool processGone(long process) {
  if (process <= 0) return false;
  const HANDLE handle =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  // This error means that no process has the id. Others, such as access denied, don't show that it
  // is gone.
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD status = 0;
  // An ended process can still be opened while someone holds a handle to it, so the exit code
  // decides.
  const bool ended = GetExitCodeProcess(handle, &status) && status != STILL_ACTIVE;
  CloseHandle(handle);
  return ended;
}

std::string hostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  // On the way in size counts the terminator; on return it doesn't.
  if (!GetComputerNameW(name, &size)) return std::string();
  return narrow(std::wstring_view(name, size));
}

const char* programName() {
  // Worked out on the first call and kept, so the returned pointer stays valid for later callers.
  static const std::string kName = [] {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string name = nameOf(narrow(std::wstring_view(path, length)));
    // "Tibo.EXE" becomes "Tibo"; a name that is just ".exe" stays whole.
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
      name.resize(name.size() - 4);
    return name.empty() ? std::string("tibo") : name;
  }();
  return kName.c_str();
}

}  // namespace tibo::os

namespace tibo::win {

// For "tibo" the path ends in "\Tibo\tibo.ini": only the folder's first letter is raised.
// Failures, exceptions included, give an empty string, and the folder isn't created here.
std::string defaultProfilePath(const std::string& program) noexcept {
  try {
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) return {};
    const std::string appData = os::narrow(folder);
    CoTaskMemFree(folder);
    if (appData.empty() || program.empty()) return {};
    std::string named = program;
    named[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(named[0])));
    return appData + "\\" + named + "\\" + program + ".ini";
  } catch (...) {
    return std::string();
  }
}

}  // namespace tibo::win
