/*
 * Drives the recovery program's wizard from a test: it finds the program's windows and controls,
 * posts clicks as WM_COMMAND, and reads trees, lists and message boxes inside the program's
 * process through RemoteTree, RemoteList and RemoteMemory. Every action polls with WaitUntil until
 * a condition holds, its deadline passes or the program exits. Fail records the wording, dumps the
 * program's top-level windows to stderr and takes a picture. AttachToFrame (called by Start) must
 * run first, because it fixes the five view handles that ShownStep compares against. Quiet and
 * WaitQuietWhile decide when a command has ended and set m_stepEnd, the tick that timings are read
 * from.
 */
#include "road_walker.h"

#include "support/screenshot.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>

namespace {

// Sleep between two checks in WaitUntil: a 10000 ms wait makes about 200 checks, fewer when the
// checks themselves take time.
constexpr DWORD kPollMs = 50;
// The much shorter sleep used only by Save's watch loops, so the moment the save's message appears
// is caught within a few milliseconds.
constexpr DWORD kSaveWatchMs = 5;

// The home view's controls and the steps' buttons.
constexpr int kHomePathBox = 61492;
// The three mode buttons; ChooseMode clicks only Quick Scan's as a button and posts the other two
// to the frame as commands.
constexpr int kHomeQuickScan = 131;
constexpr int kHomeFileTrace = 132;
constexpr int kHomeExtensiveScan = 133;
constexpr int kStepForward = 159; // Next, Scan, Save
// Shares the value 132 with kHomeFileTrace. The two are told apart by where they are used: one is
// posted to the frame as a command, the other is searched for as a button in the shown step's
// view.
constexpr int kStepStop = 132;
// The partition step's sector range fields, filled only by ScanAndStop when it is given a first
// sector.
constexpr int kStartSectorBox = 61462;
constexpr int kEndSectorBox = 61461;
constexpr int kStepTreeId = 162; // the partition step's partitions, the results view's folders
constexpr int kFileSystemTreeId = 156;
constexpr int kResultListId = 165;
// The File Types dialog's tree of signature types, and the control whose text StartScan keeps in
// m_traceItemSize.
constexpr int kFileTypeTree = 1085;
constexpr int kFileTypeSize = 1105;
// The common file dialog's name box: the combo box of the Explorer style, the edit of the old one.
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;
// The static where a message box keeps its text (the program's drawn boxes keep it hidden).
constexpr int kMessageTextId = 0xFFFF;
// Caption of the dialog shown while a save runs; Save and StopSave watch for it by this text.
constexpr wchar_t kSavingCaption[] = L"Data is Saving please wait...";

// EnumChildWindows visits descendants at every depth, so the list is flat and includes
// grandchildren. The callback is a captureless lambda, so it converts to the plain function
// pointer the API needs, and the vector travels through the LPARAM.
std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// The class comparison is exact and case-sensitive (std::wstring ==), unlike StaticTexts, which
// uses _wcsicmp.
bool HasChildOfClass(HWND parent, const wchar_t* className)
{
    for (HWND child : ChildWindows(parent)) {
        if (ProgramDriver::ClassName(child) == className)
            return true;
    }
    return false;
}

// Two-pass UTF-8 conversion: the first call, with no buffer, returns the byte count, and the
// second fills a string of that size. The explicit length means no terminator is counted; for
// example, L"é" yields 2 bytes. Empty input returns early, so the zero-length calls are never
// made.
std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

} // namespace

// An empty folder turns pictures off everywhere: Shot, ScreenShot and the scanning pause in Scan
// all check m_shots. SHCreateDirectoryExW also makes missing parent folders. Its result is not
// checked; WriteShot reports each picture that cannot be written.
RoadWalker::RoadWalker(ProgramDriver& program, std::wstring shotsFolder)
    : m_program(program), m_shots(std::move(shotsFolder))
{
    if (!m_shots.empty())
        SHCreateDirectoryExW(nullptr, m_shots.c_str(), nullptr);
}

// The condition is checked before the deadline. A condition that already holds therefore returns
// true even with a timeout of 0, which is why the conditions below can call WaitForBox with 0.
// With a timeout of 0, a false condition gets exactly one check and then returns false. An exited
// program ends the wait early with false.
bool RoadWalker::WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() >= deadline || !m_program.Running())
            return false;
        Sleep(kPollMs);
    }
}

bool RoadWalker::Start(const std::wstring& arguments, const std::wstring& currentFolder)
{
    if (!m_program.Start(arguments, currentFolder))
        return Fail(L"the program did not start");
    return AttachToFrame();
}

bool RoadWalker::AttachToFrame()
{
    // m_stepEnd starts as the moment the frame was found, so a timing read before any step is
    // counted from there.
    m_frame = m_program.WaitForFrame(kStepWaitMs);
    if (m_frame == nullptr)
        return Fail(L"no frame came");
    m_stepEnd = GetTickCount64();
    // At the start the home view is shown and the others carry the ids of their steps; a switch only
    // trades ids, so the windows are known by their handles from here on.
    m_views[0] = ProgramDriver::ShownView(m_frame);
    // Views 1 to 4 are taken by id in the same order as the steps table in ShownStep (drive,
    // partition, file system, results), so index i of m_views maps to steps[i].
    for (int i = 1; i < 5; ++i)
        m_views[i] = GetDlgItem(m_frame, kShownViewId + i);
    return true;
}

