// The results view over real Quick Scans of the test disks: its rows against Sleuth Kit's, the colours,
// the sorting, the layout, Save, Back and Home. The scans run through the engine on this thread and end
// the way the partition step ends them, with ShowScanResults.
#include "app_test_app.h"
#include "box_answerer.h"
#include "results_test_support.h"

#include <gtest/gtest.h>

#include "engine/recovery/core/engine_state.h"
#include "engine/recovery/core/engine_ui.h"
#include "engine/recovery/core/list_free.h"
#include "engine/recovery/fat/fat_records.h"
#include "engine/recovery/listing/result_listing.h"
#include "engine/recovery/snapshot/snapshot_document.h"
#include "engine_probe/probe_scan_rows.h"
#include "fat_oracle_compare.h"
#include "home_view.h"
#include "list_column_sorter.h"
#include "main_preview_view.h"
#include "ntfs_test_volume.h"
#include "resource.h"
#include "result_row_text.h"
#include "results_state.h"
#include "results_step_host.h"
#include "results_view.h"
#include "support/oracle_files.h"
#include "support/screenshot.h"
#include "support/test_paths.h"
#include "ui_controls/test_surface.h"
#include "wizard_state.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using test_support::JoinPath;
using test_support::ReadTsv;
using test_support::TestDisksDir;

// Pure red, the colour the list draws deleted rows in; CountColour counts it among the captured
// pixels of a row.
constexpr COLORREF kRed = RGB(255, 0, 0);
// The colour expected behind the up entry's row. It is held as a COLORREF and compared to the
// screen only through CountColour, which reorders its bytes into the capture's 0xRRGGBB form.
constexpr COLORREF kParentBack = 0x95CAFF;

// One row of the result list as the user sees it: the first three column texts and the list's
// check state. The root-rows test takes a negative state as a row without a box, 1 as marked, and
// the up-entry test expects 2.
struct ListedRow
{
    CString name;
    CString type;
    CString size;
    int check;
};

// Reads every row of the results view's list, in the order it is shown. Only the name, type and
// size columns are taken, which is all the root comparisons need.
std::vector<ListedRow> ListedRows()
{
    CResultListCtrl& list = Results()->ResultList();
    std::vector<ListedRow> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back({list.GetItemText(row, 0), list.GetItemText(row, 1), list.GetItemText(row, 2),
                        list.GetCheckState(row)});
    return rows;
}

// FAT: the engine scan tests' normalisations (8.3 names without regard to case, a deleted name without
// its first character, folders without a size).
std::vector<std::string> FatRootKeys(const std::vector<ListedRow>& rows)
{
    // Each row becomes a FatListingEntry: 'D' when the type text names a folder, deleted when the
    // type starts with "Deleted", the size parsed with std::stoull, and the name. Keys then
    // applies the shared normalisations and the order, so both sides can be compared as whole
    // vectors.
    std::vector<FatListingEntry> listed;
    for (const ListedRow& row : rows) {
        const std::string type = Utf8(row.type);
        // rfind with a start of 0 only matches at position 0, so this is a starts-with test on the
        // type text.
        listed.push_back({IsFolderTypeText(row.type) ? 'D' : 'F', type.rfind("Deleted", 0) == 0,
                          std::stoull(Utf8(row.size)), Utf8(row.name)});
    }
    return Keys(listed);
}

// Sleuth Kit's side of the FAT comparison, read from the partition's files listing. An entry is in
// the root when its path has no '/'. For example, "DIR1" is kept and "DIR1/A.TXT" is dropped.
std::vector<std::string> FatOracleRootKeys(const Partition& partition)
{
    std::vector<FatListingEntry> root;
    for (const FatListingEntry& entry : FlsEntries(partition.files))
        if (entry.path.find('/') == std::string::npos)
            root.push_back(entry);
    // The same Keys as the list side, so both vectors carry the same normalisations and the same
    // order.
    return Keys(root);
}

