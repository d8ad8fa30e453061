// The renderer in a test dialog under Wine: pages from a local HTTP server (html_fetch_server.py), from
// resources of this program and from files; form submission; images downloaded on threads.
#include "html_document.h"
#include "html_renderer.h"
#include "html_scroll.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads an environment variable and widens it one char at a time, so only ASCII values come
// through unchanged; an unset variable gives an empty string.
std::wstring Environment(const char* name)
{
    const char* value = std::getenv(name);
    std::string text = value ? value : "";
    return std::wstring(text.begin(), text.end());
}

std::wstring Server(const std::wstring& path)
{
    return L"http://127.0.0.1:" + Environment("HTML_TEST_PORT") + L"/" + path;
}

// Counted across threads; globals, because download threads may still be inside a fetch while a
// renderer's derived part is gone.
std::atomic<int> fetchesInside{0};
// High-water mark of fetchesInside, raised by TestRenderer::FetchResource; the concurrency test
// resets it before navigating and then expects exactly 11.
std::atomic<int> mostFetchesInside{0};
// Counts every FetchResource call by any renderer; the sizes test compares it before and after a
// second navigation to show that a known picture is not fetched again.
std::atomic<int> resourceFetches{0};

// What the drawing window was told, in order.
struct Reports
{
    // One (wParam, lParam) pair per kHtmlImageLoaded message, in arrival order; the tests read the
    // first as pictures done and the second as pictures found so far.
    std::vector<std::pair<int, int>> loaded;
    int relayouts = 0;
} reports;

// Every text the status window received through WM_SETTEXT, in order, so a test can check progress
// texts that were later overwritten.
std::vector<std::wstring> statusTexts;
// The static class's own procedure, returned when the status window is subclassed, so the
// recording procedure can pass each message on.
WNDPROC staticProc = nullptr;

// Records the text first and then forwards the message, so the static still stores the text that
// Status() reads back.
LRESULT CALLBACK RecordingStatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        statusTexts.push_back(reinterpret_cast<const wchar_t*>(lParam));
    return CallWindowProcW(staticProc, window, message, wParam, lParam);
}

// Each override counts or records and then calls the base method, so the renderer behaves as
// before while the tests observe its fetches and invalidations.
class TestRenderer : public CHtmlRenderer
{
public:
    using CHtmlRenderer::CHtmlRenderer;

    // Counted per renderer; the picture-URL test expects zero, because such a page is made without
    // fetching.
    wchar_t* FetchPage(const wchar_t* url, int* byteCount) override
    {
        ++pageFetches;
        return CHtmlRenderer::FetchPage(url, byteCount);
    }
    // May run on download threads, which is why it touches only the atomic globals.
    unsigned char* FetchResource(const wchar_t* url, int* byteCount) override
    {
        ++resourceFetches;
        int inside = ++fetchesInside;
        int most = mostFetchesInside.load();
        // compare_exchange_weak reloads most on failure, so the loop ends once the stored maximum
        // is at least inside. With inside 11 and most 10 it stores 11; if another thread stored 12
        // first, most becomes 12 and the loop stops.
        while (inside > most && !mostFetchesInside.compare_exchange_weak(most, inside)) {
        }
        unsigned char* data = CHtmlRenderer::FetchResource(url, byteCount);
        --fetchesInside;
        return data;
    }
    // Keeps a copy of each rectangle; the hover test matches the left and top against an item's x
    // and y.
    void InvalidateDocRect(const RECT* rect) override
    {
        invalidated.push_back(*rect);
        CHtmlRenderer::InvalidateDocRect(rect);
    }

    int pageFetches = 0;
    std::vector<RECT> invalidated;
};

// The renderer the dialog procedure forwards to; it is set after each renderer is made and cleared
// before the renderer is destroyed.
TestRenderer* activeRenderer = nullptr;

// Reports are recorded even when no renderer is active. Every other message goes to the renderer's
// WindowProc, whose return becomes the dialog result; the WM_GETDLGCODE test reads
// DLGC_WANTALLKEYS through this path.
INT_PTR CALLBACK DrawDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == kHtmlImageLoaded)
        reports.loaded.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
    if (message == kHtmlRelayout)
        ++reports.relayouts;
    if (!activeRenderer)
        return 0;
    return activeRenderer->WindowProc(window, message, wParam, lParam);
}