WizardStep RoadWalker::ShownStep() const
{
    // Unknown is returned when the shown view is none of the five handles or is hidden, for
    // example while one view is being swapped for another.
    HWND shown = ProgramDriver::ShownView(m_frame);
    const WizardStep steps[] = {WizardStep::Home, WizardStep::Drive, WizardStep::Partition,
                                WizardStep::FileSystem, WizardStep::Results};
    for (int i = 0; i < 5; ++i) {
        if (shown != nullptr && shown == m_views[i] && IsWindowVisible(shown))
            return steps[i];
    }
    return WizardStep::Unknown;
}

bool RoadWalker::WaitForStep(WizardStep step, DWORD timeoutMs)
{
    return WaitUntil([&] { return ShownStep() == step; }, timeoutMs);
}

bool RoadWalker::ClickViewButton(int id, DWORD timeoutMs)
{
    HWND button = nullptr;
    // The view is looked up again on each poll because the shown view may change during the wait;
    // a button found in an earlier view would be the wrong one.
    const bool ready = WaitUntil(
        [&] {
            button = FindChild(ProgramDriver::ShownView(m_frame), id, L"Button");
            // Under a modal window (shown or still on its way) the user reaches no button of the frame.
            return button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button) &&
                   IsWindowEnabled(m_frame);
        },
        timeoutMs);
    if (!ready)
        return Fail(L"button " + std::to_wstring(id) + L" of the shown view was not ready");
    // The click is posted to the button's parent as the notification a real click produces, so
    // this returns before the program has handled it. Callers wait for the effect, such as the
    // next step or a box.
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

// Pictures the window itself through CaptureFramedWindow. ScreenShot instead reads the screen
// under the frame's rectangle, so it also shows whatever lies on top, such as a box over the
// frame.
void RoadWalker::Shot(const std::wstring& name, HWND window)
{
    if (m_shots.empty())
        return;
    if (window == nullptr)
        window = m_frame;
    // The program paints what the last message changed before the picture is read off the screen.
    Sleep(300);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = test_support::CaptureFramedWindow(window, width, height);
    WriteShot(name, pixels, width, height);
}

void RoadWalker::ScreenShot(const std::wstring& name)
{
    if (m_shots.empty())
        return;
    Sleep(300);
    RECT area = {};
    GetWindowRect(m_frame, &area);
    HDC screen = GetDC(nullptr);
    const std::vector<std::uint32_t> pixels = test_support::CaptureDc(screen, area);
    ReleaseDC(nullptr, screen);
    // The size comes from the frame's rectangle; for example, left 10 and right 810 give a width
    // of 800.
    WriteShot(name, pixels, area.right - area.left, area.bottom - area.top);
}

void RoadWalker::WriteShot(const std::wstring& name, const std::vector<std::uint32_t>& pixels, int width,
                           int height)
{
    wchar_t number[8] = {};
    // The counter rises even when the picture cannot be written, so numbers follow the order of
    // calls. "%02d" pads to two digits: the third picture named "results" becomes
    // "03-results.png", and from 100 on the numbers take three digits.
    swprintf(number, 8, L"%02d", ++m_shotNumber);
    const std::wstring path = m_shots + L"\\" + number + L"-" + name + L".png";
    if (pixels.empty() || !test_support::WritePng(path, pixels.data(), width, height))
        fwprintf(stderr, L"road: no picture %ls\n", path.c_str());
}

// Returns false in every case so callers can write return Fail(...). For each top-level window it
// prints the class, the caption, the push-button texts in brackets and the static texts. The
// picture is taken only while the frame still exists; Shot adds its own 300 ms pause.
bool RoadWalker::Fail(const std::wstring& what)
{
    m_failure = what;
    fprintf(stderr, "road: %s\n", Narrow(what).c_str());
    for (HWND window : m_program.TopLevelWindows()) {
        std::wstring buttons;
        for (const std::wstring& text : ProgramDriver::PushButtonTexts(window))
            buttons += L" [" + text + L"]";
        fprintf(stderr, "road:   window %s \"%s\"%s %s\n", Narrow(ProgramDriver::ClassName(window)).c_str(),
                Narrow(ProgramDriver::Text(window)).c_str(), Narrow(buttons).c_str(),
                Narrow(StaticTexts(window)).c_str());
    }
    if (m_frame != nullptr && IsWindow(m_frame))
        Shot(L"failure");
    return false;
}

// Returns the first top-level window of the program, other than the frame, that passes the test.
// Quiet passes a test that accepts any window, so any second window at all counts.
HWND RoadWalker::Partner(const std::function<bool(HWND)>& test) const
{
    for (HWND window : m_program.TopLevelWindows()) {
        if (window != m_frame && test(window))
            return window;
    }
    return nullptr;
}

bool RoadWalker::Quiet() const
{
    // A modal loop disables the frame when its window is made, and shows the window only once the loop
    // first finds the queue empty: a box on its way is seen by the frame's state before it can be seen.
    if (!IsWindowEnabled(m_frame) || Partner([](HWND) { return true; }) != nullptr)
        return false;
    // The windows alone do not show that a command has ended: Save Recovery Snapshot writes its file on
    // the frame's thread after the file dialog has gone, with the frame enabled and no other window up.
    // That thread takes a sent message only once it is back in its message loop.
    DWORD_PTR result = 0;
    // SendMessageTimeoutW returns zero when the frame's thread does not take WM_NULL within
    // kStepWaitMs. A thread busy outside its loop therefore reads as not quiet, and this call may
    // block for up to that long.
    return SendMessageTimeoutW(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, kStepWaitMs, &result) != 0;
}