// NTFS: kind, deleted, size (folders 0) and name; a file that fls names only through its streams has no
// unnamed data (size 0); Sleuth Kit's own entries are left out.
std::vector<std::string> NtfsRootKeys(const std::vector<ListedRow>& rows)
{
    // One tab-separated key per row: kind, deleted flag, size and name. A deleted folder "Old"
    // gives "D\t1\t0\tOld". A live 512-byte "a.txt" gives "F\t0\t512\ta.txt". Folder sizes are
    // forced to "0" whatever the list shows.
    std::vector<std::string> keys;
    for (const ListedRow& row : rows) {
        const bool folder = IsFolderTypeText(row.type);
        keys.push_back(std::string(folder ? "D" : "F") + "\t" + (IsDeletedTypeText(row.type) ? "1" : "0") +
                       "\t" + (folder ? "0" : Utf8(row.size)) + "\t" + Utf8(row.name));
    }
    // Sorted so that the comparison ignores the order the list shows its rows in.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The columns are read as this code uses them. Column 1 is the kind ("v" is skipped, "d" is a
// folder), column 2 the deleted flag, column 3 is "1" for a stream, column 4 the size and column 8
// the path.
std::vector<std::string> NtfsOracleRootKeys(const Partition& partition)
{
    // Names already keyed from plain entries. A stream's base only adds a key when no plain entry
    // of that name exists.
    std::set<std::string> names;
    std::vector<std::string> keys;
    std::vector<std::string> streamBases;
    for (const auto& row : ReadTsv(JoinPath(TestDisksDir(), partition.files))) {
        const std::string& path = row[8];
        // Skips "v" rows, anything below the root (a '/' in the path) and everything under
        // $OrphanFiles.
        if (row[1] == "v" || path.find('/') != std::string::npos || path.rfind("$OrphanFiles", 0) == 0)
            continue;
        // A stream row such as "notes.txt:extra" is set aside as a file "notes.txt" of size 0. It
        // is added only after every plain entry has been seen.
        if (row[3] == "1") {
            // When the path holds no ':', rfind gives npos and substr keeps the whole path.
            streamBases.push_back("F\t" + row[2] + "\t0\t" + path.substr(0, path.rfind(':')));
            continue;
        }
        names.insert(path);
        keys.push_back(std::string(row[1] == "d" ? "D" : "F") + "\t" + row[2] + "\t" +
                       (row[1] == "d" ? "0" : row[4]) + "\t" + path);
    }
    // A second pass, so a stream listed before its own file still finds the file's name taken.
    // insert().second is true only the first time, so two streams of one file add a single key.
    for (const std::string& base : streamBases) {
        // The name is the text after the key's last tab, which is the path the key was built from.
        const std::string name = base.substr(base.rfind('\t') + 1);
        if (names.insert(name).second)
            keys.push_back(base);
    }
    // Sorted like the list side's keys, so the comparison ignores the order of the TSV.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Pixels of one row of the list as the screen shows it.
std::vector<std::uint32_t> RowPixels(int row)
{
    // Scrolls the row into view and forces a synchronous repaint. It then pumps messages so the
    // paint has landed before the label rectangle is captured from the screen through the list's
    // client DC.
    CResultListCtrl& list = Results()->ResultList();
    list.EnsureVisible(row, FALSE);
    list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    PumpMessages(50);
    CRect rect;
    list.GetItemRect(row, &rect, LVIR_LABEL);
    CClientDC dc(&list);
    return test_support::CaptureDc(dc.GetSafeHdc(), rect);
}

// Whether the window shows image `index` of `images` within `area` (client coordinates): at some place
// there every pixel that the image covers, alike on black and on white, is on the screen as drawn.
bool ShowsImage(CWnd& window, const CRect& area, HIMAGELIST images, int index)
{
    // The image list's cell size bounds the search. A failed query or an empty size reports the
    // image as not shown.
    int width = 0;
    int height = 0;
    if (!ImageList_GetIconSize(images, &width, &height) || width <= 0 || height <= 0)
        return false;
    // The image is drawn transparently on black and on white. A pixel that comes out equal on both
    // is one the image paints itself. A pixel that differs shows the ground through and is not
    // checked.
    TestSurface onBlack(width, height, RGB(0, 0, 0));
    TestSurface onWhite(width, height, RGB(255, 255, 255));
    ImageList_Draw(images, index, onBlack.dc(), 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(images, index, onWhite.dc(), 0, 0, ILD_TRANSPARENT);
    // Repaints the window and lets the paint finish before the capture, so stale pixels are not
    // compared.
    window.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    PumpMessages(50);
    CClientDC dc(&window);
    const std::vector<std::uint32_t> shown = test_support::CaptureDc(dc.GetSafeHdc(), area);
    // A capture smaller than the area, for instance one clipped by the screen, cannot be indexed
    // safely and counts as not shown.
    if (shown.size() != static_cast<std::size_t>(area.Width() * area.Height()))
        return false;
    // Every placement of the image inside the area is tried, and the first one where all the
    // image's own pixels match wins. A 16x16 icon in a 24x24 area gives 9 x 9 = 81 placements. The
    // "&& same" in the inner loops stops a placement at its first mismatch.
    for (int top = 0; top + height <= area.Height(); ++top) {
        for (int left = 0; left + width <= area.Width(); ++left) {
            int covered = 0;
            bool same = true;
            for (int y = 0; y < height && same; ++y) {
                for (int x = 0; x < width && same; ++x) {
                    const COLORREF colour = onBlack.Pixel(x, y);
                    if (colour != onWhite.Pixel(x, y))
                        continue;
                    ++covered;
                    const std::uint32_t rgb =
                        (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
                    // The screen's capture may carry an alpha byte above the colour.
                    same = (shown[static_cast<std::size_t>((top + y) * area.Width() + left + x)] &
                            0xFFFFFF) == rgb;
                }
            }
            // At least 20 painted pixels are required, so an image that is nearly all transparent
            // cannot match trivially on any background.
            if (same && covered >= 20)
                return true;
        }
    }
    return false;
}

// The row's small icon, unselected, where the list draws it.
bool ShowsRowIcon(int row)
{
    CResultListCtrl& list = Results()->ResultList();
    // Clears selection and focus on every row (index -1), so the row is drawn unselected.
    // Otherwise the highlight would change the icon's pixels.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
    LVITEM item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    CImageList* pImages = list.GetImageList(LVSIL_SMALL);
    CRect rect;
    // Reads the row's image index from the list itself. A missing small image list or icon
    // rectangle reports no icon.
    if (!list.GetItem(&item) || pImages == NULL || !list.GetItemRect(row, &rect, LVIR_ICON))
        return false;
    // Four pixels of margin on each side let the sliding search in ShowsImage find an icon drawn
    // slightly off the reported rectangle.
    rect.InflateRect(4, 4);
    return ShowsImage(list, rect, pImages->GetSafeHandle(), item.iImage);
}

// The tree's Root item's icon, left of its label.
bool ShowsRootIcon()
{
    CRecoveryTreeCtrl& tree = Results()->RecoveryTree();
    HTREEITEM root = tree.GetRootItem();
    CImageList* pImages = tree.GetImageList(TVSIL_NORMAL);
    int image = -1;
    int selected = -1;
    CRect label;
    if (root == NULL || pImages == NULL || !tree.GetItemImage(root, image, selected) ||
        !tree.GetItemRect(root, &label, TRUE))
        return false;
    // The tree draws the selected image while the root is selected and the normal one otherwise,
    // so the image searched for follows the root's current state.
    const int shownImage = (tree.GetItemState(root, TVIS_SELECTED) & TVIS_SELECTED) != 0 ? selected : image;
    // The search area is 28 pixels to the left of the label and 4 pixels beyond its top and
    // bottom, clipped at 0. A label starting at x = 40 searches x from 12 to 40.
    const CRect area(std::max(0L, label.left - 28), label.top - 4, label.left, label.bottom + 4);
    return ShowsImage(tree, area, pImages->GetSafeHandle(), shownImage);
}

// Converts the COLORREF (blue in the high byte) to the capture's 0xRRGGBB and counts exact
// matches.
std::size_t CountColour(const std::vector<std::uint32_t>& pixels, COLORREF colour)
{
    const std::uint32_t rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), rgb));
}

// The fixture for every results test: it needs the started frame and the results view, and puts
// the wizard back on an empty home view after each test.
class ResultsViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs when the frame or the view is
        // missing.
        ASSERT_NE(StartedFrame(), nullptr);
        ASSERT_NE(Results(), nullptr);
        // Maximised so that the layout, the row positions and the screenshots match the frame as
        // it is normally shown.
        StartedFrame()->ShowWindow(SW_SHOWMAXIMIZED);
        PumpMessages(50);
    }
    // ResetResultsView empties the view and returns the wizard home, so each test starts from the
    // same state whatever the previous one left.
    void TearDown() override { ResetResultsView(); }
};

TEST_F(ResultsViewTest, AfterAQuickScanTheRootRowsAreThoseOfSleuthKitAndDeletedRowsAreRed)
{
    // A FAT32 partition, an NTFS partition and a second FAT disk. Each scan's root rows are
    // checked against the matching Sleuth Kit listing.
    const ScanCase cases[] = {
        {"mbr-ext05", "2", L"results_view_quick_fat32"},
        {"mbr-ext05", "3", L"results_view_quick_ntfs"},
        {"sample-vfat", "1", L"results_view_quick_sample_vfat"},
    };
    for (const ScanCase& c : cases) {
        // Tags every failure inside the loop with its disk and partition.
        SCOPED_TRACE(std::string(c.disk) + " partition " + c.part);
        const Partition partition = FindPartition(c.disk, c.part);
        ASSERT_TRUE(QuickScanToResults(partition));
        // The hand-over to the results view must switch the current view and set the frame's
        // results flag.
        EXPECT_EQ(theApp.m_nCurrentView, static_cast<UINT>(kViewResults));
        EXPECT_EQ(StartedFrame()->m_flags.results, 1);

        const std::vector<ListedRow> rows = ListedRows();
        ASSERT_FALSE(rows.empty());
        // The file-system code chooses which normalisations and which oracle the rows are compared
        // with.
        if (partition.fsCode == kFsNtfs)
            EXPECT_EQ(NtfsRootKeys(rows), NtfsOracleRootKeys(partition));
        else
            EXPECT_EQ(FatRootKeys(rows), FatOracleRootKeys(partition));
        // The root has no up entry, and every row has its box.
        for (const ListedRow& row : rows) {
            EXPECT_FALSE(IsParentEntryText(row.name));
            EXPECT_GE(row.check, 0) << Utf8(row.name);
        }

        // The first deleted row and the first live row are kept. The conditional leaves `deleted`
        // unchanged once it has been set.
        int deleted = -1;
        int live = -1;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            if (IsDeletedTypeText(rows[static_cast<std::size_t>(row)].type))
                deleted = deleted < 0 ? row : deleted;
            else if (live < 0)
                live = row;
        }
        ASSERT_GE(deleted, 0) << "every one of these roots holds a deleted folder";
        // A deleted row must show some pure red on screen, and a live row none at all.
        EXPECT_GT(CountColour(RowPixels(deleted), kRed), 0u);
        ASSERT_GE(live, 0);
        EXPECT_EQ(CountColour(RowPixels(live), kRed), 0u);
        EXPECT_TRUE(ShowsRowIcon(live)) << "the row of " << Utf8(rows[static_cast<std::size_t>(live)].name);
        EXPECT_TRUE(ShowsRootIcon());
        // Brings the deleted row into sight before the screenshot, so the red appears in the
        // picture.
        Results()->ResultList().EnsureVisible(deleted, FALSE);
        PumpMessages(50);
        Screenshot(c.screenshot);
    }
}