// Dispatches everything queued, sleeps 2 ms and repeats until the time is up. The tick difference
// is cast to a signed LONG so a GetTickCount wraparound still compares right: end 5 after the wrap
// against now 0xFFFFFFF0 gives +21. Being a do-while, Pump(0) or Pump(1) still runs one pass.
void Pump(DWORD milliseconds)
{
    DWORD end = GetTickCount() + milliseconds;
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(2);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// Checks done before each 5 ms pump, so a condition already true returns at once without pumping;
// it gives up with false after limit milliseconds, 20 seconds by default.
bool PumpUntil(const std::function<bool()>& done, DWORD limit = 20000)
{
    DWORD end = GetTickCount() + limit;
    while (!done()) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0)
            return false;
        Pump(5);
    }
    return true;
}

// A modeless dialog as the drawing window, a static as the status line, a static as the view and an
// address box, all real windows on the test display. The windows serve every test (the display takes
// seconds to let a shown window go); each test gets a renderer of its own.
struct RendererWindow
{
    // The four windows are static and made once, on first use, then shared by every test.
    static inline HWND view = nullptr;
    static inline HWND status = nullptr;
    static inline HWND address = nullptr;
    static inline HWND draw = nullptr;
    // Owned per instance; its destruction in Destroy ends the renderer's downloads while the
    // windows stay.
    std::unique_ptr<TestRenderer> renderer;