bool RoadWalker::WaitQuiet(DWORD timeoutMs)
{
    // The answer function never answers anything, so only Quiet decides.
    return WaitQuietWhile([] { return false; }, timeoutMs);
}

bool RoadWalker::WaitQuietAnsweringNotices(DWORD timeoutMs)
{
    return WaitQuietWhile(
        [this] {
            // Each poll answers at most one box titled with the program's title that has OK: it is
            // printed, pictured and clicked. The true result restarts the quiet count.
            HWND notice = m_program.WaitForBox(kProgramTitle, {L"OK"}, 0);
            if (notice == nullptr)
                return false;
            PrintMessage(notice);
            Shot(L"notice", notice);
            ProgramDriver::ClickButton(notice, L"OK");
            return true;
        },
        timeoutMs);
}

// `answerBox` answers a box that the wait may meet, and says whether it did; the quiet is counted from
// after it.
bool RoadWalker::WaitQuietWhile(const std::function<bool()>& answerBox, DWORD timeoutMs)
{
    // Quiet for a while: a please-wait box may come a moment after the click.
    int quietPolls = 0;
    ULONGLONG quietSince = 0;
    // Six quiet polls in a row are needed. The first poll records quietSince, and any answered box
    // or non-quiet poll resets the count to 0. With 50 ms sleeps, that is five sleeps, about 250
    // ms plus the time Quiet takes, after the first quiet poll.
    const bool quiet = WaitUntil(
        [&] {
            if (answerBox()) {
                quietPolls = 0;
            } else if (!Quiet()) {
                quietPolls = 0;
            } else if (quietPolls++ == 0) {
                quietSince = GetTickCount64();
            }
            return quietPolls >= 6;
        },
        timeoutMs);
    if (!quiet)
        return Fail(L"the program did not become quiet");
    // m_stepEnd is the start of the quiet run, not the end of the wait, so the confirming polls
    // are not counted in a timing.
    m_stepEnd = quietSince;
    return true;
}

std::wstring RoadWalker::StaticTexts(HWND dialog)
{
    std::wstring texts;
    for (HWND child : ChildWindows(dialog)) {
        // The class is compared without case. Hidden statics are skipped except the one with
        // kMessageTextId, where message boxes keep their text.
        if (_wcsicmp(ProgramDriver::ClassName(child).c_str(), L"Static") != 0 ||
            (!IsWindowVisible(child) && GetDlgCtrlID(child) != kMessageTextId))
            continue;
        const std::wstring text = ProgramDriver::Text(child);
        // Empty texts are skipped so that the single-space joining never produces doubled spaces.
        if (text.empty())
            continue;
        if (!texts.empty())
            texts += L" ";
        texts += text;
    }
    return texts;
}

void RoadWalker::PrintMessage(HWND box)
{
    std::wstring text = StaticTexts(box);
    // Line breaks and tabs become spaces so each message stays one tab-separated line on stdout.
    // The flush lets a reader of the pipe see it at once.
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n' || c == L'\t')
            c = L' ';
    }
    printf("message\t%s\n", Narrow(text).c_str());
    fflush(stdout);
}