TEST_F(ResultsViewTest, TheUpEntryOfAFolderShowsNoCheckBoxOnItsOwnColour)
{
    ASSERT_TRUE(QuickScanToResults(FindPartition("mbr-ext05", "2")));
    // Walks the engine's list of FAT folders to the first one whose parent is the root.
    const FatFolderRec* folder = fatFolders.head;
    while (folder != nullptr && folder->parentCluster != kFatRootFolder)
        folder = folder->next;
    ASSERT_NE(folder, nullptr);
    // Lists that folder into the result list. A folder below the root gets the "Parent..." up
    // entry as its first row.
    ListFolderFat(folder->firstCluster);
    CResultListCtrl& list = Results()->ResultList();
    ASSERT_GT(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"Parent..."));
    const std::vector<std::uint32_t> pixels = RowPixels(0);
    // The up entry's state image is past the two box images, so it shows no box. Its row must
    // still carry both the up entry's background and red.
    EXPECT_EQ(list.GetCheckState(0), 2) << "state image 3, past the boxes";
    EXPECT_GT(CountColour(pixels, kParentBack), 0u);
    EXPECT_GT(CountColour(pixels, kRed), 0u);
    // Checking and then unchecking all rows leaves the up entry at state 2. AllRowsChecked and
    // NoRowChecked still report 1, so the up entry does not count as a row to mark.
    list.CheckAllRows();
    EXPECT_EQ(list.GetCheckState(0), 2);
    EXPECT_EQ(list.AllRowsChecked(), 1);
    list.UncheckAllRows();
    EXPECT_EQ(list.NoRowChecked(), 1);
    EXPECT_EQ(list.GetCheckState(0), 2);
    Screenshot(L"results_view_subfolder");
}

// The frame's View menu restyles the result list; Icons leaves it in small icons.
TEST_F(ResultsViewTest, TheFramesViewCommandsRestyleTheResultList)
{
    ASSERT_TRUE(QuickScanToResults(FindPartition("mbr-ext05", "2")));
    CResultListCtrl& list = Results()->ResultList();
    struct Case
    {
        UINT command;
        DWORD view;
    };
    // Each case pairs a frame command id with the list view style it must leave. SendMessage is
    // synchronous, so the style can be read right after the call. Auto-arrange is expected to be
    // kept in every style.
    for (const Case& c : {Case{59410, LVS_LIST}, Case{32782, LVS_SMALLICON}, Case{59411, LVS_REPORT}}) {
        StartedFrame()->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, c.view) << c.command;
        EXPECT_NE(list.GetStyle() & LVS_AUTOARRANGE, 0u) << c.command;
    }
}

// A click on a column's header as the user makes it.
void ClickHeader(int column)
{
    // Posts a button press and release at the centre of the column's header item to the header
    // window itself. The header's own click handling then reaches the list and the view as a
    // user's click would. PostMessage returns at once, so the pump delivers both messages.
    CHeaderCtrl* pHeader = Results()->ResultList().GetHeaderCtrl();
    CRect rect;
    pHeader->GetItemRect(column, &rect);
    const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    pHeader->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    pHeader->PostMessage(WM_LBUTTONUP, 0, at);
    PumpMessages(100);
}

// The rows below the folders keep the order the column asks for; the folders and the up entry stay on top.
void ExpectGroupedAndSorted(int column, int kind)
{
    // Row 0 is skipped when it is the up entry. The rows that follow are collected as folders
    // until the first non-folder. After that no row may be a folder or an up entry.
    CResultListCtrl& list = Results()->ResultList();
    int row = 0;
    if (list.GetItemCount() > 0 && IsParentEntryText(list.GetItemText(0, 0)))
        ++row;
    std::vector<CString> folders;
    while (row < list.GetItemCount() && IsFolderTypeText(list.GetItemText(row, 1)))
        folders.push_back(list.GetItemText(row++, column));
    std::vector<CString> files;
    for (; row < list.GetItemCount(); ++row) {
        EXPECT_FALSE(IsFolderTypeText(list.GetItemText(row, 1))) << "a folder row below the files";
        EXPECT_FALSE(IsParentEntryText(list.GetItemText(row, 0)));
        files.push_back(list.GetItemText(row, column));
    }
    // Each group must be non-decreasing under CompareSortTexts. Callers pass the kind negated for
    // a descending sort.
    for (const std::vector<CString>* group : {&folders, &files}) {
        for (std::size_t i = 1; i < group->size(); ++i)
            EXPECT_LE(CompareSortTexts(kind, (*group)[i - 1], (*group)[i]), 0)
                << Utf8((*group)[i - 1]) << " before " << Utf8((*group)[i]);
    }
}

