/*
 * Writes recovered files and folders on a POSIX host. Each call turns the UTF-16 path into the
 * host's form through HostPath and makes one POSIX call on a descriptor, which HandleOf wraps in a
 * PlatformHandle. A file opened here is written, skipped over with lseek so that the gap is left
 * as a hole, ended at the write position, given times through its descriptor and closed.
 * OutputMarkSparse asks nothing of the file system. The existence, size and folder checks use
 * lstat, so a symbolic link counts as itself and is never followed.
 */
#include "engine/recovery/save/save_output_io.h"

#include "engine/recovery/platform/host_path_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <unistd.h>

PlatformHandle OutputCreateFile(const char16_t* path)
{
    // O_NOFOLLOW: a link standing where a recovered file goes is not followed out of the folder.
    const int fd = open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return kInvalidHandle;
    return HandleOf(fd);
}

PlatformHandle OutputCreateNewFile(const char16_t* path)
{
    // With O_CREAT, O_EXCL fails when any entry of that name exists, a dangling link included, so
    // a taken name is never emptied or reused.
    const int fd = open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return kInvalidHandle;
    return HandleOf(fd);
}

bool OutputWrite(PlatformHandle file, const void* bytes, std::uint32_t count)
{
    if (!IsUsableHandle(file))
        return false;
    const char* next = static_cast<const char*>(bytes);
    std::uint32_t left = count;
    // write may take fewer bytes than asked, and the loop goes on from where it stopped: 512 KiB
    // may be taken as 300 KiB and then 212 KiB.
    while (left > 0) {
        const ssize_t written = write(DescriptorOf(file), next, left);
        if (written < 0) {
            // A signal that breaks the call before any byte is written is not a failure, so the
            // write is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that takes nothing counts as a failure, so the loop cannot spin forever.
        if (written == 0)
            return false;
        next += written;
        left -= static_cast<std::uint32_t>(written);
    }
    return true;
}

bool OutputMarkSparse(PlatformHandle file)
{
    return IsUsableHandle(file);
}

OutputTargetFacts OutputFactsOf(const char16_t* folder)
{
    OutputTargetFacts facts;
    struct statvfs volume;
    // f_bavail counts the blocks free to an unprivileged user, in units of f_frsize: 1000 blocks
    // of 4096 bytes give 4,096,000 free bytes. When statvfs fails, freeBytes stays UINT64_MAX.
    if (statvfs(HostPath(folder).c_str(), &volume) == 0)
        facts.freeBytes = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
#ifdef __linux__
    // FAT and exFAT are the file systems a host mounts that keep no holes.
    constexpr unsigned long kMsdosMagic = 0x4d44;
    constexpr unsigned long kExfatMagic = 0x2011BAB0;
    struct statfs system;
    // A failed statfs, or any type other than these two, leaves keepsHoles true, as it is on hosts
    // other than Linux.
    if (statfs(HostPath(folder).c_str(), &system) == 0) {
        const auto type = static_cast<unsigned long>(system.f_type);
        facts.keepsHoles = type != kMsdosMagic && type != kExfatMagic;
    }
#endif
    return facts;
}

std::uint64_t OutputFileBytes(const char16_t* path)
{
    struct stat info;
    // A link, a folder or any other entry that is not a regular file gives 0, as no file does.
    if (lstat(HostPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

bool OutputSkip(PlatformHandle file, std::uint64_t count)
{
    // The count is cast to off_t, so one above INT64_MAX is refused rather than turned negative.
    if (!IsUsableHandle(file) || count > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    return lseek(DescriptorOf(file), static_cast<off_t>(count), SEEK_CUR) >= 0;
}

bool OutputEndHere(PlatformHandle file)
{
    if (!IsUsableHandle(file))
        return false;
    // The offset is where the last write or skip left it, and ftruncate there also lengthens the
    // file over a skip at its end. For example, 4096 bytes written and then 8192 skipped give a
    // file of 12288 bytes whose last 8192 read as zeros.
    const off_t end = lseek(DescriptorOf(file), 0, SEEK_CUR);
    return end >= 0 && ftruncate(DescriptorOf(file), end) == 0;
}

bool OutputDeleteFile(const char16_t* path)
{
    return unlink(HostPath(path).c_str()) == 0;
}

bool OutputClose(PlatformHandle file)
{
    if (!IsUsableHandle(file))
        return false;
    return close(DescriptorOf(file)) == 0;
}

bool OutputCreateFolder(const char16_t* path)
{
    const std::string host = HostPath(path);
    if (mkdir(host.c_str(), 0777) == 0)
        return true;
    // After EEXIST, the call succeeds only when the entry there is itself a folder. lstat does not
    // follow a link, so a link to a folder does not count.
    struct stat info;
    return errno == EEXIST && lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool OutputPathExists(const char16_t* path)
{
    struct stat info;
    return lstat(HostPath(path).c_str(), &info) == 0;
}

bool OutputSetHandleTimes(PlatformHandle file, const PlatformFileTimes& times)
{
    if (!IsUsableHandle(file))
        return false;
    // futimens takes the access time first and then the modification time, each converted from a
    // FILETIME.
    const timespec both[2] = {FiletimeToTimespec(times.lastAccess), FiletimeToTimespec(times.lastWrite)};
    return futimens(DescriptorOf(file), both) == 0;
}

bool OutputSetFileTimes(const char16_t* path, const PlatformFileTimes& times)
{
    const timespec both[2] = {FiletimeToTimespec(times.lastAccess), FiletimeToTimespec(times.lastWrite)};
    // AT_SYMLINK_NOFOLLOW sets the times of a link itself, not of what it points to.
    return utimensat(AT_FDCWD, HostPath(path).c_str(), both, AT_SYMLINK_NOFOLLOW) == 0;
}