// Counts files at every depth, but not the folders themselves; a missing folder gives 0. For
// example, a\1.txt and a\b\2.txt give 2.
int RoadWalker::CountFiles(const std::wstring& folder)
{
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int files = 0;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            files += CountFiles(folder + L"\\" + name);
        else
            ++files;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

HWND RoadWalker::WaitForMessage(const std::vector<std::wstring>& buttons, DWORD timeoutMs)
{
    return m_program.WaitForBox(kProgramTitle, buttons, timeoutMs);
}

bool RoadWalker::TypeImagePath(const std::wstring& path)
{
    if (!WaitForStep(WizardStep::Home))
        return Fail(L"the home view is not shown");
    // The box is looked up in the shown view, which the wait above has confirmed is home.
    HWND box = FindChild(ProgramDriver::ShownView(m_frame), kHomePathBox, L"Edit");
    if (box == nullptr)
        return Fail(L"the home view has no path box");
    // WM_SETTEXT replaces the whole text at once and, being sent, returns once the box holds it.
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    Shot(L"home-path");
    return true;
}

bool RoadWalker::ChooseMode(RoadMode mode)
{
    // Any mode that is neither Quick nor Extensive maps to the file trace button.
    const int button = mode == RoadMode::Quick       ? kHomeQuickScan
                       : mode == RoadMode::Extensive ? kHomeExtensiveScan
                                                     : kHomeFileTrace;
    // The home view shows only Quick Scan's button; the other modes are the frame's commands.
    if (mode == RoadMode::Quick) {
        if (!ClickViewButton(button))
            return false;
    } else {
        ProgramDriver::PostCommand(m_frame, button);
    }
    if (!WaitForStep(WizardStep::Drive))
        return Fail(L"the drive step did not follow the mode button");
    Shot(L"drive-step");
    return true;
}

bool RoadWalker::SearchPartitions()
{
    // Next on the drive step starts the partition search, which first asks the Partition Type
    // question; it is answered with OK.
    if (!ClickViewButton(kStepForward))
        return false;
    HWND question = nullptr;
    if (!WaitUntil(
            [&] {
                question = m_program.WaitForBox(L"Partition Type", {L"OK"}, 0);
                return question != nullptr;
            },
            kStepWaitMs))
        return Fail(L"no Partition Type question");
    Shot(L"partition-type", question);
    ProgramDriver::ClickButton(question, L"OK");
    if (!WaitForStep(WizardStep::Partition))
        return Fail(L"the partition step did not follow");
    // The search fills the tree on its worker; Scan shows once it has ended.
    HWND scan = nullptr;
    if (!WaitUntil(
            [&] {
                scan = FindChild(ProgramDriver::ShownView(m_frame), kStepForward, L"Button");
                return scan != nullptr && IsWindowVisible(scan) && IsWindowEnabled(scan) && Quiet();
            },
            kStepWaitMs))
        return Fail(L"the partition search did not end");
    // The partition step's time ends when Scan is usable and the program is quiet, not when the
    // step appeared.
    m_stepEnd = GetTickCount64();
    Shot(L"partition-step");
    return true;
}

bool RoadWalker::ChoosePartition(int row)
{
    HWND treeWindow = FindChild(ProgramDriver::ShownView(m_frame), kStepTreeId, L"SysTreeView32");
    if (treeWindow == nullptr)
        return Fail(L"the partition step has no tree");
    RemoteTree tree(m_program.Process(), treeWindow);
    // The partitions hang below the disk's group, named from "Partition 0" in table order.
    const std::wstring name = L"Partition " + std::to_wstring(row - 1);
    // Depth-first search over the whole tree, returning the first item with the name at any depth.
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM parent) -> HTREEITEM {
        for (HTREEITEM child : tree.Children(parent)) {
            if (tree.Text(child) == name)
                return child;
            if (HTREEITEM below = find(child))
                return below;
        }
        return nullptr;
    };
    HTREEITEM item = find(nullptr);
    if (item == nullptr)
        return Fail(L"the tree has no " + name);
    tree.EnsureVisible(item);
    if (!tree.ClickPart(item, TVHT_ONITEMLABEL))
        return Fail(L"no place to click on " + name);
    const bool selected = WaitUntil(
        [&] {
            // TVM_GETNEXTITEM with TVGN_CARET returns the tree's selected item, so the wait ends
            // only once the click has really selected the partition.
            return reinterpret_cast<HTREEITEM>(SendMessageW(treeWindow, TVM_GETNEXTITEM, TVGN_CARET, 0)) ==
                   item;
        },
        kStepWaitMs);
    if (!selected)
        return Fail(name + L" was not selected");
    Shot(L"partition-chosen");
    return true;
}

bool RoadWalker::StartScan(RoadMode mode)
{
    if (!ClickViewButton(kStepForward))
        return false;
    // Only the file trace mode opens the File Types dialog after Scan; the other modes return as
    // soon as the click is posted.
    if (mode == RoadMode::Trace) {
        HWND types = nullptr;
        if (!WaitUntil(
                [&] {
                    types = m_program.WaitForBox(L"File Types", {L"OK"}, 0);
                    return types != nullptr;
                },
                kStepWaitMs))
            return Fail(L"no File Types dialog");
        // Every type of the signature file: the root's box checked (its types start checked).
        RemoteTree typeTree(m_program.Process(), GetDlgItem(types, kFileTypeTree));
        HTREEITEM typesRoot = typeTree.Root();
        // Clicks the root's state box until its check state reads 2, with at most two clicks: the
        // counter fails the third round before clicking. A root already at 2 gets no click, and
        // 300 ms pass between a click and the next read.
        for (int clicks = 0; typesRoot != nullptr && typeTree.CheckState(typesRoot) != 2; ++clicks) {
            if (clicks == 2 || !typeTree.ClickPart(typesRoot, TVHT_ONITEMSTATEICON))
                return Fail(L"the File Types root's box does not come on");
            Sleep(300);
        }
        if (typesRoot == nullptr)
            return Fail(L"the File Types dialog lists no types");
        HWND size = GetDlgItem(types, kFileTypeSize);
        // Keeps the size control's text for the caller; it is empty when the dialog has no such
        // control.
        m_traceItemSize = size != nullptr ? ProgramDriver::Text(size) : L"";
        Shot(L"file-types", types);
        ProgramDriver::ClickButton(types, L"OK");
    }
    return true;
}

bool RoadWalker::Scan(RoadMode mode, DWORD timeoutMs)
{
    if (!StartScan(mode))
        return false;
    // Extensive Scan first lists the found volumes on the file-system step; the other modes go
    // straight to the results.
    const WizardStep next = mode == RoadMode::Extensive ? WizardStep::FileSystem : WizardStep::Results;
    if (!m_shots.empty()) {
        // The half-second pause happens only when pictures are kept, so a run without pictures is
        // not slowed.
        Sleep(500);
        Shot(L"scanning");
    }
    // timeoutMs is used both here and in SettleAfterScan, so the whole call may take up to about
    // twice that.
    if (!WaitForStep(next, timeoutMs))
        return Fail(L"the scan did not end in time");
    if (!SettleAfterScan(next, timeoutMs))
        return false;
    Shot(mode == RoadMode::Extensive ? L"file-system-step" : L"results");
    return true;
}

bool RoadWalker::SettleAfterScan(WizardStep step, DWORD timeoutMs)
{
    if (!WaitQuietAnsweringNotices(timeoutMs))
        return false;
    // A notice such as "nothing found" takes the wizard elsewhere once it is answered.
    if (ShownStep() != step)
        return Fail(L"the scan's step did not stay after its message");
    return true;
}