TEST_F(ResultsViewTest, AHeaderClickedTwiceSortsAscendingThenDescendingWithFoldersOnTop)
{
    ASSERT_TRUE(QuickScanToResults(FindPartition("mbr-ext05", "2")));
    CThirdView_HDD* pResults = Results();
    // The row count before sorting. No sort may add or drop rows.
    const int rowCount = pResults->ResultList().GetItemCount();
    struct Case
    {
        const char* name;
        int column;
        int kind;
    };
    const Case cases[] = {
        {"names", 0, kSortText},
        {"sizes as numbers", 2, kSortWholeNumber},
        {"creation times as dates", 3, kSortDateTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickHeader(c.column);
        // The first click on a column makes it the sort column, ascending. A second click on the
        // same column turns it descending.
        EXPECT_EQ(pResults->GetSortColumn(), c.column);
        EXPECT_TRUE(pResults->IsSortAscending());
        ExpectGroupedAndSorted(c.column, c.kind);
        ClickHeader(c.column);
        EXPECT_FALSE(pResults->IsSortAscending());
        ExpectGroupedAndSorted(c.column, -c.kind);
        EXPECT_EQ(pResults->ResultList().GetItemCount(), rowCount);
    }
    // The marks go with their rows.
    for (const ListedRow& row : ListedRows())
        EXPECT_EQ(row.check, 1) << Utf8(row.name);
    Screenshot(L"results_view_sorted_by_size_descending");
}

// Rows put in by a listing or a scan stand in the scan's order: the header shows no arrow over them, and
// the next click on any column sorts it ascending.
TEST_F(ResultsViewTest, NewRowsFromAListingOrAScanShowNoSortArrow)
{
    // Both ways of getting new rows must drop the header's arrow: the root listed again by a click
    // on its label, and a whole new scan.
    const Partition partition = FindPartition("mbr-ext05", "2");
    ASSERT_TRUE(QuickScanToResults(partition));
    CThirdView_HDD* pResults = Results();
    CRecoveryTreeCtrl& tree = pResults->RecoveryTree();
    // FromHandlePermanent only finds a window with a permanent MFC object. The cast is null when
    // the header is not a CXTHeaderCtrl, hence the assert.
    auto* pHeader = dynamic_cast<CXTHeaderCtrl*>(
        CWnd::FromHandlePermanent(pResults->ResultList().GetHeaderCtrl()->m_hWnd));
    ASSERT_NE(pHeader, nullptr);
    struct Case
    {
        const char* name;
        std::function<bool()> newRows;
    };
    const Case cases[] = {
        {"the folder listed again",
         [&] {
             tree.OnItemClick(TVHT_ONITEMLABEL, tree.GetRootItem());
             return true;
         }},
        {"a new scan", [&] { return QuickScanToResults(partition); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickHeader(2);
        // After a click on the size column, the header shows its sort image on column 2.
        ASSERT_EQ(pHeader->GetSortImage(), 2);
        ASSERT_TRUE(c.newRows());
        PumpMessages(50);
        // New rows come in the scan's order, so the header must show no column's arrow (-1).
        EXPECT_EQ(pHeader->GetSortImage(), -1) << "the arrow stays over rows in the scan's order";
        // Although column 2 was last sorted ascending, the next click on it sorts ascending again
        // instead of turning the order round.
        ClickHeader(2);
        EXPECT_EQ(pHeader->GetSortImage(), 2);
        EXPECT_TRUE(pResults->IsSortAscending());
        ExpectGroupedAndSorted(2, kSortWholeNumber);
    }
}

// The list's vertical scroll bar stands inside the view, drawn, and a click on its arrow scrolls, at the
// frame's default size, maximised and at 800 x 600; so does the preview's, left of the window's edge.
TEST_F(ResultsViewTest, TheListsScrollBarIsInSightAndScrollsAtEachFrameSize)
{
    ASSERT_TRUE(QuickScanToResults(FindPartition("mbr-ext05", "2")));
    CMainFrame* pFrame = StartedFrame();
    CThirdView_HDD* pResults = Results();
    CResultListCtrl& list = pResults->ResultList();
    // Filler rows bring the list to at least 400 rows, so a vertical scroll bar exists at every
    // frame size tried.
    while (list.GetItemCount() < 400)
        list.InsertItem(list.GetItemCount(), L"filler.txt");
    // The frame's placement is saved here and restored after the last case, so the other tests
    // keep a maximised frame.
    WINDOWPLACEMENT before = {};
    before.length = sizeof before;
    pFrame->GetWindowPlacement(&before);
    struct Case
    {
        const char* name;
        int show;
        CSize size; // none: as the show command leaves it
        const wchar_t* screenshot;
    };
    // A zero CSize keeps the size the show command leaves. Only the 800 x 600 case resizes the
    // frame explicitly.
    const Case cases[] = {
        {"the default size", SW_RESTORE, CSize(0, 0), L"results_list_scroll_bar_default"},
        {"maximised", SW_MAXIMIZE, CSize(0, 0), L"results_list_scroll_bar_maximised"},
        {"800 x 600", SW_RESTORE, CSize(800, 600), L"results_list_scroll_bar_800x600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pFrame->ShowWindow(c.show);
        if (c.size.cx != 0)
            pFrame->SetWindowPos(NULL, 0, 0, c.size.cx, c.size.cy, SWP_NOZORDER);
        // In the foreground so the clicks sent through the display's input reach this frame and
        // not another window.
        pFrame->SetForegroundWindow();
        PumpMessages(150);
        CRect client;
        pResults->GetClientRect(&client);
        pResults->ClientToScreen(&client);
        // The view's client area, clipped to the screen. A maximised frame's edges can run past
        // the screen, and only the visible part counts.
        client.IntersectRect(&client,
                             CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
        // Neither the list nor the preview pane may extend past the view's right edge.
        for (CWnd* pWnd : {static_cast<CWnd*>(&list), static_cast<CWnd*>(&pResults->PreviewPane())}) {
            CRect window;
            pWnd->GetWindowRect(&window);
            EXPECT_LE(window.right, client.right) << "runs past the view's right edge";
        }
        SCROLLBARINFO bar = {};
        bar.cbSize = sizeof bar;
        ASSERT_TRUE(::GetScrollBarInfo(list.GetSafeHwnd(), OBJID_VSCROLL, &bar));
        // Element 0 of rgstate describes the scroll bar as a whole. It must be neither invisible
        // nor offscreen.
        EXPECT_EQ(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN), 0u);
        const CRect barRect(bar.rcScrollBar);
        EXPECT_TRUE(!barRect.IsRectEmpty() && client.PtInRect(barRect.TopLeft()) &&
                    barRect.right <= client.right && barRect.bottom <= client.bottom)
            << "the bar at " << barRect.left << "," << barRect.top << " - " << barRect.right << ","
            << barRect.bottom << " outside the view's " << client.left << "," << client.top << " - "
            << client.right << "," << client.bottom;
        // A click on the bar's down arrow, through the display's own input.
        list.EnsureVisible(0, FALSE);
        PumpMessages(50);
        const int top = list.GetTopIndex();
        // Clicks half an arrow button above the bar's bottom, on its centre line. A bar ending at
        // y = 700 with 17-pixel arrows is clicked at y = 692. ClickOnScreen only returns once the
        // release has been taken.
        ClickOnScreen(CPoint(barRect.CenterPoint().x, barRect.bottom - bar.dxyLineButton / 2));
        ::SetCursorPos(0, 0);
        EXPECT_GT(list.GetTopIndex(), top) << "the bar's arrow does not scroll the list";
        Screenshot(c.screenshot);
    }
    // Puts the frame back where the fixture's SetUp left it.
    pFrame->SetWindowPlacement(&before);
    PumpMessages(100);
}

// The header as it paints itself, through its theme onto a surface of its size.
void DrawHeader(CXTHeaderCtrl* pHeader, TestSurface& surface)
{
    // Black is filled first, so pixels the theme leaves unpainted have a known value. The header
    // is drawn by its theme into a memory surface, not onto the screen.
    surface.Fill(RGB(0, 0, 0));
    pHeader->GetTheme()->DrawHeader(CDC::FromHandle(surface.dc()), pHeader);
}

int Luminance(COLORREF colour)
{
    // A weighted brightness from 0 to 255 using weights of 30, 59 and 11 percent. White gives 255
    // and pure red (255 x 30) / 100 = 76.
    return (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
}

TEST_F(ResultsViewTest, EachColumnShowsItsImageBeforeItsTitleAndAnAscendingArrowReadsOnTheFace)
{
    ASSERT_TRUE(QuickScanToResults(FindPartition("mbr-ext05", "2")));
    auto* pHeader = DYNAMIC_DOWNCAST(
        CXTHeaderCtrl, CWnd::FromHandlePermanent(Results()->ResultList().GetHeaderCtrl()->m_hWnd));
    ASSERT_NE(nullptr, pHeader);
    CImageList* pImages = pHeader->GetImageList();
    ASSERT_NE(nullptr, pImages);
    // One image per column plus one more: column n is expected to show image n, for all six
    // columns.
    ASSERT_EQ(7, pImages->GetImageCount());
    const int columnCount = pHeader->GetItemCount();
    ASSERT_EQ(6, columnCount);
    // Sorting the size column ascending makes the header draw an arrow, so the arrow can be
    // measured later.
    ClickHeader(2);
    ASSERT_EQ(2, Results()->GetSortColumn());
    ASSERT_TRUE(Results()->IsSortAscending());

    CRect rectClient;
    pHeader->GetClientRect(&rectClient);
    TestSurface header(rectClient.Width(), rectClient.Height());
    DrawHeader(pHeader, header);
    // Column n shows image n at the text margin, centred: every pixel the image covers on both a black
    // and a white ground is there.
    for (int column = 0; column < columnCount; ++column) {
        SCOPED_TRACE(column);
        CRect rectItem;
        pHeader->GetItemRect(column, &rectItem);
        // The image's expected top-left corner is 6 pixels in from the item's left, centred for a
        // 16-pixel image. An item 24 pixels high puts it at top + 4.
        const CPoint origin(rectItem.left + 6, rectItem.top + (rectItem.Height() - 16) / 2);
        TestSurface onBlack(16, 16, RGB(0, 0, 0));
        TestSurface onWhite(16, 16, RGB(255, 255, 255));
        pImages->Draw(CDC::FromHandle(onBlack.dc()), column, CPoint(0, 0), ILD_TRANSPARENT);
        pImages->Draw(CDC::FromHandle(onWhite.dc()), column, CPoint(0, 0), ILD_TRANSPARENT);
        int covered = 0;
        int shown = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (onBlack.Pixel(x, y) != onWhite.Pixel(x, y))
                    continue;
                ++covered;
                // Only pixels the image paints itself are compared. For those, the black-ground
                // and white-ground drawings agree.
                shown += header.Pixel(origin.x + x, origin.y + y) == onBlack.Pixel(x, y);
            }
        }
        // More than 40 painted pixels, so a blank or nearly empty image cannot pass.
        EXPECT_GT(covered, 40);
        EXPECT_EQ(covered, shown);
    }

    // The arrow is what the header loses without it; it reads on the face, every pixel of it darker.
    TestSurface plain(rectClient.Width(), rectClient.Height());
    // A second drawing with the arrow hidden. The pixels that differ between the two drawings are
    // the arrow. The arrow is shown again so later steps see the header as the user does.
    pHeader->ShowSortArrow(FALSE);
    DrawHeader(pHeader, plain);
    pHeader->ShowSortArrow(TRUE);
    // The face: the commonest colour of the sorted column's item.
    CRect rectSorted;
    pHeader->GetItemRect(2, &rectSorted);
    std::map<COLORREF, int> colours;
    for (int y = rectSorted.top; y < rectSorted.bottom; ++y)
        for (int x = rectSorted.left; x < rectSorted.right; ++x)
            ++colours[plain.Pixel(x, y)];
    // The face is the most frequent colour of the sorted column's item in the drawing without the
    // arrow.
    const COLORREF face = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
    int arrow = 0;
    int darker = 0;
    for (int y = 0; y < rectClient.Height(); ++y) {
        for (int x = 0; x < rectClient.Width(); ++x) {
            if (header.Pixel(x, y) == plain.Pixel(x, y))
                continue;
            ++arrow;
            // An arrow pixel counts as darker only when it is at least 40 below the face's
            // luminance. A face of 240 needs pixels below 200.
            darker += Luminance(header.Pixel(x, y)) + 40 < Luminance(face);
        }
    }
    // At least 20 pixels must change, so a missing arrow fails instead of passing with zero of
    // zero.
    EXPECT_GE(arrow, 20);
    EXPECT_EQ(arrow, darker) << "pixels of the arrow darker than the face";
    Screenshot(L"results_view_sorted_by_size_ascending");
}

// Every column of a Quick Scan's list, both ways, on rows written as the listings write them: the up
// entry, then the folders (deleted or not) in the column's order, then the files; equal keys keep the
// order the rows stood in, a time that does not parse comes before every time (after, descending), and each
// row keeps its box and its own texts.
TEST_F(ResultsViewTest, EachColumnSortsBothWaysBelowTheUpEntryAndTheFolders)
{
    CThirdView_HDD* pResults = Results();
    // The scan kind and the Quick Scan column set together give the six columns the rows below
    // fill.
    ScanSelection.scanKind = kScanQuick;
    pResults->SetResultColumns(SnapshotResultColumns(kScanQuick));
    ASSERT_EQ(pResults->GetResultColumnCount(), 6);
    struct Row
    {
        const char16_t* texts[6];
        bool marked;
    };
    // The rows are given out of order: an up entry in the middle, one live folder and one deleted
    // folder, and files whose sizes and IDs sort differently as numbers than as text. "1,024" must
    // sort as 1024, and 100000000000 does not fit in 32 bits.
    const Row rows[] = {
        {{u"b.txt", u"Text Document", u"1,024", u"2024-01-10 09:00:00", u"2024-05-01 10:00:00", u"7"}, true},
        {{u"zeta", u"Folder", u"0", u"2024-03-01 08:00:00", u"2024-03-02 08:00:00", u"5000"}, true},
        {{u"A.doc", u"Word Document", u"999", u"2024-01-02 10:00:00", u"2024-06-01 10:00:00", u"12"}, false},
        {{u"Parent...", u"", u"", u"", u"", u""}, false},
        {{u"c.bin", u"Binary File", u"100000000000", u"", u"2023-12-31 23:59:59", u"3"}, false},
        {{u"Alpha", u"Deleted Folder", u"0", u"2023-01-01 08:00:00", u"2025-01-01 08:00:00", u"40"}, false},
        {{u"D.TXT", u"Text Document", u"5", u"2025-06-30 23:59:59", u"2024-01-01 00:00:00", u"1000"}, true},
    };
    // The engine-facing side of the list, through which the listings write their rows. EndRows
    // closes the batch before the view shows it.
    ResultListUi& engineRows = pResults->ResultList().EngineSide();
    engineRows.DeleteAllItems();
    for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
        ASSERT_EQ(engineRows.InsertItem(row, rows[row].texts[0], 0), row);
        for (int column = 1; column < 6; ++column)
            engineRows.SetItemText(row, column, rows[row].texts[column]);
    }
    engineRows.EndRows();
    // A listing's rows take their boxes from the marking maps; the boxes are set on the list itself here, so
    // that the sort is seen to carry each row's own box.
    for (int row = 0; row < static_cast<int>(std::size(rows)); ++row)
        pResults->ResultList().ShowMark(row, rows[row].marked);
    // Switching to the results view after the rows are in, as a finished scan does.
    theApp.SwitchView(kViewResults);

    struct Case
    {
        const char* name;
        int column;
        bool ascending;
        std::vector<CString> names;
    };
    // The cases run in order, and ties keep the order the previous case left. In "sizes as
    // numbers" both folders have size 0 and stay zeta then Alpha, the order types descending left
    // them in. In "IDs as numbers" 1000 comes after 12, which text order would not give.
    const Case cases[] = {
        {"names", 0, true, {L"Parent...", L"Alpha", L"zeta", L"A.doc", L"b.txt", L"c.bin", L"D.TXT"}},
        {"names descending",
         0,
         false,
         {L"Parent...", L"zeta", L"Alpha", L"D.TXT", L"c.bin", L"b.txt", L"A.doc"}},
        // The two text documents keep the order the names' sort left them in.
        {"types", 1, true, {L"Parent...", L"Alpha", L"zeta", L"c.bin", L"D.TXT", L"b.txt", L"A.doc"}},
        {"types descending",
         1,
         false,
         {L"Parent...", L"zeta", L"Alpha", L"A.doc", L"D.TXT", L"b.txt", L"c.bin"}},
        {"sizes as numbers",
         2,
         true,
         {L"Parent...", L"zeta", L"Alpha", L"D.TXT", L"A.doc", L"b.txt", L"c.bin"}},
        {"sizes descending",
         2,
         false,
         {L"Parent...", L"zeta", L"Alpha", L"c.bin", L"b.txt", L"A.doc", L"D.TXT"}},
        {"creation times",
         3,
         true,
         {L"Parent...", L"Alpha", L"zeta", L"c.bin", L"A.doc", L"b.txt", L"D.TXT"}},
        {"creation times descending",
         3,
         false,
         {L"Parent...", L"zeta", L"Alpha", L"D.TXT", L"b.txt", L"A.doc", L"c.bin"}},
        {"modification times",
         4,
         true,
         {L"Parent...", L"zeta", L"Alpha", L"c.bin", L"D.TXT", L"b.txt", L"A.doc"}},
        {"modification times descending",
         4,
         false,
         {L"Parent...", L"Alpha", L"zeta", L"A.doc", L"b.txt", L"D.TXT", L"c.bin"}},
        {"IDs as numbers",
         5,
         true,
         {L"Parent...", L"Alpha", L"zeta", L"c.bin", L"b.txt", L"A.doc", L"D.TXT"}},
        {"IDs descending",
         5,
         false,
         {L"Parent...", L"zeta", L"Alpha", L"D.TXT", L"A.doc", L"b.txt", L"c.bin"}},
    };
    CResultListCtrl& list = pResults->ResultList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A click on another column sorts it ascending, a second click on it descending.
        ClickHeader(c.column);
        // A click that lands on the wrong direction is answered with a second click on the same
        // column.
        if (pResults->IsSortAscending() != c.ascending)
            ClickHeader(c.column);
        ASSERT_EQ(pResults->GetSortColumn(), c.column);
        ASSERT_EQ(pResults->IsSortAscending(), c.ascending);
        std::vector<CString> names;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            names.push_back(list.GetItemText(row, 0));
            // Each shown row is matched to its source row by name, and every other column must
            // have moved with it.
            const auto own = std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) {
                return names.back() == reinterpret_cast<const wchar_t*>(r.texts[0]);
            });
            ASSERT_NE(own, std::end(rows));
            for (int column = 1; column < 6; ++column)
                EXPECT_EQ(list.GetItemText(row, column), reinterpret_cast<const wchar_t*>(own->texts[column]))
                    << Utf8(names.back()) << " column " << column;
            // Row 0 is always the up entry here, so its box is not a mark and is not checked.
            if (row > 0)
                EXPECT_EQ(list.GetCheckState(row), own->marked ? 1 : 0) << Utf8(names.back());
        }
        // Joins the names into one line, so a mismatch is shown as two readable orders.
        auto joined = [](const std::vector<CString>& texts) {
            std::string line;
            for (const CString& text : texts)
                line += Utf8(text) + " ";
            return line;
        };
        EXPECT_EQ(joined(names), joined(c.names));
    }
}

