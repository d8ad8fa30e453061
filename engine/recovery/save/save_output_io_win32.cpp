/*
 * Writes recovered files and folders on Windows. Each call turns the UTF-16 path into a system
 * path with SystemPath and makes one Win32 call, and a PlatformHandle carries the HANDLE value
 * itself. A file is created for writing while others may only read it. It is then written, marked
 * sparse so that ranges passed by OutputSkip stay unallocated, ended with SetEndOfFile, and given
 * its times before CloseHandle. The target's facts come from the flags and file-system name of the
 * volume holding the folder, and from the free space the system reports for the caller.
 */
#include "engine/recovery/save/save_output_io.h"

#include <string>

#include <windows.h>
#include <winioctl.h>

// The reinterpret_casts between char16_t and wchar_t in this file depend on this equality. Where
// wchar_t is wider, the build stops here.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 text meets the Win32 API unconverted");

namespace {

// Below this length every path the savers build goes to the system as it is.
constexpr std::size_t kShortPathLimit = 240;

// "C:\..." and "\\server\share\..." past the limit take the "\\?\" and "\\?\UNC\" forms; the savers'
// components are already safe, so the system's own name rules (which that form switches off) have
// nothing left to change.
std::wstring SystemPath(const char16_t* path)
{
    const std::wstring plain(reinterpret_cast<const wchar_t*>(path));
    // A path under the limit goes as it is: "C:\out\a.txt" (12 characters) is unchanged, while a
    // 300-character "C:\..." becomes "\\?\C:\...".
    if (plain.size() < kShortPathLimit)
        return plain;
    if (plain.size() >= 3 && plain[1] == L':' && plain[2] == L'\\')
        return L"\\\\?\\" + plain;
    // A UNC path drops its two leading backslashes under "\\?\UNC\", so "\\srv\share\f" becomes
    // "\\?\UNC\srv\share\f". A path already in the "\\?\" or "\\.\" form is left alone.
    if (plain.size() >= 3 && plain[0] == L'\\' && plain[1] == L'\\' && plain[2] != L'?' && plain[2] != L'.')
        return L"\\\\?\\UNC\\" + plain.substr(2);
    // Anything else past the limit, such as a relative path, goes unchanged.
    return plain;
}

HANDLE ToHandle(PlatformHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

FILETIME ToFiletime(std::uint64_t value)
{
    FILETIME time;
    // The 64-bit count is split into two 32-bit halves: 0x0000000100000002 gives high 1 and low 2.
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

} // namespace

PlatformHandle OutputCreateFile(const char16_t* path)
{
    // CREATE_ALWAYS empties an existing file. FILE_SHARE_READ lets others read the file while it
    // is written, but not write or delete it.
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return reinterpret_cast<PlatformHandle>(file);
}

PlatformHandle OutputCreateNewFile(const char16_t* path)
{
    // CREATE_NEW fails when any file or folder holds the name, so the check and the creation are
    // one step.
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return reinterpret_cast<PlatformHandle>(file);
}

bool OutputWrite(PlatformHandle file, const void* bytes, std::uint32_t count)
{
    if (!IsUsableHandle(file))
        return false;
    DWORD written = 0;
    // A write that reports success with fewer bytes than asked counts as a failure.
    return WriteFile(ToHandle(file), bytes, count, &written, nullptr) && written == count;
}

bool OutputMarkSparse(PlatformHandle file)
{
    if (!IsUsableHandle(file))
        return false;
    DWORD returned = 0;
    // FSCTL_SET_SPARSE is sent with no input buffer.
    return DeviceIoControl(ToHandle(file), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) != 0;
}

bool OutputVolumeKeepsHoles(std::uint32_t flags, const char16_t* fileSystem)
{
    // _wcsicmp matches the name in any case, so "ntfs" counts as NTFS. A FAT32 volume without the
    // flag gives false.
    return (flags & FILE_SUPPORTS_SPARSE_FILES) != 0 ||
           _wcsicmp(reinterpret_cast<const wchar_t*>(fileSystem), L"NTFS") == 0;
}

std::uint64_t OutputFileBytes(const char16_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A folder, or a path whose attributes cannot be read, gives 0, as no file does.
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return 0;
    // The size is joined from two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

OutputTargetFacts OutputFactsOf(const char16_t* folder)
{
    OutputTargetFacts facts;
    const std::wstring path = SystemPath(folder);
    // The root of the volume the folder lies on (a folder may be a mount point of another volume).
    wchar_t root[MAX_PATH + 1] = {};
    wchar_t system[MAX_PATH + 1] = {};
    DWORD flags = 0;
    // Each buffer holds MAX_PATH + 1 zeroed elements, one more than the length passed. When either
    // call fails, keepsHoles stays true.
    if (GetVolumePathNameW(path.c_str(), root, MAX_PATH) &&
        GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, system, MAX_PATH))
        facts.keepsHoles = OutputVolumeKeepsHoles(flags, reinterpret_cast<const char16_t*>(system));
    ULARGE_INTEGER available;
    // The first figure is the space free to the calling user, which can be less than the volume's
    // free space. On failure, freeBytes stays UINT64_MAX.
    if (GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr))
        facts.freeBytes = available.QuadPart;
    return facts;
}

bool OutputSkip(PlatformHandle file, std::uint64_t count)
{
    // LONGLONG is signed, so a count above INT64_MAX is refused before the cast could turn it
    // negative.
    if (!IsUsableHandle(file) || count > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(count);
    // Moving the pointer past the end writes nothing. The gap takes its length from a later write
    // or from OutputEndHere, and reads as zeros.
    return SetFilePointerEx(ToHandle(file), distance, nullptr, FILE_CURRENT) != 0;
}

bool OutputEndHere(PlatformHandle file)
{
    // SetEndOfFile ends the file at the current pointer, so a file whose last bytes were skipped
    // grows to cover them.
    return IsUsableHandle(file) && SetEndOfFile(ToHandle(file)) != 0;
}

bool OutputDeleteFile(const char16_t* path)
{
    return DeleteFileW(SystemPath(path).c_str()) != 0;
}

bool OutputClose(PlatformHandle file)
{
    // An unusable handle is never passed to CloseHandle, and it gives false.
    return IsUsableHandle(file) && CloseHandle(ToHandle(file));
}

bool OutputCreateFolder(const char16_t* path)
{
    const std::wstring systemPath = SystemPath(path);
    if (CreateDirectoryW(systemPath.c_str(), nullptr))
        return true;
    // When CreateDirectoryW fails, a name that a folder already holds still counts as success, and
    // one that a file holds does not.
    const DWORD attributes = GetFileAttributesW(systemPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool OutputPathExists(const char16_t* path)
{
    // Any failure of GetFileAttributesW, not only a missing name, reads as no entry there.
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OutputSetHandleTimes(PlatformHandle file, const PlatformFileTimes& times)
{
    if (!IsUsableHandle(file))
        return false;
    const FILETIME creation = ToFiletime(times.creation);
    const FILETIME lastAccess = ToFiletime(times.lastAccess);
    const FILETIME lastWrite = ToFiletime(times.lastWrite);
    return SetFileTime(ToHandle(file), &creation, &lastAccess, &lastWrite) != 0;
}

bool OutputSetFileTimes(const char16_t* path, const PlatformFileTimes& times)
{
    // The path is opened with write access for SetFileTime, sharing both read and write.
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const FILETIME creation = ToFiletime(times.creation);
    const FILETIME lastAccess = ToFiletime(times.lastAccess);
    const FILETIME lastWrite = ToFiletime(times.lastWrite);
    const bool set = SetFileTime(file, &creation, &lastAccess, &lastWrite) != 0;
    // The handle is closed whether or not the times were set.
    CloseHandle(file);
    return set;
}
