/*
 * Drives the results view through real scans of attached disk images and gives tests helpers to
 * inspect and poke it. The three scan drivers each go through AttachForScan, which sets the scan
 * kind and columns, shows a step view, frees the engine's lists and attaches the partition's disk
 * image. That image is held in a file-scope pointer until the next attach or ResetResultsView.
 * Each driver then sets the wizard state, runs the scan's worker function on the test thread and
 * hands over to the results view. The other helpers find rows and tree items, click boxes by hit
 * testing, capture screenshots, count pixels a repaint changes and read the properties dialog from
 * a timer; ResetResultsView puts the shared state back to the home view.
 */
#include "results_test_support.h"

#include "app_test_app.h"
#include "box_answerer.h"

#include <gtest/gtest.h>

#include "engine/recovery/core/engine_state.h"
#include "engine/recovery/core/found_volume_list.h"
#include "engine/recovery/core/list_free.h"
#include "engine/recovery/scans/extensive_scan.h"
#include "engine/recovery/scans/file_system_scan.h"
#include "engine/recovery/snapshot/snapshot_document.h"
#include "engine/recovery/trace/file_trace_scan.h"
#include "engine/recovery/trace/trace_records.h"
#include "engine_probe/probe_scan_rows.h"
#include "file_system_step_view.h"
#include "home_view.h"
#include "ntfs_test_volume.h"
#include "results_resource_ids.h"
#include "results_step_host.h"
#include "results_view.h"
#include "support/oracle_files.h"
#include "support/screenshot.h"
#include "support/test_paths.h"
#include "wizard_state.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using test_support::JoinPath;
using test_support::ReadTsv;
using test_support::TestDisksDir;

namespace {

// The disk image shared by all scan drivers; replaced on each attach and released by
// ResetResultsView.
std::unique_ptr<AttachedImage> g_image;

} // namespace

CThirdView_HDD* Results()
{
    // Null when the view registered as kViewResults is not a CThirdView_HDD.
    return dynamic_cast<CThirdView_HDD*>(theApp.GetView(kViewResults));
}

Partition FindPartition(const std::string& disk, const std::string& part)
{
    // Columns used: 0 disk, 1 partition, 2 start sector, 3 sector count, 4 file-system name, 7 the
    // file listing; rows with fewer than 8 columns are skipped.
    for (const auto& row : ReadTsv(JoinPath(TestDisksDir(), "partitions.tsv"))) {
        if (row.size() < 8 || row[0] != disk || row[1] != part)
            continue;
        // Any name other than fat16 or fat32 maps to kFsNtfs, so "fat12" would also become NTFS.
        const std::uint16_t code = row[4] == "fat16" ? kFsFat16 : row[4] == "fat32" ? kFsFat32 : kFsNtfs;
        return {row[0],
                row[1],
                static_cast<std::uint32_t>(std::stoul(row[2])),
                static_cast<std::uint32_t>(std::stoul(row[3])),
                code,
                row[7]};
    }
    // With no match the test is marked failed but goes on with a value-initialised Partition.
    ADD_FAILURE() << disk << " has no partition " << part;
    return {};
}

std::string Utf8(const CString& text)
{
    // The CString's UTF-16 units are read as char16_t with the length from GetLength, not up to a
    // terminator.
    return ProbeUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(static_cast<LPCWSTR>(text)),
                                         static_cast<std::size_t>(text.GetLength())));
}

// The partition step's Scan and the end of its worker: the step numbers Scan writes, the scan, then the
// hand-over to the results view.
namespace {

// The partition's disk attached for a scan of the kind, the results view's columns set for it and its tree
// emptied (as the wizard's Back empties it before another scan), with `step` shown; false when the image
// cannot be opened.
bool AttachForScan(const Partition& partition, std::uint32_t scanKind, int step)
{
    CThirdView_HDD* pResults = Results();
    ScanSelection.scanKind = scanKind;
    pResults->SetResultColumns(SnapshotResultColumns(scanKind));
    theApp.SwitchView(step);
    // The engine's scan lists are freed before the old image is released and the new one attached.
    FreeScanLists();
    // The image stays attached until the view is reset, as the program's readers stay open: previews
    // copy from it.
    g_image.reset();
    // The image file is the disk name plus ".vmdk" in the test disks folder.
    g_image = std::make_unique<AttachedImage>(JoinPath(TestDisksDir(), partition.disk + ".vmdk"));
    // On failure the columns and step view are already changed, but no engine side is attached.
    if (!g_image->IsAttached())
        return false;
    pResults->AttachEngineSide();
    pResults->RecoveryTree().EngineSide().DeleteAllItems();
    return true;
}

} // namespace