TEST_F(ResultsViewTest, AFileTraceListSortsItsThreeColumnsWithGroupsAndTheUpEntryOnTop)
{
    CThirdView_HDD* pResults = Results();
    ScanSelection.scanKind = kScanFileTrace;
    pResults->SetResultColumns(SnapshotResultColumns(kScanFileTrace));
    ASSERT_EQ(pResults->GetResultColumnCount(), 3);
    ResultListUi& rows = pResults->ResultList().EngineSide();
    rows.DeleteAllItems();
    // "FOLDER" in capitals must also count as a folder. Folders carry "-" in the ID column, which
    // has no numeric value.
    const char16_t* texts[][3] = {
        {u"b.doc", u"Word Document", u"12"},
        {u"zeta", u"Folder", u"-"},
        {u"Parent...", u"", u""},
        {u"a.doc", u"Word Document", u"3"},
        {u"Alpha", u"FOLDER", u"-"},
        {u"c.doc", u"Word Document", u"100"},
    };
    for (int row = 0; row < 6; ++row) {
        ASSERT_EQ(rows.InsertItem(row, texts[row][0], 0), row);
        rows.SetItemText(row, 1, texts[row][1]);
        rows.SetItemText(row, 2, texts[row][2]);
        rows.CheckItem(row);
    }
    rows.EndRows();
    theApp.SwitchView(kViewResults);
    auto names = [&] {
        std::vector<CString> list;
        for (int row = 0; row < pResults->ResultList().GetItemCount(); ++row)
            list.push_back(pResults->ResultList().GetItemText(row, 0) + L"|" +
                           pResults->ResultList().GetItemText(row, 2));
        return list;
    };
    // Names sort without regard to case, folders first: Alpha before zeta, then a.doc, b.doc and
    // c.doc.
    ClickHeader(0);
    EXPECT_EQ(names(), (std::vector<CString>{L"Parent...|", L"Alpha|-", L"zeta|-", L"a.doc|3", L"b.doc|12",
                                             L"c.doc|100"}));
    // IDs sort as numbers, so 3, 12, 100. The folders' "-" keeps them above the files.
    ClickHeader(2);
    EXPECT_EQ(names(), (std::vector<CString>{L"Parent...|", L"Alpha|-", L"zeta|-", L"a.doc|3", L"b.doc|12",
                                             L"c.doc|100"}));
    // The second click on the ID column reverses the files to 100, 12, 3. The folders stay on top.
    ClickHeader(2);
    std::vector<CString> descending = names();
    ASSERT_EQ(descending.size(), 6u);
    // The groups' IDs are all "-": their order among themselves is left as it was.
    std::sort(descending.begin() + 1, descending.begin() + 3);
    EXPECT_EQ(descending, (std::vector<CString>{L"Parent...|", L"Alpha|-", L"zeta|-", L"c.doc|100",
                                                L"b.doc|12", L"a.doc|3"}));
    // Sorting must not change the three-column set of a File Trace.
    EXPECT_EQ(pResults->GetResultColumnCount(), 3);
}

