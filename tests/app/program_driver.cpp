/*
 * Starts the program under test as a child process and drives it from outside: it finds the
 * program's windows by enumerating and polling, and acts on them by posting messages. Start stores
 * the process handle and id that Running, WaitForExit, End and TopLevelWindows depend on, and the
 * destructor ends a process that is still running and closes its handle. Each wait polls every
 * kPollMs and gives up at its deadline or as soon as the process has ended. Text uses a timed send
 * that aborts if the window is hung, so a stuck program yields empty text instead of blocking the
 * test.
 */
#include "program_driver.h"

#include <algorithm>

namespace {

// A wait can overshoot its timeout by about one poll plus one pass over the windows.
constexpr DWORD kPollMs = 20;

struct EnumContext
{
    DWORD processId;
    std::vector<HWND> windows;
};

// Keeps only the visible top-level windows of the started process; returning TRUE lets the
// enumeration go on.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter)
{
    auto* context = reinterpret_cast<EnumContext*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == context->processId && IsWindowVisible(window))
        context->windows.push_back(window);
    return TRUE;
}

// EnumChildWindows visits every descendant, not only direct children, so Children and Descendant
// search the whole window tree.
BOOL CALLBACK CollectChildren(HWND window, LPARAM parameter)
{
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

bool IsPushButton(HWND window)
{
    if (_wcsicmp(ProgramDriver::ClassName(window).c_str(), L"Button") != 0)
        return false;
    // Check boxes, radio buttons and group boxes share the Button class; masking the style to its
    // type leaves only push buttons.
    const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&children));
    return children;
}

} // namespace

ProgramDriver::~ProgramDriver()
{
    // Null when Start never succeeded, in which case there is nothing to end or close.
    if (m_process != nullptr) {
        if (Running())
            End();
        CloseHandle(m_process);
    }
}

std::wstring ProgramDriver::ProgramPath()
{
    // The test program stands in <build>\tests\app, the program in <build>\app.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    // For a test program at B\tests\app\t.exe this builds
    // B\tests\app\..\..\app\CorvaneVmdkRecovery.exe, which GetFullPathNameW folds to
    // B\app\CorvaneVmdkRecovery.exe.
    path = path.substr(0, path.find_last_of(L'\\')) + L"\\..\\..\\app\\CorvaneVmdkRecovery.exe";
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return full;
}

bool ProgramDriver::Start(const std::wstring& arguments, const std::wstring& currentFolder)
{
    const std::wstring program = ProgramPath();
    // The quotes keep a program path with spaces as a single argument.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the buffer of a non-const string.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &process))
        return false;
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_processId = process.dwProcessId;
    return true;
}

bool ProgramDriver::Running() const
{
    // A zero-timeout wait returning WAIT_TIMEOUT means the process handle is not yet signalled, so
    // the process still runs.
    return m_process != nullptr && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

bool ProgramDriver::WaitForExit(DWORD timeoutMs, DWORD& exitCode)
{
    if (m_process == nullptr || WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(m_process, &exitCode);
    return true;
}

void ProgramDriver::End()
{
    if (m_process != nullptr) {
        TerminateProcess(m_process, 1);
        // TerminateProcess returns before the process is gone; the wait lets later steps see it
        // ended.
        WaitForSingleObject(m_process, 10000);
    }
}

std::vector<HWND> ProgramDriver::TopLevelWindows() const
{
    EnumContext context = {m_processId, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&context));
    return context.windows;
}

HWND ProgramDriver::WaitForFrame(DWORD timeoutMs) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // A do-while, so a zero timeout still scans the windows once.
    do {
        for (HWND window : TopLevelWindows()) {
            // The frame is told apart from a dialog with the same title by its class and by the
            // shown view among its children.
            if (ClassName(window) != L"#32770" && Text(window) == kProgramTitle &&
                GetDlgItem(window, kShownViewId) != nullptr)
                return window;
        }
        Sleep(kPollMs);
    } while (GetTickCount64() < deadline && Running());
    return nullptr;
}

HWND ProgramDriver::Descendant(HWND parent, const std::wstring& text)
{
    for (HWND child : Children(parent)) {
        if (Text(child) == text)
            return child;
    }
    return nullptr;
}

HWND ProgramDriver::WaitForBox(const std::wstring& caption, const std::vector<std::wstring>& buttons,
                               DWORD timeoutMs) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        for (HWND window : TopLevelWindows()) {
            if (ClassName(window) != L"#32770" || Text(window) != caption)
                continue;
            const std::vector<std::wstring> texts = PushButtonTexts(window);
            // Every wanted text must be among the box's visible push buttons; extra buttons are
            // allowed, and an empty list matches any box with that caption.
            const bool all = std::all_of(buttons.begin(), buttons.end(), [&](const std::wstring& text) {
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            });
            if (all)
                return window;
        }
        // Checked after the scan, so a box that is up at the deadline is still returned.
        if (GetTickCount64() >= deadline || !Running())
            return nullptr;
        Sleep(kPollMs);
    }
}

bool ProgramDriver::Answers(HWND frame) const
{
    DWORD_PTR result = 0;
    // True only if the window's thread handled the message within 5 s; SMTO_ABORTIFHUNG fails at
    // once for a window already held hung.
    return SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

std::vector<HWND> ProgramDriver::VisibleViews(HWND frame)
{
    std::vector<HWND> views;
    for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        // GetWindow walks only direct children, and a view counts when its id lies in kShownViewId
        // through kShownViewId + 4.
        if (id >= kShownViewId && id <= kShownViewId + 4 && IsWindowVisible(child))
            views.push_back(child);
    }
    return views;
}

void ProgramDriver::PostCommand(HWND frame, UINT id)
{
    // Posted, not sent, so the test is not blocked while the command runs or shows a modal box.
    PostMessageW(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

bool ProgramDriver::ClickButton(HWND box, const std::wstring& text)
{
    for (HWND child : Children(box)) {
        if (IsPushButton(child) && Text(child) == text) {
            // Posting BN_CLICKED with the button's handle acts as a click without focus, and
            // returns before any box the click opens.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED),
                         reinterpret_cast<LPARAM>(child));
            return true;
        }
    }
    return false;
}

std::wstring ProgramDriver::Text(HWND window)
{
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    // Text beyond 511 characters is cut off; a hung window or a failed send gives empty text.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &copied))
        return L"";
    return text;
}

std::wstring ProgramDriver::ClassName(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::vector<std::wstring> ProgramDriver::PushButtonTexts(HWND box)
{
    std::vector<std::wstring> texts;
    for (HWND child : Children(box)) {
        if (IsPushButton(child) && IsWindowVisible(child))
            texts.push_back(Text(child));
    }
    return texts;
}

bool ReadRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD& type,
                       std::vector<BYTE>& data)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    // With no buffer, this call only reports the value's size in bytes.
    LONG result = RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size);
    // The buffer is sized before the result is checked, so on a failed query data holds zero
    // bytes.
    data.assign(size, 0);
    if (result == ERROR_SUCCESS && size > 0)
        result = RegQueryValueExW(opened, name.c_str(), nullptr, &type, data.data(), &size);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS;
}

std::wstring ReadRegistryText(HKEY root, const std::wstring& key, const std::wstring& name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRegistryValue(root, key, name, type, data) || type != REG_SZ || data.size() < sizeof(wchar_t))
        return L"";
    // The last character is dropped as the terminator: "ab" stored in 6 bytes gives 3 characters
    // and a length of 2.
    return std::wstring(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t) - 1);
}