bool RoadWalker::ChooseVolume(int k, DWORD timeoutMs)
{
    HWND treeWindow = FindChild(ProgramDriver::ShownView(m_frame), kFileSystemTreeId, L"SysTreeView32");
    if (treeWindow == nullptr)
        return Fail(L"the file-system step has no tree");
    RemoteTree tree(m_program.Process(), treeWindow);
    // The found volumes, "NTFS @ <sector>" and the like, in the order found, at any depth.
    std::vector<HTREEITEM> volumes;
    // Preorder walk: a parent is collected before its children. The volumes therefore keep the
    // tree's top-to-bottom order, and any item whose text contains " @" counts.
    std::function<void(HTREEITEM)> collect = [&](HTREEITEM parent) {
        for (HTREEITEM child : tree.Children(parent)) {
            if (tree.Text(child).find(L" @") != std::wstring::npos)
                volumes.push_back(child);
            collect(child);
        }
    };
    collect(nullptr);
    // k is 1-based; with three volumes found, k = 2 takes the second in tree order, and 0 or 4
    // fail with the count.
    if (k < 1 || static_cast<size_t>(k) > volumes.size())
        return Fail(L"the scan found " + std::to_wstring(volumes.size()) + L" volumes, none numbered " +
                    std::to_wstring(k));
    HTREEITEM item = volumes[static_cast<size_t>(k - 1)];
    // Writes a "volume" line with the chosen item's text to stdout for the test's reader.
    printf("volume\t%s\n", Narrow(tree.Text(item)).c_str());
    tree.EnsureVisible(item);
    if (!tree.ClickPart(item, TVHT_ONITEMLABEL))
        return Fail(L"no place to click on the volume");
    Sleep(300);
    Shot(L"volume-chosen");
    if (!ClickViewButton(kStepForward))
        return false;
    Sleep(500);
    Shot(L"parsing");
    if (!WaitForStep(WizardStep::Results, timeoutMs))
        return Fail(L"the results view did not follow the volume's Next");
    if (!SettleAfterScan(WizardStep::Results, timeoutMs))
        return false;
    Shot(L"results");
    return true;
}

bool RoadWalker::ScanAndStop(RoadMode mode, const std::wstring& firstSector, const std::wstring& lastSector,
                             DWORD timeoutMs)
{
    // The range is set only when a first sector is given; the last sector is then written as
    // given, even if empty.
    if (!firstSector.empty()) {
        HWND view = ProgramDriver::ShownView(m_frame);
        HWND first = FindChild(view, kStartSectorBox, L"Edit");
        HWND last = FindChild(view, kEndSectorBox, L"Edit");
        if (first == nullptr || last == nullptr)
            return Fail(L"the partition step has no sector fields");
        SendMessageW(first, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(firstSector.c_str()));
        SendMessageW(last, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lastSector.c_str()));
    }
    if (!StartScan(mode))
        return false;
    // A small scan may end before its Stop can be pressed: then the step it ended on stands, and the wait
    // below reads it.
    HWND stopButton = nullptr;
    const bool stopReady = WaitUntil(
        [&] {
            stopButton = FindChild(ProgramDriver::ShownView(m_frame), kStepStop, L"Button");
            if (stopButton != nullptr && IsWindowVisible(stopButton) && IsWindowEnabled(stopButton) &&
                IsWindowEnabled(m_frame))
                return true;
            stopButton = nullptr;
            const WizardStep step = ShownStep();
            // Ends the wait without a Stop button when the scan has already reached results or
            // home, or an OK box is up. stopButton stays null, so nothing is clicked below.
            return step == WizardStep::Results || step == WizardStep::Home ||
                   m_program.WaitForBox(kProgramTitle, {L"OK"}, 0) != nullptr;
        },
        kStepWaitMs);
    if (!stopReady)
        return Fail(L"button " + std::to_wstring(kStepStop) + L" of the shown view was not ready");
    if (stopButton != nullptr)
        PostMessageW(GetParent(stopButton), WM_COMMAND, MAKEWPARAM(kStepStop, BN_CLICKED),
                     reinterpret_cast<LPARAM>(stopButton));
    // A scan that ends before its Stop is handled asks nothing: the step it ended on is where the stop
    // ends too.
    bool asked = false;
    const bool settled = WaitUntil(
        [&] {
            // Only the first Yes/No question is answered, with Yes; once asked is set, later
            // Yes/No boxes are not looked for.
            HWND question = asked ? nullptr : m_program.WaitForBox(kProgramTitle, {L"Yes", L"No"}, 0);
            if (question != nullptr) {
                PrintMessage(question);
                Shot(L"stop-question", question);
                ProgramDriver::ClickButton(question, L"Yes");
                asked = true;
                return false;
            }
            // "Nothing found" and the like: read, pictured and answered.
            if (HWND notice = m_program.WaitForBox(kProgramTitle, {L"OK"}, 0)) {
                PrintMessage(notice);
                Shot(L"stopped-notice", notice);
                // An OK notice is written twice: as a "message" line by PrintMessage and again as
                // a "notice" line.
                printf("notice\t%s\n", Narrow(StaticTexts(notice)).c_str());
                ProgramDriver::ClickButton(notice, L"OK");
                return false;
            }
            const WizardStep step = ShownStep();
            if (step != WizardStep::Results && step != WizardStep::FileSystem && step != WizardStep::Home)
                return false;
            HWND stop = FindChild(ProgramDriver::ShownView(m_frame), kStepStop, L"Button");
            // Settled means a final step is shown, Stop is gone or hidden, and the program is
            // quiet.
            return (stop == nullptr || !IsWindowVisible(stop)) && Quiet();
        },
        timeoutMs);
    // This line is also printed when Stop was clicked but no question came, since asked stays
    // false in both cases.
    if (settled && !asked)
        puts("stop\tthe scan ended before Stop was handled");
    if (!settled)
        return Fail(L"the stopped scan did not end on a step");
    Shot(L"stopped");
    return true;
}