bool QuickScanToResults(const Partition& partition)
{
    ScanSelectionUi.modeSummary =
        L"Selected Mode : Recovery Scan \r\nDrive Type         : Virtual Machine Disk";
    if (!AttachForScan(partition, kScanQuick, kViewPartition))
        return false;
    WizardStepState.quick = 3;
    WizardStepState.resultsReady = kResultsReady;
    // Only a return of 1 counts as a finished scan; anything else stops before the results are
    // shown.
    if (RunProbeQuickScan(partition.start, partition.sectors, partition.fsCode) != 1)
        return false;
    ShowScanResults();
    // Lets the messages posted by the hand-over run before the caller looks at the view.
    PumpMessages(100);
    return true;
}

bool ExtensiveScanToResults(const Partition& partition)
{
    if (!AttachForScan(partition, kScanExtensive, kViewFileSystem))
        return false;
    VolumeParams.scanFsCode = partition.fsCode;
    VolumeParams.rangeStart = partition.start;
    VolumeParams.rangeCount = partition.sectors;
    // The range end is inclusive: start 2048 with 1000 sectors gives 3047.
    VolumeParams.rangeEnd = partition.start + partition.sectors - 1;
    if (auto* pStep = DYNAMIC_DOWNCAST(CFileSystemView, theApp.GetView(kViewFileSystem)))
        pStep->PrepareForScan();
    {
        // Answers with IDOK each box raised during the scan; the scope ends the answering before
        // the file-system step.
        BoxAnswerer answerer(IDOK);
        PrepareExtensiveScan();
        ExtensiveScanThread();
    }
    // Only the first found volume is used; it must carry the partition's file-system code and be
    // chosen through its tree item.
    const FoundVolumeRec* volume = FoundVolumeByNumber(1);
    if (volume == nullptr || volume->fsCode != partition.fsCode || !ChooseFoundVolume(volume->treeItem))
        return false;
    // The Extensive Scan leaves its stop flag set; the file-system step is a worker of its own.
    ArmScanWorker();
    FileSystemScanThread();
    // Set by hand because the worker function ran on this thread, not as a started worker.
    ScanThreadControl.running = 0;
    ScanThreadControl.done = 1;
    WizardStepState.extensive = 3;
    WizardStepState.resultsReady = kResultsReady;
    StartedFrame()->m_flags.extensiveResults = 1;
    theApp.SwitchView(kViewResults);
    PumpMessages(100);
    return true;
}

bool FileTraceToResults(const Partition& partition)
{
    if (!AttachForScan(partition, kScanFileTrace, kViewPartition))
        return false;
    FreeTraceFoundList();
    FreeFileSignatureList();
    // The trace looks only for these three signatures, so every item it finds is a folder sector,
    // boot sector or FS information sector.
    AddFileSignatureRec(u".dir", u"Folder Sector", 11, "2e20202020202020202020", 1);
    AddFileSignatureRec(u".bst", u"Boot Sector", 3, "eb5890", 2);
    AddFileSignatureRec(u".fsi", u"FS Information", 4, "52526141", 3);
    VolumeParams.scanFsCode = partition.fsCode;
    VolumeParams.rangeStart = partition.start;
    VolumeParams.rangeCount = partition.sectors;
    VolumeParams.rangeEnd = partition.start + partition.sectors - 1;
    WizardStepState.fileTrace = 3;
    WizardStepState.resultsReady = kResultsReady;
    ArmScanWorker();
    // Only a return of 1 counts as a finished trace.
    if (FileTraceScanThread() != 1)
        return false;
    ShowScanResults();
    PumpMessages(100);
    return true;
}