// A child window's rectangle in the results view's client coordinates, the frame of reference the
// layout uses.
CRect ChildRect(CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    Results()->ScreenToClient(&rect);
    return rect;
}

TEST_F(ResultsViewTest, SaveStandsAtTheBottomRightAndBackAndHomeFollowAFinishedScan)
{
    CThirdView_HDD* pResults = Results();
    theApp.SwitchView(kViewResults);
    PumpMessages(50);
    CRect client;
    pResults->GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();

    // Before results are ready, Back is moved to a known spot. The layout must leave it there and
    // hidden, while Save and Home take the bottom right.
    WizardStepState.resultsReady = 0;
    pResults->BackButton().MoveWindow(3, 4, 74, 26);
    // Sends WM_SIZE directly with the current size, so the layout runs again without resizing the
    // view.
    pResults->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    // Save is 89 pixels wide, with its left edge 144 from the right and its top 32 above the
    // bottom. At a width of 1000 it spans x from 856 to 945.
    EXPECT_EQ(ChildRect(pResults->SaveButton()), CRect(CPoint(width - 144, height - 32), CSize(89, 26)));
    EXPECT_EQ(ChildRect(pResults->HomeButton()), CRect(CPoint(width - 229, height - 32), CSize(74, 26)));
    EXPECT_EQ(ChildRect(pResults->BackButton()), CRect(CPoint(3, 4), CSize(74, 26)));
    EXPECT_FALSE(pResults->BackButton().IsWindowVisible()) << "Back has no place yet";

    // Once results are ready, Back takes the slot left of Save and Home moves one slot further
    // left.
    WizardStepState.resultsReady = kResultsReady;
    pResults->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    EXPECT_EQ(ChildRect(pResults->SaveButton()), CRect(CPoint(width - 144, height - 32), CSize(89, 26)));
    EXPECT_EQ(ChildRect(pResults->BackButton()), CRect(CPoint(width - 229, height - 32), CSize(74, 26)));
    EXPECT_EQ(ChildRect(pResults->HomeButton()), CRect(CPoint(width - 315, height - 32), CSize(74, 26)));
    EXPECT_TRUE(pResults->BackButton().IsWindowVisible());
    PumpMessages(50);
    Screenshot(L"results_view_layout");
}

// Only the program's messages carry a nonzero kind, so the please-wait box and the folder browser
// are filtered out of the answerer's requests.
std::vector<MessageBoxFields> MessageRequests(const BoxAnswerer& answerer)
{
    // The please-wait box and the folder browser are boxes too; only the program's messages carry a kind.
    std::vector<MessageBoxFields> requests;
    for (const MessageBoxFields& request : answerer.Requests())
        if (request.kind != 0)
            requests.push_back(request);
    return requests;
}