bool RoadWalker::Leave(int button, const std::vector<WizardStep>& to)
{
    // Recording the starting step means that a target list which includes it is met only after the
    // view has really changed.
    const WizardStep from = ShownStep();
    if (!ClickViewButton(button))
        return false;
    const bool arrived = WaitUntil(
        [&] {
            // Any Yes/No question on the way, such as an offer to keep a snapshot, is answered No
            // so that the move goes on.
            if (HWND question = m_program.WaitForBox(kProgramTitle, {L"Yes", L"No"}, 0)) {
                PrintMessage(question);
                Shot(L"snapshot-question", question);
                ProgramDriver::ClickButton(question, L"No");
                return false;
            }
            const WizardStep step = ShownStep();
            return step != from && std::find(to.begin(), to.end(), step) != to.end() && Quiet();
        },
        kStepWaitMs);
    if (!arrived)
        return Fail(button == kStepHome ? L"Home did not reach its step" : L"Back did not reach its step");
    Shot(button == kStepHome ? L"after-home" : L"after-back");
    return true;
}

RemoteTree RoadWalker::ResultTree() const
{
    // Looks in the results view by its handle from AttachToFrame, whichever view is shown now.
    return RemoteTree(m_program.Process(), FindChild(m_views[4], kStepTreeId, L"SysTreeView32"));
}

std::vector<std::vector<std::wstring>> RoadWalker::ResultRows(int most) const
{
    // Without the list, no rows are returned; otherwise most is passed on to RemoteList::Rows.
    HWND list = FindChild(m_views[4], kResultListId, L"SysListView32");
    if (list == nullptr)
        return {};
    return RemoteList(m_program.Process(), list).Rows(most);
}

bool RoadWalker::ToggleBox(HTREEITEM item, DWORD timeoutMs)
{
    RemoteTree tree = ResultTree();
    // The change is detected by comparing the state before and after, so the same call can check
    // or clear a box.
    const int before = tree.CheckState(item);
    tree.EnsureVisible(item);
    if (!tree.ClickPart(item, TVHT_ONITEMSTATEICON))
        return Fail(L"no box to click on " + tree.Text(item));
    if (!WaitUntil([&] { return tree.CheckState(item) != before; }, timeoutMs))
        return Fail(L"the box of " + tree.Text(item) + L" did not change");
    return WaitQuiet(timeoutMs);
}

bool RoadWalker::ClickResultHeader(int column, DWORD timeoutMs)
{
    HWND list = FindChild(m_views[4], kResultListId, L"SysListView32");
    HWND header = list != nullptr ? reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)) : nullptr;
    // HDM_GETITEMRECT writes its RECT through a pointer in the header's own process, so the
    // rectangle goes through memory allocated there and is read back.
    RemoteMemory remote(m_program.Process(), sizeof(RECT));
    RECT rect = {};
    if (header == nullptr || !remote.Valid() ||
        SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), remote.Param()) == 0 ||
        !remote.Read(&rect, sizeof rect))
        return Fail(L"the result list has no header item " + std::to_wstring(column));
    // The click lands at the item's centre; for example, left 100, right 180, top 0 and bottom 20
    // give (140, 10), packed with x in the low word.
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // Sent, not posted: each returns once the header, and the view its click goes to, have handled it.
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(header, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_NORMAL, timeoutMs, &result) == 0 ||
        SendMessageTimeoutW(header, WM_LBUTTONUP, 0, at, SMTO_NORMAL, timeoutMs, &result) == 0)
        return Fail(L"the program did not answer a click on the header");
    // Because both messages were sent and returned, this tick follows the program's handling of
    // the click.
    m_stepEnd = GetTickCount64();
    return true;
}

bool RoadWalker::Expand(HTREEITEM item)
{
    RemoteTree tree = ResultTree();
    // An item already expanded returns at once, without waiting for quiet.
    if (tree.Expanded(item))
        return true;
    tree.EnsureVisible(item);
    if (!tree.ClickPart(item, TVHT_ONITEMBUTTON))
        return Fail(L"no button to expand " + tree.Text(item));
    if (!WaitUntil([&] { return tree.Expanded(item); }, kStepWaitMs))
        return Fail(tree.Text(item) + L" did not expand");
    return WaitQuiet();
}

bool RoadWalker::ListFolder(HTREEITEM item, DWORD timeoutMs)
{
    RemoteTree tree = ResultTree();
    tree.EnsureVisible(item);
    if (!tree.ClickPart(item, TVHT_ONITEMLABEL))
        return Fail(L"no place to click on " + tree.Text(item));
    // Done once the program's tree reports the item as selected; the quiet wait then covers
    // filling the list.
    if (!WaitUntil([&] { return tree.Selected() == item; }, timeoutMs))
        return Fail(L"the list of " + tree.Text(item) + L" did not come");
    return WaitQuiet(timeoutMs);
}