HTREEITEM BuildFileTraceTree(std::initializer_list<TraceRecordTexts> records)
{
    FreeTraceFoundList();
    FreeFileSignatureList();
    ScanSelection.scanKind = kScanFileTrace;
    Results()->SetResultColumns(SnapshotResultColumns(kScanFileTrace));
    std::uint32_t number = 0;
    std::set<std::u16string> types;
    for (const TraceRecordTexts& record : records) {
        ++number;
        // Records are numbered from 1 with offset 100 times the number: the third record gets
        // number 3 and offset 300.
        AddTraceFoundRec(record.name, record.extension, record.type, number, 100 * number);
        // The scan looked for each type it found.
        if (types.insert(record.type).second)
            AddFileSignatureRec(record.extension, record.type, 2, "ffd8", number);
    }
    CRecoveryTreeCtrl& tree = Results()->RecoveryTree();
    tree.DeleteAllItems();
    // The done flag is 0 only while the type items are added.
    ScanThreadControl.done = 0;
    const HTREEITEM root = tree.InsertFolderItem(L"Root", NULL);
    tree.AddTraceTypeItems(root);
    ScanThreadControl.done = 1;
    return root;
}

CPoint TreeBoxPoint(CTreeCtrl& tree, HTREEITEM item)
{
    tree.EnsureVisible(item);
    CRect rect;
    tree.GetItemRect(item, &rect, TRUE);
    CPoint point = rect.CenterPoint();
    UINT flags = 0;
    // Walks left from the label's left edge until the hit test reports the item's state icon; with
    // no icon found the loop ends at x 0.
    for (point.x = rect.left; point.x > 0; --point.x) {
        if (tree.HitTest(point, &flags) == item && (flags & TVHT_ONITEMSTATEICON) != 0)
            break;
    }
    return point;
}

void Screenshot(const std::wstring& name)
{
    // The whole frame is repainted and its messages pumped first, so the capture shows the current
    // state.
    StartedFrame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(50);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels =
        test_support::CaptureFramedWindow(StartedFrame()->GetSafeHwnd(), width, height);
    EXPECT_TRUE(test_support::WritePng(test_support::ScreenshotPath(name), pixels.data(), width, height));
}

std::size_t PixelsNotDrawnAgain(CWnd& window, const std::wstring& screenshot)
{
    CRect client;
    window.GetClientRect(&client);
    const auto shown = [&] {
        HDC dc = ::GetDC(window.GetSafeHwnd());
        const std::vector<std::uint32_t> pixels = test_support::CaptureDc(dc, client);
        ::ReleaseDC(window.GetSafeHwnd(), dc);
        return pixels;
    };
    const std::vector<std::uint32_t> before = shown();
    if (!screenshot.empty())
        EXPECT_TRUE(test_support::WritePng(test_support::ScreenshotPath(screenshot), before.data(),
                                           client.Width(), client.Height()));
    window.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<std::uint32_t> after = shown();
    EXPECT_EQ(before.size(), after.size());
    std::size_t changed = 0;
    // When the sizes differ, only the shorter length is compared, after the mismatch is recorded.
    for (std::size_t at = 0; at < before.size() && at < after.size(); ++at)
        changed += before[at] != after[at] ? 1 : 0;
    return changed;
}

void ResetResultsView()
{
    g_image.reset();
    CThirdView_HDD* pResults = Results();
    pResults->RecoveryTree().DeleteAllItems();
    pResults->ResultList().DeleteAllItems();
    pResults->ResultList().ClearMarks();
    FreeScanLists();
    FreeFolderLists();
    ScanThreadControl.done = 1;
    // The wizard's step state goes back to a default-constructed block.
    WizardStepState = WizardStepStateBlock();
    StartedFrame()->m_flags = FrameCommandFlags();
    StartedFrame()->AttachEngineSeams();
    ScanSelection.scanKind = kScanQuick;
    theApp.SwitchView(kViewHome);
    PumpMessages(20);
}

PropertiesReader::PropertiesReader(const wchar_t* screenshot) : m_screenshot(screenshot)
{
    s_reader = this;
    m_timer = ::SetTimer(NULL, 0, 50, OnTimer);
}

PropertiesReader::~PropertiesReader()
{
    ::KillTimer(NULL, m_timer);
    s_reader = nullptr;
}

