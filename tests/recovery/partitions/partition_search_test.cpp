// The partition table read from master and extended boot records, and the search for boot sectors at
// cylinder boundaries. Crafted disks are written as fixed VHDs (the sectors and a footer) and read back
// through the image reader as the program reads an image; the real test disks are checked against
// partitions.tsv and fsstat, Sleuth Kit's view of the same disks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/image/image_source.h"
#include "engine/image/vmdk_sparse_extent.h"
#include "engine/recovery/core/engine_state.h"
#include "engine/recovery/partitions/partition_search.h"
#include "engine/recovery/scans/extensive_scan.h"
#include "engine/recovery/scans/quick_scan.h"
#include "engine/recovery/trace/file_trace_scan.h"
#include "engine/recovery/trace/trace_records.h"
#include "support/oracle_files.h"
#include "support/test_paths.h"
#include "ui_recorder.h"

namespace {

struct Row
{
    // First sector of the row as the table stores it; on logical partitions this is already the
    // absolute sector, not the offset inside the extended record.
    std::uint32_t start;
    // Sector count after any cut to the disk's end; a row that starts past the end keeps its row
    // with a count of 0 (see RowsAreCutToTheDisksEnd).
    std::uint32_t count;
    // File system code the table records: the tests expect 100 for FAT16, 200 for FAT32, 300 for
    // NTFS and 500 for a GPT header or protective entry in the master record.
    std::uint16_t code;

    // Defaulted equality lets EXPECT_EQ compare whole vectors of rows field by field.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this overload by argument lookup in this namespace and uses it to print rows in
// failure messages instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << "{" << row.start << ", " << row.count << ", " << row.code << "}";
}

// Copies the global table into comparable rows, so one EXPECT_EQ checks order, starts, counts and
// codes at once.
std::vector<Row> TableRows()
{
    std::vector<Row> rows;
    // Stops at kMaxPartitions as well as partitionCount, so a count larger than the array still
    // reads only the array's entries.
    for (std::uint32_t i = 0; i < partitionCount && i < kMaxPartitions; ++i)
        rows.push_back(
            {partitionTable[i].startSector, partitionTable[i].sectorCount, partitionTable[i].fsCode});
    return rows;
}

// Only the starts; the chain tests care which records were read and in what order, not the sizes
// or codes.
std::vector<std::uint32_t> TableStarts()
{
    std::vector<std::uint32_t> starts;
    for (const Row& row : TableRows())
        starts.push_back(row.start);
    return starts;
}

// The exact text the recorder logs for driveStep.AddGroupItem, quotes and separator included, so
// Items() can be compared to it directly.
std::string ItemArguments(const char* label)
{
    return std::string("\"Virtual Hard Disk \", \"") + label + "\"";
}

// Little-endian, as boot sectors and partition entries store numbers: 0x1234 becomes the bytes 34
// 12.
void PutU16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Most significant byte first, as the VHD footer stores its fields: the value 2 in 4 bytes becomes
// 00 00 00 02.
void PutBigEndian(std::uint8_t* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// Both extended types are followed as links to the next record; the tests use the LBA form as a
// link inside a chain.
constexpr std::uint8_t kExtended = 0x05;
constexpr std::uint8_t kExtendedLba = 0x0F;
constexpr std::uint8_t kFat16Type = 0x06;
constexpr std::uint8_t kFat32Type = 0x0C;
constexpr std::uint8_t kNtfsType = 0x07;
constexpr std::uint8_t kLinuxType = 0x83;

// A disk of which only the written sectors are kept; everything else reads as zeros.
class CraftedDisk
{
public:
    explicit CraftedDisk(std::uint64_t sectorCount) : sectors(sectorCount) {}

    // The map's operator[] creates a zero-filled sector on first use, so any call, even one that
    // only reads, adds that sector to the written image.
    std::uint8_t* At(std::uint64_t sector) { return written[sector].data(); }

    // One 16-byte entry of the table at `table`, which gets the boot signature.
    void SetEntry(std::uint64_t table, int index, std::uint8_t type, std::uint32_t first, std::uint32_t count)
    {
        // Master and extended records share the layout: four 16-byte entries from byte 446, the
        // type at byte 4, the first sector at 8 and the count at 12; the other bytes stay zero.
        std::uint8_t* entry = At(table) + 446 + 16 * index;
        entry[4] = type;
        PutU32(entry + 8, first);
        PutU32(entry + 12, count);
        // Every table is signed here, so a test that wants an unsigned table overwrites byte 511
        // afterwards, as TableWithoutTheBootSignatureGivesNoRows does.
        Sign(table);
    }
    void Sign(std::uint64_t sector)
    {
        At(sector)[510] = 0x55;
        At(sector)[511] = 0xAA;
    }
    void PutText(std::uint64_t sector, std::size_t offset, const char* text)
    {
        // Copies the characters without a terminator, so text written over other text leaves the
        // old bytes after it in place.
        std::memcpy(At(sector) + offset, text, std::strlen(text));
    }
    // A boot sector as mkfs.fat writes it: the type text, and the total in the 16-bit field when it fits.
    void Fat32BootSector(std::uint64_t sector, std::uint32_t total)
    {
        PutText(sector, 82, "FAT32   ");
        // Only the 32-bit total field is written; every other field of the boot sector stays zero.
        PutU32(At(sector) + 32, total);
        Sign(sector);
    }
    void Fat16BootSector(std::uint64_t sector, std::uint32_t total)
    {
        PutText(sector, 54, "FAT16   ");
        // A total of 4000 goes into the 16-bit field at byte 19 and 70000 into the 32-bit field at
        // byte 32; the search test expects both totals back.
        if (total <= 0xFFFF)
            PutU16(At(sector) + 19, static_cast<std::uint16_t>(total));
        else
            PutU32(At(sector) + 32, total);
        Sign(sector);
    }
    void NtfsBootSector(std::uint64_t sector, std::uint32_t total)
    {
        PutText(sector, 3, "NTFS    ");
        // Only the low 32 bits of the total are written; the bytes after it stay zero.
        PutU32(At(sector) + 40, total);
        Sign(sector);
    }

    // A fixed VHD: the sectors, then the footer with the disk's size.
    void WriteVhd(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The map is ordered, so the sectors are written in ascending order; the stretches between
        // them are never written and read back as zeros.
        for (const auto& [sector, bytes] : written) {
            out.seekp(static_cast<std::streamoff>(sector * 512));
            out.write(reinterpret_cast<const char*>(bytes.data()), 512);
        }
        std::uint8_t footer[512] = {};
        std::memcpy(footer, "conectix", 8);
        PutBigEndian(footer + 48, sectors * 512, 8); // current size
        PutBigEndian(footer + 60, 2, 4);             // fixed disk
        // The footer goes right after the disk's last sector whether or not that sector was
        // written, so the file is always sectors * 512 + 512 bytes long.
        out.seekp(static_cast<std::streamoff>(sectors * 512));
        out.write(reinterpret_cast<const char*>(footer), 512);
        ASSERT_TRUE(out.good()) << path;
    }

private:
    // Used only for the footer's size and its position; the readers learn the disk's length from
    // it.
    std::uint64_t sectors;
    // Sparse store keyed by sector number; sectors absent from it are zeros in the image.
    std::map<std::uint64_t, std::array<std::uint8_t, 512>> written;
};

// Zero-initialised when defaulted, which Attach registers as an image without geometry.
struct Geometry
{
    std::uint32_t cylinders;
    std::uint32_t heads;
    std::uint32_t sectorsPerTrack;
};

class PartitionSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the engine's globals left by an earlier test, so the table, the stop flag and the
        // selections start empty.
        ResetEngineState();
        recorder.Attach();
        // Removes the VHDX progress bar's pause so those tests don't wait;
        // VhdxBarTakesATenthOfASecondAStepInTheProgram restores the program's value itself.
        vhdxProgressPauseMs = 0;
        // One file per test name, so tests never rewrite or remove an image that another test has
        // open.
        path = test_support::JoinPath(
            testing::TempDir(), std::string("partition_search_") +
                                    testing::UnitTest::GetInstance()->current_test_info()->name() + ".vhd");
    }
    void TearDown() override
    {
        ResetEngineState();
        // The image source is released before its file is removed.
        source.reset();
        std::remove(path.c_str());
    }