HTREEITEM RoadWalker::FolderItem(const std::wstring& path)
{
    RemoteTree tree = ResultTree();
    HTREEITEM item = tree.Root();
    size_t start = 0;
    // The path is split on either slash, and empty pieces from doubled or leading separators are
    // skipped. Each name is looked up among the children of the item reached so far, so the root's
    // own name is not part of the path: "a\\b" expands the root, finds "a", expands it and finds
    // "b".
    while (item != nullptr && start < path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        if (!Expand(item))
            return nullptr;
        item = tree.Child(item, name);
        // Fail only records the missing name; the loop ends because item is null, and null is
        // returned.
        if (item == nullptr)
            Fail(L"no folder " + name + L" in the results tree");
    }
    return item;
}

namespace {

// The folder's names from the drive down: "Z:\\a\\b" gives "Z:", "a", "b".
std::vector<std::wstring> FolderNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    size_t start = 0;
    // Using <= lets a final name that has no trailing separator be taken; after a trailing
    // separator, start passes the size and the loop ends.
    while (start <= folder.size()) {
        size_t end = folder.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = folder.size();
        if (end > start)
            names.push_back(folder.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// The browser shows a drive as "<label> (Z:)".
bool IsDriveItem(const std::wstring& text, const std::wstring& drive)
{
    // Compares the last drive.size() + 2 characters without case; "Data (Z:)" with "Z:" compares
    // "(Z:)". The size check keeps substr in range.
    return text.size() >= drive.size() + 2 &&
           SameName(text.substr(text.size() - drive.size() - 2), L"(" + drive + L")");
}

// Whether the tree's selected item is the folder: its names up to the drive are the path's.
bool SelectedIsFolder(const RemoteTree& tree, const std::vector<std::wstring>& names)
{
    HTREEITEM item = tree.Selected();
    // Walks up from the selected item while matching names from the last down to index 1. The item
    // left over must then be the drive: for "Z:", "a", "b" the chain must be "b", then "a", then
    // "... (Z:)". With a drive alone, the selected item itself must be the drive.
    for (size_t i = names.size(); i-- > 1;) {
        if (item == nullptr || !SameName(tree.Text(item), names[i]))
            return false;
        item = tree.Parent(item);
    }
    return item != nullptr && IsDriveItem(tree.Text(item), names[0]);
}

} // namespace

bool RoadWalker::ChooseBrowserFolder(HWND browser, const std::wstring& folder)
{
    HWND treeWindow = nullptr;
    // The loop keeps overwriting, so the last tree in enumeration order is used.
    for (HWND child : ChildWindows(browser)) {
        if (ProgramDriver::ClassName(child) == L"SysTreeView32")
            treeWindow = child;
    }
    const std::vector<std::wstring> names = FolderNames(folder);
    if (treeWindow == nullptr || names.empty())
        return Fail(L"the folder browser has no tree");
    RemoteTree tree(m_program.Process(), treeWindow);
    // The browser offers the program's current folder; where it stops short, the folder is opened
    // level by level from its drive, as a user does.
    if (WaitUntil([&] { return SelectedIsFolder(tree, names); }, 3000))
        return true;
    HTREEITEM item = nullptr;
    std::function<HTREEITEM(HTREEITEM)> findDrive = [&](HTREEITEM parent) -> HTREEITEM {
        for (HTREEITEM child : tree.Children(parent)) {
            if (IsDriveItem(tree.Text(child), names[0]))
                return child;
            if (HTREEITEM below = findDrive(child))
                return below;
        }
        return nullptr;
    };
    // The drive is searched depth-first at any level, because the browser may show drives below
    // another item.
    item = findDrive(nullptr);
    for (size_t i = 1; item != nullptr && i < names.size(); ++i) {
        if (!tree.Expanded(item)) {
            tree.EnsureVisible(item);
            if (!tree.ClickPart(item, TVHT_ONITEMBUTTON))
                return Fail(L"the folder browser offers no button on " + tree.Text(item));
        }
        HTREEITEM parent = item;
        item = nullptr;
        // The result of this wait is not checked: on timeout item stays null, the loop ends, and
        // the failure below reports the folder.
        WaitUntil(
            [&] {
                for (HTREEITEM child : tree.Children(parent)) {
                    if (SameName(tree.Text(child), names[i]))
                        item = child;
                }
                return item != nullptr;
            },
            10000);
    }
    if (item == nullptr)
        return Fail(L"the folder browser does not show " + folder);
    tree.EnsureVisible(item);
    // The click's result is not checked; the selection wait that follows is what decides.
    tree.ClickPart(item, TVHT_ONITEMLABEL);
    if (!WaitUntil([&] { return SelectedIsFolder(tree, names); }, 10000))
        return Fail(L"the folder browser did not select " + folder);
    return true;
}

bool RoadWalker::StartSave(const std::wstring& folder)
{
    if (!ClickViewButton(kStepForward))
        return false;
    // The folder browser: a dialog with a tree of folders and OK.
    HWND browser = nullptr;
    if (!WaitUntil(
            [&] {
                // The browser is recognised as a standard dialog window class with an OK button
                // and a tree of folders.
                browser = Partner([](HWND window) {
                    return ProgramDriver::ClassName(window) == L"#32770" &&
                           FindChild(window, IDOK, L"Button") != nullptr &&
                           HasChildOfClass(window, L"SysTreeView32");
                });
                return browser != nullptr;
            },
            kStepWaitMs))
        return Fail(L"no folder browser after Save");
    if (!ChooseBrowserFolder(browser, folder))
        return false;
    Shot(L"folder-browser", browser);
    HWND ok = FindChild(browser, IDOK, L"Button");
    // m_saveStart marks the moment just before OK is posted, which starts the save.
    m_saveStart = GetTickCount64();
    PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    return true;
}

bool RoadWalker::Save(const std::wstring& folder, std::wstring& outcome, DWORD timeoutMs)
{
    if (!StartSave(folder))
        return false;
    HWND saving = nullptr;
    // The picture of the saving dialog is taken only if it comes within five seconds; a save that
    // ends sooner has none, and saving stays null, which skips the watch loop.
    if (WaitUntil(
            [&] {
                saving = m_program.WaitForBox(kSavingCaption, {}, 0);
                return saving != nullptr;
            },
            5000))
        Shot(L"saving", saving);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // While the save runs only the saving dialog is watched, by one question every few milliseconds: the
    // message box disables it. Searching all the program's windows 50 times a second would take a share
    // of the Wine server from the program's file writes, and a timing would count it as the program's.
    for (int look = 0; saving != nullptr && GetTickCount64() < deadline; ++look) {
        // GetWindowLongW returns 0 for a window that no longer exists, so a zero style means the
        // dialog has closed. The program's liveness is checked only every 20th look, about every
        // 100 ms.
        const LONG style = GetWindowLongW(saving, GWL_STYLE);
        if (style == 0 || (style & WS_DISABLED) != 0 || (look % 20 == 0 && !m_program.Running()))
            break;
        Sleep(kSaveWatchMs);
    }
    HWND message = nullptr;
    while (message == nullptr && GetTickCount64() < deadline && m_program.Running()) {
        message = WaitForMessage({L"OK"}, 0);
        if (message == nullptr)
            Sleep(kSaveWatchMs);
    }
    if (message == nullptr)
        return Fail(L"the save said nothing in time");
    // The save's end is the moment its message was found.
    const ULONGLONG said = GetTickCount64();
    outcome = StaticTexts(message);
    PrintMessage(message);
    Shot(L"saved", message);
    ProgramDriver::ClickButton(message, L"OK");
    const bool quiet = WaitQuiet();
    // Set after WaitQuiet, which would otherwise leave the start of its quiet run in m_stepEnd.
    m_stepEnd = said;
    return quiet;
}

bool RoadWalker::StopSave(const std::wstring& folder, DWORD holdMs, StopSaveCounts& counts,
                          std::wstring& outcome, DWORD timeoutMs)
{
    if (!StartSave(folder))
        return false;
    // Stop Saving once the folder holds files; a save that ends first shows its message instead.
    HWND saving = nullptr;
    HWND message = nullptr;
    if (!WaitUntil(
            [&] {
                saving = m_program.WaitForBox(kSavingCaption, {}, 0);
                message = m_program.WaitForBox(kProgramTitle, {L"OK"}, 0);
                // Waits until the saving dialog is up and the folder holds at least one file, or
                // the save's message has already come.
                return message != nullptr || (saving != nullptr && CountFiles(folder) > 0);
            },
            timeoutMs))
        return Fail(L"the save wrote no file in time");
    if (message != nullptr) {
        outcome = StaticTexts(message);
        PrintMessage(message);
        ProgramDriver::ClickButton(message, L"OK");
        return Fail(L"the save ended before Stop Saving");
    }
    // IDOK posted to the saving dialog is the Stop Saving click; the question it raises is then
    // waited for.
    PostMessageW(saving, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND question = WaitForMessage({L"Yes", L"No"}, timeoutMs);
    if (question == nullptr)
        return Fail(L"Stop Saving asked nothing");
    // The three counts show whether files keep coming while the question is open, after holdMs,
    // and once everything has ended.
    counts.atQuestion = CountFiles(folder);
    PrintMessage(question);
    Shot(L"stop-saving-question", question);
    Sleep(holdMs);
    counts.afterHold = CountFiles(folder);
    ProgramDriver::ClickButton(question, L"Yes");
    // The saving dialog closes; whatever message comes on the way is read and answered.
    outcome = L"stopped";
    const bool ended = WaitUntil(
        [&] {
            if (HWND box = m_program.WaitForBox(kProgramTitle, {L"OK"}, 0)) {
                outcome = StaticTexts(box);
                PrintMessage(box);
                Shot(L"stopped-save-message", box);
                ProgramDriver::ClickButton(box, L"OK");
                return false;
            }
            return m_program.WaitForBox(kSavingCaption, {}, 0) == nullptr && Quiet();
        },
        timeoutMs);
    if (!ended)
        return Fail(L"the stopped save did not end");
    counts.atEnd = CountFiles(folder);
    Shot(L"save-stopped");
    return true;
}

bool RoadWalker::AnswerFileDialog(const std::wstring& name, DWORD timeoutMs)
{
    HWND dialog = nullptr;
    HWND box = nullptr;
    if (!WaitUntil(
            [&] {
                // Any window of the program with either name box id is taken, so both the
                // Explorer-style dialog and the old one are answered.
                dialog = Partner([&](HWND window) {
                    box = FindChild(window, kFileNameCombo, nullptr);
                    if (box == nullptr)
                        box = FindChild(window, kFileNameEdit, nullptr);
                    return box != nullptr;
                });
                return dialog != nullptr;
            },
            timeoutMs))
        return Fail(L"no file dialog");
    Sleep(300);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    Shot(L"file-dialog", dialog);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    // Ends once the dialog is destroyed or hidden; the program's handling of the chosen file is
    // left to the caller.
    if (!WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeoutMs))
        return Fail(L"the file dialog stayed");
    return true;
}