void CALLBACK PropertiesReader::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    PropertiesReader* self = s_reader;
    // The dialog is found by the standard dialog class and its title.
    HWND dialog = ::FindWindowW(L"#32770", L"File/Folder Properties");
    // The seen flag makes each reader read the dialog once, on the first tick it is visible.
    if (self == nullptr || dialog == NULL || !::IsWindowVisible(dialog) || self->seen)
        return;
    self->seen = true;
    auto text = [&](int id) {
        wchar_t buffer[256] = {};
        ::GetDlgItemTextW(dialog, id, buffer, 256);
        return std::wstring(buffer);
    };
    self->name = text(IDC_PROPERTIES_NAME);
    self->size = text(IDC_PROPERTIES_SIZE);
    self->contents = text(IDC_PROPERTIES_CONTAINS);
    if (self->m_screenshot != nullptr) {
        ::RedrawWindow(dialog, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        test_support::WriteFramedWindowScreenshot(dialog, self->m_screenshot);
    }
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

int RowNamed(const CString& name)
{
    CResultListCtrl& list = Results()->ResultList();
    // Compares column 0 without case and returns the first match, or -1 when none matches.
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0).CompareNoCase(name) == 0)
            return row;
    return -1;
}

std::vector<HTREEITEM> TreeItemsBelowRoot(CRecoveryTreeCtrl& tree)
{
    std::vector<HTREEITEM> items;
    // Depth-first, each item before its children; the root itself is not included.
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM parent) {
        for (HTREEITEM child = tree.GetChildItem(parent); child != NULL;
             child = tree.GetNextSiblingItem(child)) {
            items.push_back(child);
            walk(child);
        }
    };
    walk(tree.GetRootItem());
    return items;
}

namespace {

// Releases of the left button this thread has taken from its queue, by any message loop: the test's own,
// a modal box's, or a control's tracking loop.
int g_releasesTaken = 0;

LRESULT CALLBACK CountReleases(int code, WPARAM wParam, LPARAM lParam)
{
    // Only messages removed from the queue are counted; peeks without removal are not.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const UINT message = reinterpret_cast<const MSG*>(lParam)->message;
        if (message == WM_LBUTTONUP || message == WM_NCLBUTTONUP)
            ++g_releasesTaken;
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

} // namespace

void SendClickInput(CPoint screenPoint)
{
    ::SetCursorPos(screenPoint.x, screenPoint.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

void ClickOnScreen(CPoint screenPoint)
{
    // Reset before the hook is installed so only this click's releases count.
    g_releasesTaken = 0;
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, CountReleases, NULL, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    SendClickInput(screenPoint);
    // The press and release reach the queue a while after SendInput returns, longer on a loaded machine: a
    // click still on its way when a fixed pause ends lands in whatever comes next.
    const bool taken =
        WaitFor([] { return g_releasesTaken > 0 && HIWORD(::GetQueueStatus(QS_INPUT)) == 0; }, 10000);
    ::UnhookWindowsHookEx(hook);
    EXPECT_TRUE(taken) << "the click at " << screenPoint.x << "," << screenPoint.y << " was not taken";
}

void ClickRowBox(int row)
{
    CResultListCtrl& list = Results()->ResultList();
    CRect bounds;
    ASSERT_TRUE(list.GetItemRect(row, &bounds, LVIR_BOUNDS));
    LVHITTESTINFO hit = {};
    hit.pt = CPoint(bounds.left, bounds.CenterPoint().y);
    // Walks right from the row's left edge, at its vertical centre, for up to 40 pixels until the
    // hit test lands on the row's box.
    for (; hit.pt.x < bounds.left + 40; ++hit.pt.x) {
        if (list.HitTest(&hit) == row && CResultListCtrl::IsOnBox(hit.flags))
            break;
    }
    ASSERT_TRUE(CResultListCtrl::IsOnBox(hit.flags)) << "no box on row " << row;
    // The press and release are sent straight to the list, not through the system's input queue.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
    PumpMessages(20);
}

void MaximisedFrameTest::SetUp()
{
    ASSERT_NE(StartedFrame(), nullptr);
    StartedFrame()->ShowWindow(SW_SHOWMAXIMIZED);
    PumpMessages(50);
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    // The current folder is kept so TearDown can restore it if a test changes it.
    m_current = current;
}

void MaximisedFrameTest::TearDown()
{
    ::SetCurrentDirectoryW(m_current.c_str());
    ResetResultsView();
}