    // Selects the disk as the opened image, with the device geometry that the drive step registered.
    void Attach(const CraftedDisk& disk, Geometry geometry = {})
    {
        // Releases the previous image before its file is rewritten, since a test may attach a
        // second disk to the same path.
        source.reset();
        disk.WriteVhd(path);
        source = std::make_unique<CImageSource>();
        source->Create(CImageSource::kKindVhd);
        ASSERT_TRUE(source->Open(std::filesystem::path(path).u16string())) << path;
        // Sets the same selections the program sets for an opened VHD, so the parsing and search
        // code reads through the image source.
        ScanSelection.imageKind = kImageVhd;
        SourceState.sourceKind = kSourceImage;
        SourceState.imageSource = source.get();
        // Zero fields stand for a disk without geometry.
        DeviceGeometry[0] = {geometry.cylinders, geometry.heads, geometry.sectorsPerTrack};
    }

    std::vector<std::string> Items() const { return recorder.ArgumentsOf("driveStep.AddGroupItem"); }

    std::vector<std::uint32_t> ProgressSteps() const
    {
        std::vector<std::uint32_t> steps;
        // Each recorded argument is a bare number, parsed back to compare whole sequences of bar
        // positions.
        for (const std::string& argument : recorder.ArgumentsOf("driveStep.SetProgressPos"))
            steps.push_back(static_cast<std::uint32_t>(std::stoul(argument)));
        return steps;
    }

    UiRecorder recorder;
    std::string path;
    std::unique_ptr<CImageSource> source;
};

// ---- ParseMbrPartitions ------------------------------------------------------------------------------

TEST_F(PartitionSearchTest, FourPrimaryFat32PartitionsAreListedFromZero)
{
    CraftedDisk disk(5000);
    for (int i = 0; i < 4; ++i) {
        // Entries at 100, 1100, 2100 and 3100, each 900 sectors, each with a matching FAT32 boot
        // sector.
        disk.SetEntry(0, i, kFat32Type, 100 + 1000 * i, 900);
        disk.Fat32BootSector(100 + 1000 * i, 900);
    }
    Attach(disk, {1, 255, 63});
    ParseMbrPartitions(0);
    EXPECT_EQ(TableRows(),
              (std::vector<Row>{{100, 900, 200}, {1100, 900, 200}, {2100, 900, 200}, {3100, 900, 200}}));

    // The dialog answers "use the existing partitions": the table is kept and the disk is not
    // searched, so no status text appears and the four rows stay four.
    recorder.partitionTypeConfirmed = true;
    recorder.partitionTypeUseExisting = true;
    SearchPartitions();
    EXPECT_EQ(recorder.ArgumentsOf("driveStep.RunPartitionTypeDlg").size(), 1u);
    EXPECT_EQ(Items(),
              (std::vector<std::string>{ItemArguments("Partition 0"), ItemArguments("Partition 1"),
                                        ItemArguments("Partition 2"), ItemArguments("Partition 3")}));
    // Each listed partition gets its own item and root expansion.
    EXPECT_EQ(recorder.ArgumentsOf("driveStep.ExpandRoot").size(), 4u);
    EXPECT_TRUE(recorder.ArgumentsOf("driveStep.SetStatusText").empty());
    EXPECT_EQ(partitionCount, 4u);
}