    // Resets the reports and the status log left by a previous test, shows and resizes the dialog
    // without activating it, and sends WM_SIZE only after activeRenderer is set, so the new
    // renderer receives it and learns its size.
    explicit RendererWindow(int width = 640, int height = 480)
    {
        reports = Reports();
        statusTexts.clear();
        if (!draw)
            CreateWindows();
        SetWindowTextW(status, L"");
        SetWindowPos(draw, HWND_TOP, 0, 0, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        renderer = std::make_unique<TestRenderer>(draw, view, status, address, nullptr);
        activeRenderer = renderer.get();
        SendMessageW(draw, WM_SIZE, 0, MAKELPARAM(width, height));
    }
    ~RendererWindow() { Destroy(); }
    // All four are popups without a parent. The status static is subclassed so its texts are
    // logged, and the drawing window is a dialog built from an in-memory template.
    static void CreateWindows()
    {
        view = CreateWindowExW(0, L"static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        status =
            CreateWindowExW(0, L"static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        staticProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingStatusProc)));
        address =
            CreateWindowExW(0, L"edit", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // After the DLGTEMPLATE header come the menu, class and title fields; the zero-initialised
        // struct leaves them zero, meaning no menu, the default dialog class and an empty title,
        // and the zero item count means no controls.
        struct
        {
            DLGTEMPLATE dialog;
            WORD menu, windowClass, title;
        } form = {};
        // No WS_VISIBLE here; the constructor's SetWindowPos with SWP_SHOWWINDOW shows the dialog.
        form.dialog.style = WS_POPUP | WS_CLIPCHILDREN;
        draw =
            CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &form.dialog, nullptr, DrawDialogProc, 0);
    }
    // activeRenderer is cleared before the reset, so messages arriving during teardown are not
    // forwarded to a renderer being destroyed. The one-millisecond pump lets DrawDialogProc take
    // the queued reports with no renderer behind it.
    void Destroy()
    {
        activeRenderer = nullptr;
        renderer.reset();
        // Reports posted before the renderer went are nobody's.
        Pump(1);
        statusTexts.clear();
    }
    // Reads the status window's current text, up to 299 characters.
    std::wstring Status() const
    {
        wchar_t text[300] = {};
        GetWindowTextW(status, text, 300);
        return text;
    }
    // Waits for a report whose done and found counts both equal total, pumping messages for up to
    // 20 seconds.
    bool WaitForImages(int total)
    {
        return PumpUntil([&] {
            for (const auto& report : reports.loaded)
                if (report.first == total && report.second == total)
                    return true;
            return false;
        });
    }
    // UpdateWindow first handles any pending WM_PAINT, so the pixel read reflects the latest
    // drawing.
    COLORREF Pixel(int x, int y) const
    {
        UpdateWindow(draw);
        HDC dc = GetDC(draw);
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(draw, dc);
        return colour;
    }
    // Depth-first walk of the document's item tree that collects items of one kind in document
    // order, each parent before its children; std::function lets the lambda call itself.
    std::vector<CHtmlItem*> Items(int kind) const
    {
        std::vector<CHtmlItem*> found;
        std::function<void(CHtmlItem**, int)> walk = [&](CHtmlItem** items, int count) {
            for (int index = 0; index < count; ++index) {
                if (items[index]->kind == kind)
                    found.push_back(items[index]);
                walk(items[index]->children, items[index]->childCount);
            }
        };
        walk(renderer->Document()->items, renderer->Document()->itemCount);
        return found;
    }
    // Returns the first text item whose text matches exactly, or null; items without text are
    // skipped.
    CHtmlItem* Text(const wchar_t* text) const
    {
        for (CHtmlItem* item : Items(kHtmlItemText))
            if (item->text && wcscmp(item->text, text) == 0)
                return item;
        return nullptr;
    }
};

// The copy of every page beside the program goes with each test.
class HtmlRenderer : public ::testing::Test
{
protected:
    // COM is initialised once, on the test thread, before any test of the suite.
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    // Removes the page copy: the program path with everything from its last dot replaced, so
    // C:\t\html_test.exe becomes C:\t\html_test.txt.
    void TearDown() override
    {
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        wcscpy(wcsrchr(path, L'.'), L".txt");
        DeleteFileW(path);
    }
};

// rfind(prefix, 0) can match only at position 0, so this is a starts-with test.
bool Contains(const std::vector<std::wstring>& texts, const std::wstring& prefix)
{
    for (const std::wstring& text : texts)
        if (text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Row 0 of the history holds the final URL in cell 0, the page's text in cell 1 (checked against
// the copy below) and, once the page is left, its scroll position in cell 2.
TEST_F(HtmlRenderer, ARelativeRedirectionLandsOnTheFinalUrl)
{
    RendererWindow window;
    window.renderer->Navigate(Server(L"redirect").c_str());
    EXPECT_EQ(std::wstring(window.renderer->CurrentUrl()), Server(L"sub/final.html"));
    ASSERT_EQ(window.renderer->History().RowCount(), 1);
    EXPECT_NE(std::wstring(window.renderer->History().GetRow(0)->GetText(1)).find(L"Final page"),
              std::wstring::npos);
    EXPECT_EQ(std::wstring(window.renderer->History().GetRow(0)->GetText(0)), Server(L"sub/final.html"));
    EXPECT_TRUE(Contains(statusTexts, L"From Internet"));
    EXPECT_TRUE(Contains(statusTexts, L"Parsing "));
    wchar_t address[200] = {};
    GetWindowTextW(window.address, address, 200);
    EXPECT_EQ(std::wstring(address), Server(L"sub/final.html"));
    // The page's copy beside the program: UTF-16 without a byte-order mark.
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    wcscpy(wcsrchr(path, L'.'), L".txt");
    HANDLE copy = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(copy, INVALID_HANDLE_VALUE);
    // 4096 wide characters are 8192 bytes, the size passed to ReadFile; the byte count is then
    // halved back to characters.
    std::wstring written(4096, L'\0');
    DWORD read = 0;
    ReadFile(copy, written.data(), 8192, &read, nullptr);
    CloseHandle(copy);
    written.resize(read / sizeof(wchar_t));
    EXPECT_EQ(written, window.renderer->History().GetRow(0)->GetText(1));
    // Leaving a page keeps its scroll position in its history row.
    window.renderer->Navigate(Server(L"echo").c_str());
    EXPECT_EQ(std::wstring(window.renderer->History().GetRow(0)->GetText(2)), L"0");
    EXPECT_EQ(window.renderer->History().GetRow(1)->Count(), 2);
}

TEST_F(HtmlRenderer, TheDrawingWindowWantsAllKeysThroughTheDialogResult)
{
    RendererWindow window;
    EXPECT_EQ(SendMessageW(window.draw, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

// Each loop step redirects to the next; after twenty redirections the navigation fails without a
// history row, and CurrentUrl is left at loop/20.
TEST_F(HtmlRenderer, ARedirectionLoopEndsAsAFailureAfterTwenty)
{
    RendererWindow window;
    window.renderer->Navigate(Server(L"loop/0").c_str());
    EXPECT_EQ(window.renderer->History().RowCount(), 0);
    EXPECT_EQ(std::wstring(window.renderer->CurrentUrl()), Server(L"loop/20"));
}

TEST_F(HtmlRenderer, ReadingShowsTheRunningTotalWithAndWithoutALength)
{
    // With a length the texts read "Reading N of 2500" and swscanf fills two fields; without one
    // they read "Reading N" and fill one.
    for (bool length : {true, false}) {
        RendererWindow window;
        window.renderer->Navigate(Server(length ? L"big" : L"big-nolength").c_str());
        std::vector<int> totals;
        for (const std::wstring& text : statusTexts) {
            int read = 0, total = 0;
            int fields = swscanf(text.c_str(), L"Reading %d of %d", &read, &total);
            // Other status texts do not match the literal "Reading", so swscanf returns 0 or EOF
            // and they are skipped.
            if (fields < 1)
                continue;
            EXPECT_EQ(fields, length ? 2 : 1) << text;
            if (length) {
                EXPECT_EQ(total, 2500);
            }
            totals.push_back(read);
        }
        ASSERT_GE(totals.size(), 2u) << length;
        // The running totals never go down, start below the full 2500 bytes and end at it.
        EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
        EXPECT_LT(totals.front(), 2500);
        EXPECT_EQ(totals.back(), 2500);
    }
}

TEST_F(HtmlRenderer, ResourcePagesAreFoundByNameAndByTheirLastPart)
{
    // The three URLs differ only in case and in a directory part, and all resolve to the same
    // resource, whose text contains a single Ü item.
    for (const wchar_t* url : {L"res://page.htm", L"res://dir/page.htm", L"RES://PAGE.HTM"}) {
        RendererWindow window;
        window.renderer->Navigate(url);
        ASSERT_EQ(window.renderer->History().RowCount(), 1) << url;
        EXPECT_EQ(std::wstring(window.renderer->CurrentUrl()), url);
        EXPECT_NE(window.Text(L"\u00dc"), nullptr) << url;
    }
    RendererWindow window;
    window.renderer->Navigate(L"res://none.htm");
    EXPECT_EQ(window.renderer->History().RowCount(), 0);
    // An odd-sized resource as bytes: its size and one zero after them.
    int size = 0;
    std::unique_ptr<unsigned char[]> odd(window.renderer->FetchResource(L"res://odd.htm", &size));
    ASSERT_TRUE(odd);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(odd.get())), "abcde");
}

TEST_F(HtmlRenderer, AFilePageIsReadThroughAPathWithSpaces)
{
    RendererWindow window;
    // The fixture folder comes from HTML_TEST_FIXTURES; the file name and a directory name both
    // contain spaces.
    std::wstring url = L"file://" + Environment("HTML_TEST_FIXTURES") + L"\\dir with spaces\\page one.html";
    window.renderer->Navigate(url.c_str());
    ASSERT_EQ(window.renderer->History().RowCount(), 1);
    EXPECT_EQ(std::wstring(window.renderer->CurrentUrl()), url);
    // A zero byte of a navigated page reads as a space, as through WinInet.
    EXPECT_NE(std::wstring(window.renderer->History().GetRow(0)->GetText(1)).find(L"page tail"),
              std::wstring::npos);
    // The file is 57 bytes, so a progress text such as "Reading 57" matches this prefix.
    EXPECT_TRUE(Contains(statusTexts, L"Reading 5"));
    // The same file with a slash before its drive letter.
    std::wstring slashed = L"file:///" + url.substr(7);
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(window.renderer->FetchResource(slashed.c_str(), &size));
    ASSERT_TRUE(bytes);
    // Unlike a navigated page, fetched bytes keep the zero at offset 38, and byte 57 is the
    // terminating zero after the content.
    EXPECT_EQ(size, 57);
    EXPECT_EQ(bytes[38], 0);
    EXPECT_EQ(bytes[57], 0);
}

TEST_F(HtmlRenderer, AFileLargerThanTheFetchLimitIsCut)
{
    // A sparse file just over 64 MiB: the read stops at the limit with what it has.
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // The process id in the name keeps concurrent runs from sharing the file.
    const std::wstring path =
        std::wstring(folder) + L"html_fetch_limit_" + std::to_wstring(GetCurrentProcessId());
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    // Moving the pointer to 64 MiB + 5000 = 67113864 bytes and setting the end there extends the
    // file without writing any data.
    end.QuadPart = 64ll * 1024 * 1024 + 5000;
    ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    RendererWindow window;
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(
        window.renderer->FetchResource((L"file://" + path).c_str(), &size));
    // Deleted before the assertions, so a failing assertion does not leave 64 MiB behind.
    DeleteFileW(path.c_str());
    ASSERT_TRUE(bytes);
    EXPECT_GE(size, 64 * 1024 * 1024);
    EXPECT_LT(size, 64 * 1024 * 1024 + 5000);
}

TEST_F(HtmlRenderer, APictureUrlMakesAYellowPageWithoutAFetch)
{
    RendererWindow window;
    // The extension is upper case, yet the URL is still treated as a picture.
    std::wstring url = Server(L"wide.JPG");
    window.renderer->Navigate(url.c_str());
    EXPECT_EQ(window.renderer->pageFetches, 0);
    ASSERT_EQ(window.renderer->History().RowCount(), 1);
    EXPECT_EQ(std::wstring(window.renderer->History().GetRow(0)->GetText(0)), url);
    EXPECT_EQ(window.Pixel(300, 300), RGB(255, 255, 0));
}

TEST_F(HtmlRenderer, HoverShowsLinksAndRestoresThePageStatus)
{
    RendererWindow window;
    window.renderer->Navigate(Server(L"links.html").c_str());
    // One picture must finish first; the short pump then lets the last reports arrive before the
    // ready text is read.
    ASSERT_TRUE(window.WaitForImages(1));
    Pump(50);
    std::wstring ready = window.renderer->PageStatusText();
    int items = 0, images = 0, links = 0, level = 0;
    window.renderer->Document()->GetStats(&items, &images, &links, &level);
    wchar_t expected[128];
    // The expected ready text is built from the same statistics the document reports, so only its
    // format is checked here.
    swprintf(expected, 128, L"Ready, items:%d, images:%d, links:%d, level:%d", items, images, links, level);
    EXPECT_EQ(ready, expected);
    EXPECT_EQ(links, 2);
    CHtmlItem* alpha = window.Text(L"Alpha");
    CHtmlItem* beta = window.Text(L"Beta");
    ASSERT_TRUE(alpha && beta);
    SendMessageW(window.draw, WM_MOUSEMOVE, 0, MAKELPARAM(alpha->x + 2, alpha->y + 2));
    EXPECT_EQ(window.Status(), Server(L"a.html"));
    window.renderer->invalidated.clear();
    // Moving from Alpha to Beta must invalidate both links: the one left and the one entered.
    SendMessageW(window.draw, WM_MOUSEMOVE, 0, MAKELPARAM(beta->x + 2, beta->y + 2));
    EXPECT_EQ(window.Status(), Server(L"b.html"));
    auto touched = [&](const CHtmlItem* item) {
        for (const RECT& rect : window.renderer->invalidated)
            if (rect.left == item->x && rect.top == item->y)
                return true;
        return false;
    };
    EXPECT_TRUE(touched(alpha));
    EXPECT_TRUE(touched(beta));
    // The point (600, 400) lies on no link, so the status goes back to the page's text.
    SendMessageW(window.draw, WM_MOUSEMOVE, 0, MAKELPARAM(600, 400));
    EXPECT_EQ(window.Status(), ready);
}

TEST_F(HtmlRenderer, DraggingBelowTheBottomEdgeScrolls)
{
    RendererWindow window(300, 200);
    std::wstring page;
    for (int line = 0; line < 60; ++line)
        page += L"line " + std::to_wstring(line) + L"<br>";
    // The resource page is loaded first; Load then replaces the document with sixty generated
    // lines, and Relayout lays them out in the 300 × 200 window.
    window.renderer->Navigate(L"res://page.htm");
    window.renderer->Document()->Load(page.c_str(), L"Arial", 15, 0, L"");
    window.renderer->Relayout();
    // A maximum scroll above 100 pixels leaves room for the 40-pixel scroll checked below.
    ASSERT_GT(HtmlScrollProc(window.draw, kHtmlScrollGetMaxY, 0, 0), 100);
    SendMessageW(window.draw, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_EQ(GetCapture(), window.draw);
    RECT client;
    GetClientRect(window.draw, &client);
    // The pointer is 40 pixels below the client bottom, and the view scrolls by exactly that
    // distance.
    SendMessageW(window.draw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, client.bottom + 40));
    EXPECT_EQ(HtmlScrollProc(window.draw, kHtmlScrollGetY, 0, 0), 40);
    // The anchor kept its document point: a second move selects from the same place.
    CHtmlItem* first = window.Text(L"line");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->selected);
    // Releasing the button ends the capture taken by the button-down.
    SendMessageW(window.draw, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HtmlRenderer, UrlEncodingKeepsLettersAndDigitsAndEncodesBytes)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* encoded;
    } cases[] = {{L"a b", L"a+b"},   {L"a/b", L"a%2fb"},  {L"\u00dc", L"%dc"}, {L"Zz09", L"Zz09"},
                 {L"&=", L"%26%3d"}, {L"\u20ac", L"%80"}, {L"", L""}};
    for (const auto& test : cases) {
        std::unique_ptr<wchar_t[]> encoded(CHtmlRenderer::UrlEncodeFormValue(test.text));
        EXPECT_EQ(std::wstring(encoded.get()), test.encoded) << test.text;
    }
}

TEST_F(HtmlRenderer, FormsGoByGetAndByPost)
{
    RendererWindow window;
    window.renderer->Navigate(Server(L"forms.html").c_str());
    const CHtmlStringTable& controls = window.renderer->Controls();
    // The reference stays in use after later navigations, since the loop below reads it after
    // forms.html is loaded again.
    ASSERT_EQ(controls.RowCount(), 8);
    for (int row = 0; row < controls.RowCount(); ++row) {
        HWND control = CHtmlRenderer::ControlWindow(controls.GetRow(row));
        // Each control's dialog ID is its row number plus one.
        EXPECT_EQ(GetDlgCtrlID(control), row + 1);
    }
    // The unchecked box and the push button stay out; the list sends its selected option's value.
    window.renderer->SubmitForm(0, nullptr, 0);
    EXPECT_EQ(std::wstring(window.renderer->CurrentUrl()), Server(L"echo?x=1&q=a+b&s=a%2fb%dc&pick=v2"));

    window.renderer->Navigate(Server(L"forms.html").c_str());
    int rows = window.renderer->History().RowCount();
    // An index of -1 is ignored and adds no history row; "Submit(2" then submits form 2 by GET.
    window.renderer->Navigate(L"Submit(-1");
    EXPECT_EQ(window.renderer->History().RowCount(), rows);
    window.renderer->Navigate(L"Submit(2");
    EXPECT_EQ(std::wstring(window.renderer->CurrentUrl()), Server(L"echo?form=2&z=1"));

    window.renderer->Navigate(Server(L"forms.html").c_str());
    rows = window.renderer->History().RowCount();
    // The user ticks the second form's box.
    for (int row = 0; row < controls.RowCount(); ++row) {
        const CHtmlStringArray* cells = controls.GetRow(row);
        if (wcscmp(cells->GetText(3), L"3") == 0 && wcscmp(cells->GetText(2), L"1") == 0)
            SendMessageW(CHtmlRenderer::ControlWindow(cells), BM_SETCHECK, BST_CHECKED, 0);
    }
    // Form 1 is posted; the server echoes the body, path and content type into the new row's page
    // text.
    window.renderer->SubmitForm(1, nullptr, 0);
    ASSERT_EQ(window.renderer->History().RowCount(), rows + 1);
    EXPECT_EQ(std::wstring(window.renderer->History().GetRow(rows)->GetText(0)), Server(L"post"));
    std::wstring posted = window.renderer->History().GetRow(rows)->GetText(1);
    EXPECT_NE(posted.find(L"posted:n=x+y&box=yes to /post as application/x-www-form-urlencoded"),
              std::wstring::npos)
        << posted;
}

TEST_F(HtmlRenderer, APostWithoutAUsableHostFails)
{
    RendererWindow window;
    int size = 0;
    // A 256-character host, a relative action and a non-HTTP scheme must each make PostForm return
    // null; the message prints the action's length to tell the cases apart.
    std::wstring longHost = L"http://" + std::wstring(256, L'h') + L"/post";
    for (const std::wstring& action :
         {longHost, std::wstring(L"post"), std::wstring(L"ftp://127.0.0.1/post")})
        EXPECT_EQ(window.renderer->PostForm(action.c_str(), L"a=1", &size), nullptr) << action.size();
}

TEST_F(HtmlRenderer, ThirtyPicturesDownloadElevenAtATime)
{
    RendererWindow window;
    mostFetchesInside = 0;
    // With a 200 ms delay per picture, the downloads overlap long enough for the high-water mark
    // to reach the limit of 11.
    window.renderer->Navigate(Server(L"images.html?delay=200").c_str());
    ASSERT_TRUE(window.WaitForImages(30));
    Pump(100);
    EXPECT_EQ(mostFetchesInside.load(), 11);
    ASSERT_EQ(reports.loaded.size(), 30u);
    // A report counts the pictures found so far: on a busy machine the first downloads may end before
    // the layout has found all thirty. A relayout follows every tenth of the count and the last one.
    // Once all thirty are found only the 10th, 20th and 30th relayout, however early the others came.
    int most = 0;
    int atSteps = 0;
    int atStepsOfAll = 0;
    for (const auto& report : reports.loaded) {
        EXPECT_LE(report.first, report.second);
        EXPECT_LE(report.second, 30);
        most = std::max(most, report.first);
        // While 10 or fewer pictures are found, every report relayouts; above 10, only multiples
        // of 10 and the final one do. For example, with 25 found, (15, 25) does not relayout,
        // while (20, 25) and (25, 25) do.
        const int step = report.second > 10 ? 10 : 1;
        const bool atStep = report.first == report.second || report.first % step == 0;
        atSteps += atStep ? 1 : 0;
        atStepsOfAll += atStep && report.second == 30 ? 1 : 0;
    }
    EXPECT_NE(std::find(reports.loaded.begin(), reports.loaded.end(), std::make_pair(30, 30)),
              reports.loaded.end());
    EXPECT_EQ(most, 30);
    EXPECT_EQ(reports.relayouts, atSteps);
    // Only (10, 30), (20, 30) and (30, 30) can count toward this.
    EXPECT_LE(atStepsOfAll, 3);
    for (CHtmlItem* image : window.Items(kHtmlItemImage))
        EXPECT_GT(image->width, 19);
    InvalidateRect(window.draw, nullptr, FALSE);
    UpdateWindow(window.draw);
    test_support::WriteClientScreenshot(window.draw, L"html_renderer_images");
}

TEST_F(HtmlRenderer, ARelayoutFollowsEveryTenthOrEveryDownloadOfSmallPages)
{
    const struct
    {
        int total;
        std::vector<int> relayoutAt;
    } cases[] = {{7, {1, 2, 3, 4, 5, 6, 7}},
                 {30, {10, 20, 30}},
                 {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                 {250, {100, 200, 250}}};
    for (const auto& test : cases) {
        std::vector<int> found;
        for (int done = 1; done <= test.total; ++done)
            if (CHtmlRenderer::LoadStatusNeedsRelayout(done, test.total))
                found.push_back(done);
        EXPECT_EQ(found, test.relayoutAt) << test.total;
    }
}

TEST_F(HtmlRenderer, PicturesTakeTheirSizeTileAndStandInWhenMissing)
{
    RendererWindow window;
    // Three pictures plus the background tile make the four reports awaited below.
    resourceFetches = 0;
    window.renderer->Navigate(Server(L"sizes.html").c_str());
    std::vector<CHtmlItem*> images = window.Items(kHtmlItemImage);
    ASSERT_EQ(images.size(), 3u);
    // Before the slow downloads end the pictures keep the page's sizes.
    EXPECT_EQ(images[0]->width, 100);
    EXPECT_EQ(images[0]->height, 0);
    EXPECT_EQ(images[2]->width, 0);
    ASSERT_TRUE(window.WaitForImages(4));
    Pump(100);
    images = window.Items(kHtmlItemImage);
    EXPECT_EQ(images[0]->width, 100);
    EXPECT_EQ(images[0]->height, 25);
    EXPECT_EQ(images[1]->width, 60);
    EXPECT_EQ(images[1]->height, 40);
    EXPECT_EQ(images[2]->width, 16);
    EXPECT_EQ(images[2]->height, 12);
    EXPECT_EQ(window.Pixel(images[0]->x + 50, images[0]->y + 12), RGB(255, 0, 0));
    EXPECT_EQ(window.Pixel(images[1]->x + 30, images[1]->y + 20), RGB(255, 255, 255));
    EXPECT_EQ(window.Pixel(images[2]->x + 8, images[2]->y + 6), RGB(0, 0, 255));
    // The tile's left half is green and its right half black, repeated from the page's corner.
    EXPECT_EQ(window.Pixel(400, 300), RGB(0, 255, 0));
    EXPECT_EQ(window.Pixel(402, 301), RGB(0, 0, 0));
    EXPECT_EQ(window.Pixel(405, 302), RGB(0, 255, 0));
    EXPECT_EQ(window.Pixel(407, 303), RGB(0, 0, 0));
    test_support::WriteClientScreenshot(window.draw, L"html_renderer_sizes");

    int fetches = resourceFetches;
    // The second page names the first picture again; it reuses the same image index and its height
    // of 25 at once, with no new fetch during the 300 ms pump.
    int wideJob = images[0]->imageIndex;
    window.renderer->Navigate(Server(L"sizes2.html").c_str());
    images = window.Items(kHtmlItemImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->imageIndex, wideJob);
    EXPECT_EQ(images[0]->height, 25);
    Pump(300);
    EXPECT_EQ(resourceFetches.load(), fetches);
}

TEST_F(HtmlRenderer, DestroyingWithDownloadsInFlightNeitherCrashesNorHangs)
{
    // The fixed seed repeats the same sequence of waits on every run. Each round destroys the
    // renderer after 0–60 ms, while 30 ms downloads may still be running.
    std::mt19937 random(62);
    for (int round = 0; round < 100; ++round) {
        RendererWindow window;
        window.renderer->Navigate(Server(L"images.html?delay=30").c_str());
        Pump(std::uniform_int_distribution<DWORD>(0, 60)(random));
    }
    SUCCEED();
}

TEST_F(HtmlRenderer, TheDebianPageIsShown)
{
    RendererWindow window(800, 600);
    // HTML_REAL_PAGE is a Unix path given at build time. Its slashes become backslashes and it
    // gets the Z: drive, which Wine maps to the root of the Unix file system.
    std::string path = HTML_REAL_PAGE;
    std::replace(path.begin(), path.end(), '/', '\\');
    std::wstring url = L"file://Z:" + std::wstring(path.begin(), path.end());
    window.renderer->Navigate(url.c_str());
    ASSERT_EQ(window.renderer->History().RowCount(), 1);
    EXPECT_GT(window.renderer->Document()->itemTotal, 500);
    InvalidateRect(window.draw, nullptr, FALSE);
    UpdateWindow(window.draw);
    EXPECT_TRUE(test_support::WriteClientScreenshot(window.draw, L"html_renderer_base_passwd"));
}

TEST_F(HtmlRenderer, ALongPageShowsItsBeginningAndTheLimitInTheStatus)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"html_renderer_long_page.html";
    std::string page = "<h1>A long page</h1>";
    // The page is grown past 1 << 20 = 1048576 bytes, so its size starts with the digits 1048 that
    // the notice is checked for.
    while (page.size() < (1u << 20))
        page += "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, page.data(), static_cast<DWORD>(page.size()), &written, nullptr);
    CloseHandle(file);

    RendererWindow window(800, 600);
    window.renderer->Navigate((L"file://" + path).c_str());
    // The file can go at once, because Navigate has already read it.
    DeleteFileW(path.c_str());
    // Parsing stops at kHtmlMaxPageItems items, and the limit notice becomes both the status text
    // and the page status.
    EXPECT_EQ(window.renderer->Document()->itemTotal, kHtmlMaxPageItems);
    const std::wstring notice = window.renderer->Document()->LimitNotice();
    EXPECT_EQ(notice.rfind(L"Loaded ", 0), 0u) << notice;
    EXPECT_NE(notice.find(L" of 1048", 0), std::wstring::npos) << notice;
    EXPECT_EQ(window.Status(), notice);
    EXPECT_EQ(std::wstring(window.renderer->PageStatusText()), notice);
    // The status line showed the parse's progress a hundred times or so, not once per word.
    EXPECT_LE(std::count_if(statusTexts.begin(), statusTexts.end(),
                            [](const std::wstring& text) { return text.rfind(L"Parsing ", 0) == 0; }),
              101);
    InvalidateRect(window.draw, nullptr, FALSE);
    UpdateWindow(window.draw);
    EXPECT_TRUE(test_support::WriteClientScreenshot(window.draw, L"html_renderer_long_page"));
}

} // namespace
