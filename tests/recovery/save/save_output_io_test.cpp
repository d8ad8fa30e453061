// The target's facts as the system gives them: whether the file system of a folder keeps the holes of a
// sparse file, the room left there, and what a query that fails leaves (holes taken as kept, the room as
// unknown, so that no file is refused on a guess).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/recovery/save/save_output_io.h"
#include "save_test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(SaveOutputIo, AFolderOnAVolumeHasItsRoomAndAPathOnNoneKeepsTheDefaults)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Target());
    const OutputTargetFacts folder = OutputFactsOf(scratch.TargetText().c_str());
    // The scratch folder lies on the build machine's disk (under Wine, a host folder that Wine names NTFS).
    EXPECT_TRUE(folder.keepsHoles);
    EXPECT_NE(folder.freeBytes, UINT64_MAX);
    EXPECT_GT(folder.freeBytes, 0u);

#ifdef _WIN32
    // A drive letter that names no volume: every query about it fails.
    const DWORD drives = ::GetLogicalDrives();
    char16_t letter = 0;
    for (char16_t candidate = u'Q'; candidate <= u'Y' && letter == 0; ++candidate)
        if ((drives & (1u << (candidate - u'A'))) == 0)
            letter = candidate;
    ASSERT_NE(letter, 0) << "every drive letter is taken";
    const std::u16string nowhere = std::u16string(1, letter) + u":\\no such folder";
#else
    const std::u16string nowhere = scratch.TargetText() + u"\\no such folder\\below";
#endif
    const OutputTargetFacts none = OutputFactsOf(nowhere.c_str());
    EXPECT_TRUE(none.keepsHoles);
    EXPECT_EQ(none.freeBytes, UINT64_MAX);
}

#ifdef _WIN32
// What a volume's own flags and the name of its file system say of holes: the sparse flag, or NTFS by
// name (in any case) whatever its flags, since a layer over another file system may name NTFS without it.
TEST(SaveOutputIo, AVolumeKeepsHolesByItsSparseFlagOrByBeingNtfs)
{
    struct Case
    {
        const char* name;
        DWORD flags;
        const char16_t* fileSystem;
        bool keepsHoles;
    };
    const Case cases[] = {
        {"NTFS with the flag", FILE_SUPPORTS_SPARSE_FILES | FILE_CASE_PRESERVED_NAMES, u"NTFS", true},
        {"NTFS without it", FILE_CASE_PRESERVED_NAMES, u"NTFS", true},
        {"NTFS named in lower case", 0, u"ntfs", true},
        {"another file system with the flag", FILE_SUPPORTS_SPARSE_FILES, u"ReFS", true},
        {"FAT32", FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK, u"FAT32", false},
        {"exFAT", FILE_CASE_PRESERVED_NAMES, u"exFAT", false},
        {"a name that only starts as NTFS", 0, u"NTFSX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutputVolumeKeepsHoles(c.flags, c.fileSystem), c.keepsHoles);
    }
}
#endif

} // namespace