TEST_F(ResultsViewTest, SaveWithNothingMarkedSaysSoAndWithMarkedRowsAsksForTheFolder)
{
    CThirdView_HDD* pResults = Results();
    CResultListCtrl& list = pResults->ResultList();
    theApp.SwitchView(kViewResults);
    // No marks at all, so Save must answer with the nothing-marked message of kind 1 and choose no
    // folder.
    list.ClearMarks();
    // Clears the last message request, so only what OnSave asks is seen.
    MessageBoxRequest.Set(L"", 0);
    {
        BoxAnswerer answerer(IDOK);
        pResults->OnSave();
        const std::vector<MessageBoxFields> requests = MessageRequests(answerer);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(
            std::wstring(requests[0].text),
            L"Please mark the file(s) and folder(s) that you want to save\r\nby clicking on check box.");
        EXPECT_EQ(requests[0].kind, 1u);
    }
    // With nothing marked, no target folder may have been chosen.
    EXPECT_TRUE(pResults->GetTargetFolder().empty());

    // Only list rows marked: the wait box prepares nothing more, and the folder browser comes with the
    // current folder chosen; the next time with the folder chosen last.
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    // One save with a file id marked and the given folder made current. It returns the target
    // folder the save ended with.
    auto saveInto = [&](const wchar_t* currentFolder) {
        // A finished save forgets what it saved: the row is marked again for each.
        list.CheckedFileIds = {7};
        ::SetCurrentDirectoryW(currentFolder);
        MessageBoxRequest.Set(L"", 0);
        // The save then runs to its end: its dialog is spared, since an OK there is Stop Saving, whose
        // Yes/No question an OK can never answer. The nothing-marked message never comes.
        BoxAnswerer answerer(IDOK, L"Data is Saving please wait...");
        pResults->OnSave();
        for (const MessageBoxFields& request : MessageRequests(answerer)) {
            EXPECT_EQ(std::wstring(request.text).find(L"Please mark"), std::wstring::npos);
            EXPECT_NE(std::wstring(request.text), L"Do you want to stop the saving process?");
        }
        // At least two boxes come up: the wait box and then the folder browser.
        EXPECT_GE(answerer.Requests().size(), 2u) << "the wait box, then the folder browser";
        const std::u16string target = pResults->GetTargetFolder();
        return CString(reinterpret_cast<const wchar_t*>(target.c_str()));
    };
    const CString first = saveInto(L"C:\\windows");
    EXPECT_EQ(first.CompareNoCase(L"C:\\windows"), 0) << Utf8(first);
    const CString second = saveInto(L"C:\\users");
    EXPECT_EQ(second.CompareNoCase(L"C:\\windows"), 0) << Utf8(second);
    ::SetCurrentDirectoryW(current);

    // Marked folders become folders to save, by their full pointer-sized item.
    const TreeItemValue wideItem = static_cast<TreeItemValue>(0x7FF612345678ull);
    // A folder item value too wide for 32 bits, marked together with a file id. Any narrowing on
    // the way would change the compared value.
    list.CheckedFileIds = {7};
    list.CheckedFolderItems = {wideItem};
    list.SaveFolderItems.clear();
    {
        // Even with the folder browser answered Cancel, the marked folder is copied whole into
        // SaveFolderItems. The engine side then reports both the tree item and the entry id as
        // marked.
        BoxAnswerer answerer(IDCANCEL);
        pResults->OnSave();
    }
    EXPECT_EQ(list.SaveFolderItems, (std::set<TreeItemValue>{wideItem}));
    EXPECT_EQ(list.EngineSide().GetMarkedTreeItems(), (std::vector<TreeItemValue>{wideItem}));
    EXPECT_EQ(list.EngineSide().GetMarkedEntryIds(), (std::vector<std::uint64_t>{7}));
}

// A real file in the temp folder, so the test can see Back delete the preview copies it is given.
CString MakeTempCopy(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const CString path = CString(temp) + name;
    std::ofstream(static_cast<LPCWSTR>(path), std::ios::binary) << "preview";
    return path;
}