TEST_F(PartitionSearchTest, BootSectorMarksDecideBeforeTheTypeByte)
{
    struct Case
    {
        const char* name;
        // A logical case puts the entry in an extended record at 200, so its partition starts at
        // 210.
        bool logical; // listed in an extended boot record
        std::uint8_t type;
        std::size_t markOffset;
        const char* mark;       // null: the boot sector is empty
        std::uint16_t expected; // 0: no row
    };
    const Case cases[] = {
        {"FAT32 mark on a Linux entry", false, kLinuxType, 82, "FAT32", 200},
        {"FAT16 mark on a FAT32 entry", false, kFat32Type, 54, "FAT16", 100},
        {"NTFS mark on a FAT16 entry", true, kFat16Type, 3, "NTFS", 300},
        {"EFI PART in the master record", false, kLinuxType, 0, "EFI PART", 500},
        {"EFI PART in an extended record", true, kLinuxType, 0, "EFI PART", 200},
        {"type 0x01", false, 0x01, 0, nullptr, 100},
        {"type 0x04", true, 0x04, 0, nullptr, 100},
        {"type 0x06", false, 0x06, 0, nullptr, 100},
        {"type 0x0E", true, 0x0E, 0, nullptr, 100},
        {"type 0x0B", false, 0x0B, 0, nullptr, 200},
        {"type 0x0C without a mark", false, 0x0C, 0, nullptr, 200},
        {"type 0x07", true, 0x07, 0, nullptr, 300},
        {"protective GPT entry in the master record", false, 0xEE, 0, nullptr, 500},
        {"type 0xEE in an extended record", true, 0xEE, 0, nullptr, 200},
        {"Linux in the master record", false, kLinuxType, 0, nullptr, 0},
        {"Linux swap in an extended record", true, 0x82, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CraftedDisk disk(1000);
        // Primary entries start at 100; logical ones are relative to their record, so 200 + 10
        // gives 210.
        std::uint32_t start = 100;
        if (c.logical) {
            disk.SetEntry(0, 0, kExtended, 200, 500);
            disk.SetEntry(200, 0, c.type, 10, 50);
            start = 210;
        } else {
            disk.SetEntry(0, 0, c.type, start, 50);
        }
        // The mark is written without a boot signature; only the text is tested.
        if (c.mark)
            disk.PutText(start, c.markOffset, c.mark);
        Attach(disk);
        ParseMbrPartitions(0);
        if (c.expected == 0)
            EXPECT_EQ(TableRows(), std::vector<Row>{});
        else
            EXPECT_EQ(TableRows(), (std::vector<Row>{{start, 50, c.expected}}));
    }
}

TEST_F(PartitionSearchTest, MarksAreTestedInOrder)
{
    CraftedDisk disk(1000);
    disk.SetEntry(0, 0, kNtfsType, 100, 50);
    // Sector 100 holds all three marks and is listed as FAT32; sector 200 lacks the FAT32 mark and
    // is listed as FAT16; so the FAT32 mark is tested first, FAT16 second and NTFS last.
    disk.PutText(100, 3, "NTFS");
    disk.PutText(100, 54, "FAT16");
    disk.PutText(100, 82, "FAT32");
    disk.SetEntry(0, 1, kNtfsType, 200, 50);
    disk.PutText(200, 3, "NTFS");
    disk.PutText(200, 54, "FAT16");
    Attach(disk);
    ParseMbrPartitions(0);
    EXPECT_EQ(TableRows(), (std::vector<Row>{{100, 50, 200}, {200, 50, 100}}));
}

TEST_F(PartitionSearchTest, LogicalPartitionsStartFromTheirRecordAndLinksFromTheChainStart)
{
    CraftedDisk disk(30000);
    // The primary FAT16 at 63 is listed first with code 100.
    disk.SetEntry(0, 0, kFat16Type, 63, 900);
    disk.SetEntry(0, 1, kExtended, 1000, 28000);
    // Logical partition at 1000 + 63 = 1063, relative to its own record.
    disk.SetEntry(1000, 0, kFat32Type, 63, 500);
    // The link's 20000 is relative to the chain start at 1000, so the next record is read at
    // 21000, not at 20000 or 40000.
    disk.SetEntry(1000, 1, kExtendedLba, 20000, 8000);
    // A record's third and fourth entries are not part of it.
    disk.SetEntry(1000, 2, kFat16Type, 5000, 100);
    disk.SetEntry(1000, 3, kExtended, 3000, 100);
    disk.SetEntry(21000, 0, kNtfsType, 63, 600);
    // This link is in the third entry, so the chain ends at 21000 and sector 6000 is never read as
    // a record.
    disk.SetEntry(21000, 2, kExtended, 5000, 100);
    Attach(disk);
    ParseMbrPartitions(0);
    EXPECT_EQ(TableRows(), (std::vector<Row>{{63, 900, 100}, {1063, 500, 200}, {21063, 600, 300}}));
}

TEST_F(PartitionSearchTest, TableWithoutTheBootSignatureGivesNoRows)
{
    for (const std::uint8_t second : {std::uint8_t{0x00}, std::uint8_t{0x55}}) {
        SCOPED_TRACE(second);
        CraftedDisk disk(1000);
        disk.SetEntry(0, 0, kFat32Type, 100, 50);
        // Only the second signature byte is changed, so a half-correct signature is tested as well
        // as a cleared one.
        disk.At(0)[511] = second;
        Attach(disk);
        ParseMbrPartitions(0);
        EXPECT_EQ(partitionCount, 0u);
    }
}

TEST_F(PartitionSearchTest, EveryCallStartsTheTableAfresh)
{
    CraftedDisk disk(1000);
    disk.SetEntry(0, 0, kFat32Type, 100, 50);
    Attach(disk);
    ParseMbrPartitions(0);
    ASSERT_EQ(partitionCount, 1u);
    // A nonzero searchDisk from an earlier search must be cleared by the next parse.
    searchDisk = 1;
    // Sector 5 is empty, so any row left afterwards could only come from the earlier call.
    ParseMbrPartitions(5);
    EXPECT_EQ(partitionCount, 0u);
    EXPECT_EQ(searchDisk, 0u);
}

TEST_F(PartitionSearchTest, DriveStepTriesSectorsZeroThenSixtyOneThenSixtyTwo)
{
    struct Case
    {
        const char* name;
        std::uint64_t tableSector;
    };
    for (const Case& c : {Case{"at 0", 0}, Case{"at 61", 61}, Case{"at 62", 62}}) {
        SCOPED_TRACE(c.name);
        CraftedDisk disk(1000);
        disk.SetEntry(c.tableSector, 0, kFat32Type, 500, 50);
        // The later sector would give another row; the first that gives rows is taken.
        disk.SetEntry(62, 1, kNtfsType, 700, 50);
        Attach(disk);
        ParsePartitionTable();
        // For tables at 0 or 61 the search stops there, so the NTFS row at 700 stays unread.
        const std::uint32_t expected = c.tableSector == 62 ? 2 : 1;
        EXPECT_EQ(partitionCount, expected);
        EXPECT_EQ(partitionTable[0].startSector, 500u);
    }
}

// Chains that a crafted or damaged disk may hold: each must end, read no record twice, and give at most
// 25 rows.
TEST_F(PartitionSearchTest, CraftedExtendedChainsEndWithAtMost25Rows)
{
    struct Case
    {
        const char* name;
        std::function<void(CraftedDisk&)> build;
        std::vector<std::uint32_t> expectedStarts;
    };
    // Record i sits at 1000 + 1000 i with a logical partition at its sector 63; the link 1000 (i +
    // 1) plus the chain start 1000 gives the next record, and the last record has no link.
    auto logicalChain = [](CraftedDisk& disk, int records) {
        disk.SetEntry(0, 0, kExtended, 1000, 900000);
        for (int i = 0; i < records; ++i) {
            const std::uint32_t record = 1000 + 1000 * i;
            disk.SetEntry(record, 0, kFat32Type, 63, 500);
            if (i + 1 < records)
                disk.SetEntry(record, 1, kExtended, 1000 * (i + 1), 1000);
        }
    };
    // Expected starts one record apart, e.g. starts(1063, 3) gives 1063, 2063, 3063.
    auto starts = [](std::uint32_t first, int count) {
        std::vector<std::uint32_t> list;
        for (int i = 0; i < count; ++i)
            list.push_back(first + 1000 * i);
        return list;
    };
    const Case cases[] = {
        {"a record that links to itself",
         [](CraftedDisk& disk) {
             disk.SetEntry(0, 0, kExtended, 1000, 5000);
             disk.SetEntry(1000, 0, kFat32Type, 63, 500);
             // The link 0 plus the chain start 1000 is the record itself, which must not be read
             // again.
             disk.SetEntry(1000, 1, kExtended, 0, 5000);
         },
         {1063}},
        {"two records that link to each other",
         [](CraftedDisk& disk) {
             disk.SetEntry(0, 0, kExtended, 1000, 5000);
             disk.SetEntry(1000, 0, kFat32Type, 63, 500);
             disk.SetEntry(1000, 1, kExtended, 2000, 1000);
             disk.SetEntry(3000, 0, kNtfsType, 63, 500);
             // 3000 links back to 1000, already read, so the loop gives each logical partition
             // once.
             disk.SetEntry(3000, 1, kExtended, 0, 5000);
         },
         {1063, 3063}},
        {"the link listed before the logical partition, looping",
         [](CraftedDisk& disk) {
             disk.SetEntry(0, 0, kExtended, 1000, 5000);
             // The link in the first entry does not hide the logical partition in the second; both
             // records still give their rows.
             disk.SetEntry(1000, 0, kExtended, 2000, 1000);
             disk.SetEntry(1000, 1, kFat32Type, 63, 500);
             disk.SetEntry(3000, 0, kExtended, 0, 1000);
             disk.SetEntry(3000, 1, kFat16Type, 63, 500);
         },
         {1063, 3063}},
        {"an extended entry that points at the master boot record",
         [](CraftedDisk& disk) {
             disk.SetEntry(0, 0, kFat32Type, 100, 50);
             // The master record read again as an extended record must add nothing: only the
             // primary at 100 is listed.
             disk.SetEntry(0, 1, kExtended, 0, 5000);
         },
         {100}},
        {"a link past the disk's end",
         [](CraftedDisk& disk) {
             disk.SetEntry(0, 0, kExtended, 1000, 5000);
             disk.SetEntry(1000, 0, kFat32Type, 63, 500);
             // 1000 + 4000000000 is far past the 100000-sector disk, so the chain ends after the
             // first record.
             disk.SetEntry(1000, 1, kExtended, 4000000000u, 1000);
         },
         {1063}},
        {"a logical partition whose start does not fit 32 bits",
         [](CraftedDisk& disk) {
             disk.SetEntry(0, 0, kExtended, 1000, 5000);
             // 1000 + 0xFFFFFFF0 exceeds 32 bits: that row is dropped, but the link still leads to
             // 2000 and its partition at 2063.
             disk.SetEntry(1000, 0, kFat32Type, 0xFFFFFFF0u, 500);
             disk.SetEntry(1000, 1, kExtended, 1000, 1000);
             disk.SetEntry(2000, 0, kNtfsType, 63, 500);
         },
         {2063}},
        {"30 logical partitions", [&](CraftedDisk& disk) { logicalChain(disk, 30); }, starts(1063, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CraftedDisk disk(100000);
        c.build(disk);
        Attach(disk);
        ParseMbrPartitions(0);
        EXPECT_EQ(TableStarts(), c.expectedStarts);
    }
}

TEST_F(PartitionSearchTest, PrimariesComeBeforeLogicalsAndTheTableHolds25)
{
    CraftedDisk disk(100000);
    disk.SetEntry(0, 0, kFat16Type, 10, 5);
    // The extended entry comes second, yet all primaries are listed before the first logical
    // partition.
    disk.SetEntry(0, 1, kExtended, 1000, 90000);
    disk.SetEntry(0, 2, kFat16Type, 20, 5);
    disk.SetEntry(0, 3, kFat16Type, 30, 5);
    for (int i = 0; i < 30; ++i) {
        const std::uint32_t record = 1000 + 1000 * i;
        disk.SetEntry(record, 0, kFat32Type, 63, 500);
        disk.SetEntry(record, 1, kExtended, 1000 * (i + 1), 1000);
    }
    Attach(disk);
    ParseMbrPartitions(0);
    std::vector<std::uint32_t> expected = {10, 20, 30};
    // The three primaries plus 22 logical partitions fill the 25 rows.
    for (int i = 0; i < 22; ++i)
        expected.push_back(1063 + 1000 * i);
    EXPECT_EQ(TableStarts(), expected);
}

// ---- SearchPartitions ----------------------------------------------------------------------------------

constexpr std::uint64_t kCylinder = 255 * 63;

TEST_F(PartitionSearchTest, EmptyTableIsSearchedInNormalisedCylinders)
{
    // 1000 cylinders of 16 heads and 16 sectors are searched as 15 cylinders of 255 x 63.
    CraftedDisk disk(260000);
    // A signed master record with no entries: parsing gives no rows, so the search runs without
    // the dialog.
    disk.Sign(0);
    // The search tries each cylinder's first sector and the sector after its first track; cylinder
    // 1 + 63 and cylinder 2 + 0 are both found.
    disk.Fat32BootSector(kCylinder + 63, 5000);
    disk.NtfsBootSector(2 * kCylinder, 7999);
    disk.Fat16BootSector(3 * kCylinder + 63, 4000);
    disk.Fat16BootSector(4 * kCylinder + 63, 70000);
    // Sector 1 of a cylinder is neither candidate, so this boot sector is never read.
    disk.Fat32BootSector(5 * kCylinder + 1, 100); // not where a cylinder or its second track starts
    disk.Fat32BootSector(14 * kCylinder + 63, 100);
    // 1000 x 16 x 16 = 256000 sectors, 256000 / 16065 = 15.9, so only cylinders 0 to 14 are
    // searched.
    disk.Fat32BootSector(15 * kCylinder + 63, 100); // past the 15 cylinders
    Attach(disk, {1000, 16, 16});
    ParsePartitionTable();
    ASSERT_EQ(partitionCount, 0u);

    SearchPartitions();
    EXPECT_TRUE(recorder.ArgumentsOf("driveStep.RunPartitionTypeDlg").empty());
    // After a search searchDisk is 1; EveryCallStartsTheTableAfresh shows parsing clears it again.
    EXPECT_EQ(searchDisk, 1u);
    EXPECT_EQ(TableRows(), (std::vector<Row>{{kCylinder + 63, 5000, 200},
                                             {2 * kCylinder, 7999, 300},
                                             {3 * kCylinder + 63, 4000, 100},
                                             {4 * kCylinder + 63, 70000, 100},
                                             {14 * kCylinder + 63, 100, 200}}));
    // A found FAT volume is numbered from 1, a found NTFS volume from 0.
    EXPECT_EQ(Items(), (std::vector<std::string>{ItemArguments("Partition 1"), ItemArguments("Partition 1"),
                                                 ItemArguments("Partition 3"), ItemArguments("Partition 4"),
                                                 ItemArguments("Partition 5")}));
    EXPECT_EQ(recorder.ArgumentsOf("driveStep.SetStatusText"),
              std::vector<std::string>{"\"Please wait, searching for Partition...\""});
    EXPECT_EQ(recorder.ArgumentsOf("driveStep.SetWaitText"), std::vector<std::string>{"\"Please wait...\""});
    const std::vector<std::uint32_t> progress = ProgressSteps();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0u);
    // The bar shows cylinder * 100 / 15, integer division: the last cylinder, 14, gives 93.
    EXPECT_EQ(progress.back(), 14u * 100 / 15);
}

TEST_F(PartitionSearchTest, PartitionTypeAnswerDecidesWhetherTheDiskIsSearched)
{
    struct Case
    {
        const char* name;
        bool confirmed;
        bool useExisting;
        std::vector<Row> expected;
        std::vector<std::string> items;
    };
    // Listed in the table and also found by the search at the same sector; it must appear only
    // once.
    const Row listed = {kCylinder + 63, 3000, 200};
    const Case cases[] = {
        {"Search partition",
         true,
         false,
         {listed, {2 * kCylinder + 63, 900, 300}},
         {ItemArguments("Partition 0"), ItemArguments("Partition 1")}},
        {"Use existing partition info", true, true, {listed}, {ItemArguments("Partition 0")}},
        {"Cancel", false, false, {listed}, {ItemArguments("Partition 0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        // Four cylinders of 255 x 63 give progress positions 0, 25, 50 and 75.
        CraftedDisk disk(4 * kCylinder);
        disk.SetEntry(0, 0, kFat32Type, kCylinder + 63, 3000);
        disk.Fat32BootSector(kCylinder + 63, 3000); // listed already: not added again
        disk.NtfsBootSector(2 * kCylinder + 63, 900);
        Attach(disk, {4, 255, 63});
        ParsePartitionTable();
        recorder.partitionTypeConfirmed = c.confirmed;
        recorder.partitionTypeUseExisting = c.useExisting;
        SearchPartitions();
        EXPECT_EQ(recorder.ArgumentsOf("driveStep.RunPartitionTypeDlg").size(), 1u);
        EXPECT_EQ(TableRows(), c.expected);
        EXPECT_EQ(Items(), c.items);
        // The search's status text appears only when the dialog asks for a search.
        EXPECT_EQ(recorder.ArgumentsOf("driveStep.SetStatusText").size(),
                  c.confirmed && !c.useExisting ? 1u : 0u);
        // The bar runs over the cylinders whether or not they are read.
        EXPECT_EQ(ProgressSteps(), (std::vector<std::uint32_t>{0, 25, 50, 75}));
    }
}

TEST_F(PartitionSearchTest, SearchEndsWhenTheTableIsFull)
{
    CraftedDisk disk(41 * kCylinder);
    disk.Sign(0);
    // Thirty FAT32 volumes, one per cylinder at its second track, more than the table holds.
    for (std::uint64_t cylinder = 0; cylinder < 30; ++cylinder)
        disk.Fat32BootSector(cylinder * kCylinder + 63, 1000);
    Attach(disk, {40, 255, 63});
    ParsePartitionTable();
    SearchPartitions();
    ASSERT_EQ(partitionCount, kMaxPartitions);
    // The 25th row comes from cylinder 24, and the bar's last position is 24 * 100 / 40 = 60: the
    // search stops at the cylinder that fills the table.
    EXPECT_EQ(partitionTable[24].startSector, 24 * kCylinder + 63);
    EXPECT_EQ(Items().size(), 25u);
    EXPECT_EQ(ProgressSteps().back(), 24u * 100 / 40);
}

TEST_F(PartitionSearchTest, GptHeaderAtACylinderIsReportedAndNotListed)
{
    CraftedDisk disk(3 * kCylinder);
    disk.Sign(0);
    disk.PutText(kCylinder + 63, 0, "EFI PART");
    // A signed sector whose first bytes are the GPT header text.
    disk.Sign(kCylinder + 63);
    Attach(disk, {3, 255, 63});
    ParsePartitionTable();
    SearchPartitions();
    EXPECT_EQ(recorder.ArgumentsOf("messages.PlainMessageBox"), std::vector<std::string>{"\"EFI PART\""});
    EXPECT_EQ(partitionCount, 0u);
}

TEST_F(PartitionSearchTest, StopFlagEndsTheSearch)
{
    CraftedDisk disk(3 * kCylinder);
    disk.Sign(0);
    // Without the stop flag this sector would be found at cylinder 0's second track.
    disk.Fat32BootSector(63, 1000);
    Attach(disk, {3, 255, 63});
    ParsePartitionTable();
    ScanThreadControl.done = 1;
    SearchPartitions();
    EXPECT_EQ(partitionCount, 0u);
    EXPECT_TRUE(ProgressSteps().empty());
}

TEST_F(PartitionSearchTest, VhdxShowsAFullBarAndSearchesNothing)
{
    CraftedDisk disk(3 * kCylinder);
    disk.Sign(0);
    disk.Fat32BootSector(63, 1000);
    // No geometry: the VHDX path does not depend on it.
    Attach(disk); // an image without geometry
    ScanSelection.imageKind = kImageVhdx;
    ParsePartitionTable();
    SearchPartitions();
    std::vector<std::uint32_t> bar;
    for (std::uint32_t percent = 0; percent <= 100; ++percent)
        bar.push_back(percent);
    EXPECT_EQ(ProgressSteps(), bar);
    EXPECT_EQ(partitionCount, 0u);

    // A stop request ends the timed bar at once.
    ScanThreadControl.done = 1;
    vhdxProgressPauseMs = 1000;
    SearchPartitions();
    EXPECT_EQ(ProgressSteps(), bar);
}

// The pause the program starts with, before any test sets its own.
const std::uint32_t programVhdxPauseMs = vhdxProgressPauseMs;

// In the program the bar takes a tenth of a second a step: stopped at its tenth step, it has shown the
// user at least a second of its steps.
TEST_F(PartitionSearchTest, VhdxBarTakesATenthOfASecondAStepInTheProgram)
{
    CraftedDisk disk(3 * kCylinder);
    disk.Sign(0);
    Attach(disk);
    ScanSelection.imageKind = kImageVhdx;
    ParsePartitionTable();
    vhdxProgressPauseMs = programVhdxPauseMs;
    // Stops the bar once it logs position 10, so positions 0 to 10 are recorded: 11 steps with 10
    // pauses between them.
    recorder.onLog = [](const std::string& line) {
        if (line == "driveStep.SetProgressPos(10)")
            ScanThreadControl.done = 1;
    };
    const auto started = std::chrono::steady_clock::now();
    SearchPartitions();
    const auto took = std::chrono::steady_clock::now() - started;
    // Cleared so the callback cannot act on anything the recorder logs later.
    recorder.onLog = nullptr;
    EXPECT_EQ(ProgressSteps().size(), 11u);
    EXPECT_GE(took, std::chrono::milliseconds(1000));
}

TEST_F(PartitionSearchTest, AbsurdGeometryEndsAtTheDisksEnd)
{
    struct Case
    {
        const char* name;
        Geometry geometry;
        std::uint32_t expectedRows;
    };
    const Case cases[] = {
        {"huge cylinders and heads", {UINT32_MAX, UINT32_MAX, 63}, 1},
        {"huge cylinders, normalised", {UINT32_MAX, 255, 17}, 1},
        {"no heads", {UINT32_MAX, 0, 63}, 0},
        {"no sectors per track", {5, 255, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        CraftedDisk disk(20000);
        disk.Sign(0);
        disk.Fat32BootSector(63, 1000);
        Attach(disk, c.geometry);
        ParsePartitionTable();
        SearchPartitions();
        EXPECT_EQ(partitionCount, c.expectedRows);
        // However absurd the geometry, the bar moves at most once per percent.
        EXPECT_LE(ProgressSteps().size(), 100u);
    }
}

// ---- Rows and scans never reach past the disk's end ------------------------------------------------

// Entries and boot sectors that claim 2^32 - 1 sectors, a logical one among them, and an entry past the
// end: every row keeps only what the disk holds.
TEST_F(PartitionSearchTest, RowsAreCutToTheDisksEnd)
{
    CraftedDisk disk(20000);
    // 2048 + 0xFFFFFFFF runs past 20000 sectors, so the row keeps 20000 - 2048 = 17952.
    disk.SetEntry(0, 0, kFat32Type, 2048, 0xFFFFFFFF);
    // Starts past the disk's end: kept as a row of 0 sectors.
    disk.SetEntry(0, 1, kFat16Type, 30000, 5000);
    disk.SetEntry(0, 2, kExtended, 10000, 0xFFFFFFFF);
    disk.SetEntry(10000, 0, kFat32Type, 63, 0xFFFFFFFF);
    // The boot sector's total is cut as well: 20000 - 10063 = 9937.
    disk.Fat32BootSector(10063, 0xFFFFFFFF);
    Attach(disk, {1, 255, 63});
    ParseMbrPartitions(0);
    EXPECT_EQ(TableRows(), (std::vector<Row>{{2048, 17952, 200}, {30000, 0, 100}, {10063, 9937, 200}}));

    // The search finds a boot sector whose total is the largest a FAT32 boot sector can give.
    CraftedDisk searched(3 * kCylinder);
    searched.Sign(0);
    // On 3 x 16065 = 48195 sectors, a volume from 16128 keeps 48195 - 16128 = 32067, which is 2 *
    // kCylinder - 63.
    searched.Fat32BootSector(kCylinder + 63, 0xFFFFFFFF);
    Attach(searched, {3, 255, 63});
    // Parsed again so the table from the first disk is replaced by the empty one of this disk.
    ParseMbrPartitions(0);
    SearchPartitions();
    EXPECT_EQ(TableRows(), (std::vector<Row>{{kCylinder + 63, 2 * kCylinder - 63, 200}}));
}

// The range a scan is given is cut to the disk's end whatever its caller passed; a range that starts past
// the end is not read at all, and the user hears that no partition parameters were found.
TEST_F(PartitionSearchTest, ScansReadNoSectorPastTheDisksEnd)
{
    CraftedDisk disk(20000);
    Attach(disk, {1, 255, 63});
    const std::string missing = "\"Corvane VMDK Recovery was unable to find correct partition parameters.\", "
                                "\"Corvane VMDK Recovery\", 16";
    // Sets the selected row as the scans read it; clears the missing-parameters flag so each run
    // reports its own result.
    auto select = [](std::uint32_t start, std::uint32_t count, std::uint32_t end) {
        ScanSelection.scanKind = kScanQuick;
        VolumeParams.scanFsCode = kFsFat32;
        VolumeParams.rangeStart = start;
        VolumeParams.rangeCount = count;
        VolumeParams.rangeEnd = end;
        PartitionParamsMissing = 0;
    };
    struct Scan
    {
        const char* name;
        std::function<void()> run;
    };
    // Each entry prepares its scan and then runs the scan's body directly on the test's thread.
    const Scan scans[] = {
        {"Quick Scan",
         [] {
             ArmScanWorker();
             QuickScanPartition();
         }},
        {"Extensive Scan",
         [] {
             PrepareExtensiveScan();
             ExtensiveScanThread();
         }},
        {"File Trace",
         [] {
             AddFileSignatureRec(u".jpg", u"JPEG Image", 3, "ffd8ff", 1);
             ArmScanWorker();
             FileTraceScanThread();
         }},
    };
    ScanDetailsShown = 1;
    for (const Scan& scan : scans) {
        SCOPED_TRACE(scan.name);
        // A table entry of 2^32 - 1 sectors from 2048: read up to the disk's last sector, no further.
        recorder.Clear();
        select(2048, 0xFFFFFFFF, 0xFFFFFFFF);
        scan.run();
        // Count and end are rewritten in place: 20000 - 2048 = 17952 sectors, the last being
        // sector 19999.
        EXPECT_EQ(VolumeParams.rangeCount, 20000u - 2048);
        EXPECT_EQ(VolumeParams.rangeEnd, 19999u);
        for (const std::string& text : recorder.ArgumentsOf("scanPanel.SetStatusText")) {
            // rfind at position 0 tests whether the text starts with the prefix; every sector
            // status must count against the cut total.
            if (text.rfind("\"Reading Sector ", 0) == 0) {
                EXPECT_NE(text.find(" Of 17952\""), std::string::npos) << text;
            }
        }

        // A row that starts past the end: no scan, the message.
        recorder.Clear();
        select(30000, 5000, 34999);
        scan.run();
        // A range wholly past the end sets the flag and shows the message instead of reading
        // anything.
        EXPECT_EQ(PartitionParamsMissing.load(), 1u);
        EXPECT_EQ(recorder.ArgumentsOf("messages.HtmlMessageBox"), std::vector<std::string>{missing});
        EXPECT_TRUE(recorder.ArgumentsOf("scanPanel.SetProgressPos").empty());
        EXPECT_TRUE(recorder.ArgumentsOf("partitionTree.InsertItemWithIcon").empty());
        // The signature is added on every pass, so the lists are emptied before the next scan.
        FreeFileSignatureList();
        FreeTraceFoundList();
    }
    ScanDetailsShown = 0;
}

// A Stop answered between the worker's start and its first step holds: neither scan reads the range.
TEST_F(PartitionSearchTest, AStopAskedBeforeTheWorkerStartsHolds)
{
    CraftedDisk disk(20000);
    // A real FAT32 boot sector at the range's start, so only the stop keeps the scan from reading.
    disk.Fat32BootSector(2048, 17952);
    Attach(disk, {1, 255, 63});
    struct Scan
    {
        const char* name;
        std::function<int()> run;
    };
    const Scan scans[] = {
        {"Quick Scan", [] { return QuickScanPartition(); }},
        {"File Trace",
         [] {
             AddFileSignatureRec(u".jpg", u"JPEG Image", 3, "ffd8ff", 1);
             return static_cast<int>(FileTraceScanThread());
         }},
    };
    ScanDetailsShown = 1;
    for (const Scan& scan : scans) {
        SCOPED_TRACE(scan.name);
        recorder.Clear();
        ScanSelection.scanKind = kScanQuick;
        VolumeParams.scanFsCode = kFsFat32;
        VolumeParams.rangeStart = 2048;
        VolumeParams.rangeCount = 17952;
        VolumeParams.rangeEnd = 19999;
        // The worker is armed first and the stop set after it, as if Stop were pressed between the
        // two.
        ArmScanWorker();
        ScanThreadControl.done = 1;

        EXPECT_EQ(scan.run(), 0);

        // The scan leaves the stop request set rather than clearing it.
        EXPECT_EQ(ScanThreadControl.done.load(), 1u);
        EXPECT_TRUE(recorder.ArgumentsOf("scanPanel.SetProgressPos").empty());
        EXPECT_TRUE(recorder.ArgumentsOf("recoveryTree.InsertFolderItem").empty());
        // A stopped scan shows no message, unlike a range that gives no parameters.
        EXPECT_TRUE(recorder.ArgumentsOf("messages.HtmlMessageBox").empty());
        FreeFileSignatureList();
    }
    ScanDetailsShown = 0;
}

// Only the MFT's mirror is where the boot sector says (the MFT's first sector holds no file record): the
// Quick Scan tells the user that it found no parameters instead of listing an empty volume.
TEST_F(PartitionSearchTest, AnNtfsMirrorAloneGivesNoParameters)
{
    CraftedDisk disk(4096);
    disk.NtfsBootSector(100, 3000);
    disk.At(100)[13] = 1;           // sectors per cluster
    // With one sector per cluster the MFT is at 100 + 500 = 600, a sector left as zeros.
    PutU32(disk.At(100) + 48, 500); // the MFT's cluster: zeros
    // The mirror is at 100 + 50 = 150, where a record mark is written.
    PutU32(disk.At(100) + 56, 50);  // the mirror's cluster
    disk.PutText(150, 0, "FILE0");
    Attach(disk, {1, 255, 63});
    ScanSelection.scanKind = kScanQuick;
    VolumeParams.scanFsCode = kFsNtfs;
    VolumeParams.rangeStart = 100;
    VolumeParams.rangeCount = 3000;
    VolumeParams.rangeEnd = 3099;
    ArmScanWorker();
    // The scan returns 0 and reports the missing parameters instead of listing a volume built from
    // the mirror.
    EXPECT_EQ(QuickScanPartition(), 0);
    EXPECT_EQ(PartitionParamsMissing.load(), 1u);
    EXPECT_EQ(recorder.ArgumentsOf("messages.HtmlMessageBox"),
              std::vector<std::string>{
                  "\"Corvane VMDK Recovery was unable to find correct partition parameters.\", "
                  "\"Corvane VMDK Recovery\", 16"});
    EXPECT_TRUE(recorder.ArgumentsOf("recoveryTree.InsertFolderItem").empty());
}

TEST(PartitionItemText, FormatsTheNumber)
{
    EXPECT_EQ(PartitionItemText(0), u"Partition 0");
    EXPECT_EQ(PartitionItemText(25), u"Partition 25");
    // The largest 32-bit number is printed in full.
    EXPECT_EQ(PartitionItemText(4294967295u), u"Partition 4294967295");
}

// ---- The real test disks ---------------------------------------------------------------------------------

// An image of the test disks opened with the reader its extension names and selected as the program
// selects it, its geometry registered as the drive step registers it.
class RealImage
{
public:
    bool Open(const std::string& file)
    {
        const std::u16string path = std::filesystem::path(file).u16string();
        // The reader is chosen by extension; any name that is neither .vmdk nor .vhd is opened as
        // a VHDX.
        if (file.ends_with(".vmdk")) {
            if (!extent.Open(path))
                return false;
            ScanSelection.imageKind = kImageVmdk;
            SourceState.vmdkExtent = &extent;
            // The extent's geometry fields are signed; negative values are registered as 0.
            DeviceGeometry[0] = {static_cast<std::uint32_t>(std::max(extent.cylinders, 0)),
                                 static_cast<std::uint32_t>(std::max(extent.heads, 0)),
                                 static_cast<std::uint32_t>(std::max(extent.sectors, 0))};
        } else {
            const bool vhd = file.ends_with(".vhd");
            source.Create(vhd ? CImageSource::kKindVhd : CImageSource::kKindVhdx);
            if (!source.Open(path))
                return false;
            ScanSelection.imageKind = vhd ? kImageVhd : kImageVhdx;
            SourceState.imageSource = &source;
            DeviceGeometry[0] = {source.GetCylinders(), source.GetHeads(), source.GetSectorsPerTrack()};
        }
        SourceState.sourceKind = kSourceImage;
        return true;
    }

private:
    // Both readers live as long as this object, because the engine's globals point at them while
    // the checks run.
    CVmdkSparseExtent extent;
    CImageSource source;
};

std::uint16_t CodeOf(const std::string& fs)
{
    // Maps the file system names in partitions.tsv to the table's codes; any other name gives 0.
    return fs == "fat16" ? 100 : fs == "fat32" ? 200 : fs == "ntfs" ? 300 : 0;
}

// The NTFS boot sector counts the volume without the backup boot sector in its last sector.
std::uint32_t NtfsVolumeSectors(const std::string& disk, const std::string& part)
{
    const std::string text = test_support::ReadWholeFile(
        test_support::JoinPath(test_support::TestDisksDir(), disk + ".p" + part + ".fsstat.txt"));
    const std::string key = "Total Sector Range: 0 - ";
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << disk << " p" << part;
    // "0 - 40958" gives 40959 sectors; a missing line records a failure and returns 0.
    return at == std::string::npos ? 0
                                   : static_cast<std::uint32_t>(std::stoul(text.substr(at + key.size())) + 1);
}

class RealDiskPartitions : public testing::Test
{
protected:
    void SetUp() override
    {
        // The real disks are built by a tool, so a missing set fails here instead of in every
        // test.
        ASSERT_TRUE(test_support::TestDisksAvailable()) << "run tools/make-test-disks first";
        disks = test_support::ReadTsv(test_support::JoinPath(test_support::TestDisksDir(), "disks.tsv"));
        volumes =
            test_support::ReadTsv(test_support::JoinPath(test_support::TestDisksDir(), "partitions.tsv"));
    }

    // Opens each image of the disk in turn and runs `check` with the image's file name.
    void ForEachImage(const test_support::TsvRow& disk, const std::function<void(const std::string&)>& check)
    {
        // A trailing space ends the last name too; the loop takes each name up to a space and
        // erases it with the space, skipping empties left by double spaces.
        std::string images = disk.at(4) + " ";
        for (std::size_t space; (space = images.find(' ')) != std::string::npos; images.erase(0, space + 1)) {
            const std::string image = images.substr(0, space);
            if (image.empty())
                continue;
            SCOPED_TRACE(image);
            // Each image starts from empty engine state and its own recorder, with the dialog
            // answered "search".
            ResetEngineState();
            vhdxProgressPauseMs = 0;
            UiRecorder recorder;
            recorder.Attach();
            recorder.partitionTypeConfirmed = true;
            recorder.partitionTypeUseExisting = false;
            RealImage opened;
            // A failure here returns from ForEachImage, so the images after it are not checked.
            ASSERT_TRUE(opened.Open(test_support::JoinPath(test_support::TestDisksDir(), image)));
            check(image);
            // Reset again while the image is still open, so the next image starts with no leftover
            // rows.
            ResetEngineState();
        }
    }

    std::vector<test_support::TsvRow> disks;
    std::vector<test_support::TsvRow> volumes;
};

TEST_F(RealDiskPartitions, TableRowsMatchTheMasterAndExtendedRecords)
{
    for (const test_support::TsvRow& disk : disks) {
        const std::string& name = disk.at(0);
        SCOPED_TRACE(name);
        std::vector<Row> expected;
        for (const test_support::TsvRow& volume : volumes) {
            if (volume.at(0) != name)
                continue;
            // Only rows from master and extended records are expected, in the file's order.
            if (volume.at(6) == "mbr" || volume.at(6) == "ebr")
                expected.push_back({static_cast<std::uint32_t>(std::stoul(volume.at(2))),
                                    static_cast<std::uint32_t>(std::stoul(volume.at(3))),
                                    CodeOf(volume.at(4))});
            // A GPT disk's protective entry covers the whole disk after the master boot record.
            if (volume.at(6) == "gpt" && expected.empty())
                expected.push_back({1, static_cast<std::uint32_t>(std::stoull(disk.at(2)) / 512 - 1), 500});
        }
        ForEachImage(disk, [&](const std::string&) {
            ParsePartitionTable();
            EXPECT_EQ(TableRows(), expected);
            // With an empty table the search would run without the dialog and could add rows; that
            // disk is checked in DiskWithoutTableIsFoundBySearch.
            if (expected.empty())
                return;
            // Searching adds nothing: no other volume starts at a cylinder boundary of these disks.
            SearchPartitions();
            EXPECT_EQ(TableRows(), expected);
        });
    }
}

TEST_F(RealDiskPartitions, DiskWithoutTableIsFoundBySearch)
{
    std::vector<Row> all;
    for (const test_support::TsvRow& volume : volumes) {
        if (volume.at(0) != "no-table")
            continue;
        // For NTFS the count comes from fsstat's sector range, not from partitions.tsv.
        const std::uint32_t sectors = volume.at(4) == "ntfs"
                                          ? NtfsVolumeSectors("no-table", volume.at(1))
                                          : static_cast<std::uint32_t>(std::stoul(volume.at(3)));
        all.push_back({static_cast<std::uint32_t>(std::stoul(volume.at(2))), sectors, CodeOf(volume.at(4))});
    }
    // The checks below expect exactly three volumes on that disk.
    ASSERT_EQ(all.size(), 3u);
    for (const test_support::TsvRow& disk : disks) {
        if (disk.at(0) != "no-table")
            continue;
        ForEachImage(disk, [&](const std::string& image) {
            ParsePartitionTable();
            // This disk has no table, so every row below comes from the search.
            ASSERT_EQ(partitionCount, 0u);
            SearchPartitions();
            if (image.ends_with(".vhd")) {
                // The footer's 17 sectors per track make the search use 255 x 63 cylinders, at which the
                // three volumes start.
                EXPECT_EQ(TableRows(), all);
            } else if (image.ends_with(".vmdk")) {
                // The descriptor says 16 heads of 63 sectors: only the volume at sector 63 starts at one
                // of those cylinders (or its second track).
                EXPECT_EQ(TableRows(), std::vector<Row>{all[0]});
            } else {
                // A VHDX has no geometry to search by.
                EXPECT_EQ(partitionCount, 0u);
            }
        });
    }
}

} // namespace
