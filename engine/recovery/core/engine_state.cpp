/*
 * Defines the storage and start-up values of the engine's process-wide globals, looks up the
 * drive-entry table, readies the scan worker's flags and puts every global back as at start-up.
 * Names and root paths are fixed-size char16_t slots that a full entry leaves without a
 * terminator, so each reader stops at kDriveEntryLength. ResetEngineState restores each value that
 * its global gets here.
 */
#include "engine/recovery/core/engine_state.h"

#include "engine/recovery/core/engine_ui.h"
#include "engine/recovery/core/list_free.h"
#include "engine/recovery/core/sector_source.h"

namespace {

// A tenth of a second a step: the whole bar takes ten seconds.
constexpr std::uint32_t kVhdxProgressPauseMs = 100;

} // namespace

RecordList<FatFileRec> fatFiles;
RecordList<FatFolderRec> fatFolders;
RecordList<FatDirCandidate> fatDirCandidates;
RecordList<ClusterNode> clusterChain;

RecordList<NtfsFileNode> ntfsFileNodes;
RecordList<NtfsFolderNode> ntfsFolderNodes;
RecordList<NtfsScanNode> ntfsScanNodes;
RecordList<NtfsEntryNode> ntfsEntryNodes;
RecordList<NtfsIndexNode> ntfsIndexNodes;
RecordList<DataRunNode> dataRuns;
std::uint32_t dataRunCount = 0;
MftRunTables mftRunTables;
AttributeListTable attributeListTable;

RecordList<FoundVolumeRec> foundVolumes;
U32Node* bootSectorList = nullptr;

RecordList<FileSignatureRec> fileSignatureList;
RecordList<TraceFoundRec> traceFoundList;

std::uint32_t folderCount = 0;
std::uint32_t fileCount = 0;
std::uint32_t entriesDone = 0;
std::uint64_t listedBytes = 0;
std::uint32_t foundFolderCount = 0;
std::uint32_t ntfsFileNodeCount = 0;
std::uint32_t ntfsIndexNodeCount = 0;
std::uint32_t bootSectorCount = 0;
std::uint16_t volumeCounter = 0;
std::uint32_t placedCandidates = 0;
std::atomic<std::uint32_t> bootVolumesDone{0};
std::atomic<std::uint32_t> inferenceDone{0};

PartitionEntry partitionTable[kMaxPartitions] = {};
std::uint32_t partitionCount = 0;
std::uint32_t searchDisk = 0;
// Started from the constant, so that ResetEngineState can give back the same pause.
std::uint32_t vhdxProgressPauseMs = kVhdxProgressPauseMs;

SourceStateBlock SourceState;
VolumeParamsBlock VolumeParams;
ScanSelectionBlock ScanSelection;
ScanThreadControlBlock ScanThreadControl;
RecoverySettingsBlock RecoverySettings;
FileFilterTableBlock FileFilterTable;
DriveEntryTableBlock DriveEntryTable;
DeviceGeometryEntry DeviceGeometry[kMaxDevices];
std::atomic<std::uint32_t> PartitionParamsMissing{0};
std::atomic<std::uint32_t> ScanDetailsShown{1};
std::uint32_t StepWaitFlags[2] = {0, 0};
SaveControlBlock SaveControl;
SaveOutcomeBlock SaveOutcome;
std::uint64_t PendingFileTime = 0;
std::uint32_t TraceItemSizeMiB = 1;
std::uint32_t TreeInsertedCount = 0;
std::uint32_t InheritDeletedState = 0;

int FindDriveEntryByRoot(const char16_t* rootPath)
{
    if (rootPath == nullptr || rootPath[0] == 0)
        return -1;
    // Only ASCII a to z are upper-cased, by subtracting 32, so "c:\" finds "C:\" while any other
    // letter must match exactly.
    const auto folded = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (int entry = 0; entry < kMaxDriveEntries; ++entry) {
        const char16_t* root = DriveEntryTable.rootPaths[entry];
        int at = 0;
        // Walks both paths until a mismatch, the entry's terminator or the entry's length. With
        // root "C:\" and rootPath "C:\x", at stops at 3 where root ends but rootPath does not, so
        // that entry is passed over.
        while (at < kDriveEntryLength && root[at] != 0 && folded(root[at]) == folded(rootPath[at]))
            ++at;
        // A root path that fills its entry has no terminator of its own.
        if ((at == kDriveEntryLength || root[at] == 0) && rootPath[at] == 0)
            return entry;
    }
    return -1;
}

namespace {

// Counts up to the terminator or the slot's 100 characters, so a full slot gives 100 characters
// and stops at the end of its own slot.
std::u16string BoundedText(const char16_t (&text)[kDriveEntryLength])
{
    std::size_t length = 0;
    while (length < kDriveEntryLength && text[length] != 0)
        ++length;
    return std::u16string(text, length);
}

} // namespace

std::u16string DriveEntryName(int entry)
{
    // Any index outside the table, such as the -1 of FindDriveEntryByRoot, gives an empty string.
    return entry >= 0 && entry < kMaxDriveEntries ? BoundedText(DriveEntryTable.entries[entry]) : u"";
}

std::u16string DriveEntryRoot(int entry)
{
    return entry >= 0 && entry < kMaxDriveEntries ? BoundedText(DriveEntryTable.rootPaths[entry]) : u"";
}

void ArmScanWorker()
{
    ScanThreadControl.done = 0;
    ScanThreadControl.running = 1;
}

void ResetEngineState()
{
    ForgetReadsPastImageEnd();
    FreeScanLists();
    FreePartitionLists();
    FreeFolderLists();
    FreeClusterChain();
    FreeTraceFoundList();
    FreeFileSignatureList();
    FreeDataRunList();
    // These tables have no free function here; assigning an empty value clears them.
    mftRunTables = {};
    attributeListTable = {};

    placedCandidates = 0;
    bootVolumesDone = 0;
    inferenceDone = 0;

    for (PartitionEntry& entry : partitionTable)
        entry = {};
    partitionCount = 0;
    searchDisk = 0;
    vhdxProgressPauseMs = kVhdxProgressPauseMs;

    // Closed before SourceState is cleared, since the clear sets both handles to kNoHandle and the
    // open handles would be lost.
    PlatformCloseHandle(SourceState.driveHandle);
    PlatformCloseHandle(SourceState.volumeHandle);
    SourceState = {};
    VolumeParams = {};
    ScanSelection = {};

    // The block holds atomics and a mutex, so it cannot be assigned whole; its fields are set one
    // by one and suspendLock is left as it is.
    ScanThreadControl.running = 0;
    ScanThreadControl.done = 0;
    ScanThreadControl.workerThread = 0;

    RecoverySettings = {};
    FileFilterTable = {};
    DriveEntryTable = {};
    for (DeviceGeometryEntry& geometry : DeviceGeometry)
        geometry = {};
    PartitionParamsMissing = 0;
    ScanDetailsShown = 1;
    StepWaitFlags[0] = 0;
    StepWaitFlags[1] = 0;

    // The block holds atomics, so it cannot be assigned whole either.
    SaveControl.stop = 0;
    SaveControl.skip = 0;
    SaveControl.pause = 0;
    SaveControl.paused = 0;
    SaveControl.fileCounter = 0;
    // SaveOutcome has no atomics, so it is cleared whole, along with its names and the folder that
    // its target facts were asked for.
    SaveOutcome = {};
    PendingFileTime = 0;
    TraceItemSizeMiB = 1;

    TreeInsertedCount = 0;
    InheritDeletedState = 0;

    engineUi = {};
}