// Whether anything exists at the path. A failed attribute query counts as absent.
bool Exists(const CString& path)
{
    return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

TEST_F(ResultsViewTest, BackAfterAQuickScanOffersTheSnapshotAndReturnsToThePartitionStepEmptied)
{
    ASSERT_TRUE(QuickScanToResults(FindPartition("mbr-ext05", "2")));
    CThirdView_HDD* pResults = Results();
    CResultListCtrl& list = pResults->ResultList();
    // A Root item, so the tree is known to be non-empty before Back.
    pResults->RecoveryTree().InsertItem(L"Root");
    // Fills every marking and saving set and registers a temp preview file, so Back can be seen to
    // empty each one.
    list.CheckedFileIds = {1, 2};
    list.CheckedFolderItems = {3};
    list.SaveFileIds = {1};
    list.SaveFolderItems = {3};
    list.CheckedTreeItems = {3};
    const CString copy = MakeTempCopy(L"tmp_results_view_test.txt");
    list.TempPreviewFiles = {copy};
    ASSERT_TRUE(Exists(copy));
    {
        // Answers No to the snapshot question, so Back carries on without saving.
        BoxAnswerer answerer(IDNO);
        pResults->OnBack();
        const std::vector<MessageBoxFields> requests = MessageRequests(answerer);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(
            std::wstring(requests[0].text),
            L"Highly recommended to save snapshot for future purpose.Please save the Snapshot before going "
            L"back.\nDo you want to save Snapshot?");
        EXPECT_EQ(requests[0].kind, 3u);
    }
    // Back from a Quick Scan returns to the partition step and clears the list, the tree, the
    // marks and the temp copy. It also leaves a preview clear pending, the FAT file list freed and
    // the frame's results flag down.
    EXPECT_EQ(theApp.m_nCurrentView, static_cast<UINT>(kViewPartition));
    EXPECT_EQ(WizardStepState.quick, 2u);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(pResults->RecoveryTree().GetCount(), 0u);
    EXPECT_TRUE(list.CheckedFileIds.empty());
    EXPECT_TRUE(list.CheckedFolderItems.empty());
    EXPECT_TRUE(list.SaveFileIds.empty());
    EXPECT_TRUE(list.SaveFolderItems.empty());
    EXPECT_TRUE(list.CheckedTreeItems.empty());
    EXPECT_FALSE(Exists(copy));
    EXPECT_EQ(PreviewClearPending, 1u);
    EXPECT_EQ(fatFiles.head, nullptr);
    EXPECT_EQ(StartedFrame()->m_flags.results, 0);

    // After the automatic return home of an empty scan no question is asked.
    WizardStepState.resultsReady = kResultsReady;
    theApp.SwitchView(kViewResults);
    // Marks the view as reached by the automatic return home of an empty scan, in which case Back
    // asks nothing. It is reset afterwards so later tests see the normal question.
    AutoHomeMarker = 5;
    {
        BoxAnswerer answerer(IDNO);
        pResults->OnBack();
        EXPECT_TRUE(MessageRequests(answerer).empty());
    }
    AutoHomeMarker = 0;
}

TEST_F(ResultsViewTest, BackAfterAnExtensiveScanReturnsToTheFileSystemStepAndHomeEndsOnTheHomeView)
{
    CThirdView_HDD* pResults = Results();
    ScanSelection.scanKind = kScanExtensive;
    // An Extensive Scan's results. Back must return to the file-system step with that step's state
    // at 3.
    WizardStepState = {4, 0, 0, kResultsReady};
    theApp.SwitchView(kViewResults);
    {
        BoxAnswerer answerer(IDNO);
        pResults->OnBack();
        EXPECT_EQ(MessageRequests(answerer).size(), 1u);
    }
    EXPECT_EQ(theApp.m_nCurrentView, static_cast<UINT>(kViewFileSystem));
    EXPECT_EQ(WizardStepState.extensive, 3u);

    ScanSelection.scanKind = kScanQuick;
    // Home, unlike Back, clears every step's state and the ready flag, empties the marks and ends
    // on the home view.
    WizardStepState = {3, 3, 3, kResultsReady};
    theApp.SwitchView(kViewResults);
    pResults->ResultList().CheckedFileIds = {9};
    {
        BoxAnswerer answerer(IDNO);
        pResults->OnHome();
    }
    EXPECT_EQ(theApp.m_nCurrentView, static_cast<UINT>(kViewHome));
    EXPECT_EQ(WizardStepState.extensive, 0u);
    EXPECT_EQ(WizardStepState.fileTrace, 0u);
    EXPECT_EQ(WizardStepState.quick, 0u);
    EXPECT_EQ(WizardStepState.resultsReady, 0u);
    EXPECT_TRUE(pResults->ResultList().CheckedFileIds.empty());
}

// The program's shell, but its file dialog chooses the given path.
class ChosenFileShell final : public WizardShellUi
{
public:
    // Forwards everything to the wrapped shell except the file dialog, which reports the given
    // path as chosen without showing anything. The wrapped shell is held by reference and must
    // outlive this object.
    ChosenFileShell(WizardShellUi& shell, std::u16string path) : m_shell(shell), m_path(std::move(path)) {}
    void SwitchView(int index) override { m_shell.SwitchView(index); }
    void CreateProgressDlg(const char16_t* text) override { m_shell.CreateProgressDlg(text); }
    void SetProgressDlgText(const char16_t* text) override { m_shell.SetProgressDlgText(text); }
    void SetProgressDlgPos(std::uint32_t percent) override { m_shell.SetProgressDlgPos(percent); }
    void DestroyProgressDlg() override { m_shell.DestroyProgressDlg(); }
    bool RunFileDialog(const FileDialogRequest&, std::u16string& path) override
    {
        path = m_path;
        return true;
    }

private:
    WizardShellUi& m_shell;
    std::u16string m_path;
};

// What the results view shows: the columns' titles, each row's texts and box, the tree's boxes, the maps.
std::vector<std::string> ShownResults()
{
    // The view's visible state as lines of text: column titles, each row with its box, the tree's
    // items with their check states, and the marked ids and folders. A single EXPECT_EQ can then
    // compare two moments.
    CResultListCtrl& list = Results()->ResultList();
    CRecoveryTreeCtrl& tree = Results()->RecoveryTree();
    std::vector<std::string> shown;
    const int columns = list.GetHeaderCtrl()->GetItemCount();
    for (int column = 0; column < columns; ++column) {
        // Titles are read into a 64-character buffer; a longer title would come back cut.
        wchar_t title[64] = {};
        LVCOLUMNW info = {};
        info.mask = LVCF_TEXT;
        info.pszText = title;
        info.cchTextMax = 64;
        list.GetColumn(column, &info);
        shown.push_back("column " + Utf8(title));
    }
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::string line = "row";
        for (int column = 0; column < columns; ++column)
            line += " | " + Utf8(list.GetItemText(row, column));
        shown.push_back(line + " | box " + std::to_string(list.GetCheckState(row)));
    }
    // The root first, then every item below it in pre-order, so the tree's lines keep a fixed
    // order.
    std::vector<HTREEITEM> items{tree.GetRootItem()};
    for (HTREEITEM item : TreeItemsBelowRoot(tree))
        items.push_back(item);
    for (HTREEITEM item : items)
        shown.push_back("tree " + Utf8(tree.GetItemText(item)) + " " +
                        std::to_string(tree.GetItemCheckState(item)));
    for (std::uint64_t id : list.CheckedFileIds)
        shown.push_back("file " + std::to_string(id));
    for (TreeItemValue item : list.CheckedFolderItems)
        shown.push_back("folder " + Utf8(tree.GetItemText(reinterpret_cast<HTREEITEM>(item))));
    return shown;
}

TEST_F(ResultsViewTest, ASnapshotRefusedAsCutShortLeavesTheRowsColumnsAndMarksAsTheyWere)
{
    ASSERT_TRUE(QuickScanToResults(FindPartition("mbr-ext05", "2")));
    CRecoveryTreeCtrl& tree = Results()->RecoveryTree();
    CResultListCtrl& list = Results()->ResultList();
    std::uint32_t kind = 0;
    std::u16string modeName;
    // Maps the Quick Scan's letter back to its mode name and sets it on the selection, so the
    // written document carries the Quick Scan's mode.
    ASSERT_TRUE(SnapshotModeOfLetter(SnapshotModeLetter(kScanQuick), kind, modeName));
    ScanSelection.modeName = modeName;
    // A document of these results, cut short in its records.
    const std::filesystem::path document =
        std::filesystem::temp_directory_path() / test_support::UniqueTempName("cut-short", ".vqdx");
    // Writes a snapshot of the current results, then truncates it to half its size, so its records
    // end partway through.
    ASSERT_TRUE(WriteScanSnapshotFile(document.u16string().c_str()));
    std::filesystem::resize_file(document, std::filesystem::file_size(document) / 2);
    // Some marks of the user's: a folder listed, two of its files marked.
    for (HTREEITEM item : TreeItemsBelowRoot(tree))
        if (tree.GetItemText(item) == L"Sizes")
            tree.OnItemClick(TVHT_ONITEMLABEL, item);
    // Rows 1 and 3 must exist for the marks below.
    ASSERT_GT(list.GetItemCount(), 3);
    // Clicks the root's box, and clicks again unless it became unchecked, so the root ends
    // unchecked whichever state the first click reached.
    tree.OnItemClick(TVHT_ONITEMSTATEICON, tree.GetRootItem());
    if (tree.GetItemCheckState(tree.GetRootItem()) != kTreeUnchecked)
        tree.OnItemClick(TVHT_ONITEMSTATEICON, tree.GetRootItem());
    // Marks two of the folder's files, so the state to compare holds the user's own marks.
    list.OnBoxClick(1);
    list.OnBoxClick(3);
    const std::vector<std::string> before = ShownResults();

    // The engine's shell is swapped for one whose file dialog returns the truncated document, and
    // put back after the load.
    WizardShellUi* previous = engineUi.shell;
    ChosenFileShell shell(*previous, document.u16string());
    engineUi.shell = &shell;
    StartedFrame()->m_flags.loadSnapshot = 1;
    {
        // The refusal is answered; the progress box closes by itself.
        BoxAnswerer answerer(IDOK, L"Progress...");
        // SendMessage runs the load synchronously. The answerer sees each box it raised, and a
        // refusal is found by its text.
        StartedFrame()->SendMessage(WM_COMMAND, ID_LOAD_SNAPSHOT);
        bool refused = false;
        for (const MessageBoxFields& request : answerer.Requests())
            refused = refused || request.text.Find(L"Invalid Snapshot File") >= 0;
        EXPECT_TRUE(refused);
    }
    engineUi.shell = previous;
    std::filesystem::remove(document);
    // The refused load must leave every column, row, box and mark exactly as before, and the
    // results still ready.
    EXPECT_EQ(ShownResults(), before);
    EXPECT_EQ(WizardStepState.resultsReady, kResultsReady);
    Screenshot(L"results_after_a_refused_snapshot");
}

} // namespace
