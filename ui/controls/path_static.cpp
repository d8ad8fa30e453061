/*
 * Shortens a path to a measured width, and shows it in a label. FitPathText splits the path into
 * root, folders and last name, and tries three fits in turn: folders cut from their end, then the
 * name cut at its end, then the path's own start. Each fit uses LongestFitting, a binary search
 * over prefix lengths that calls `measure` on each candidate string. CPathStatic keeps the full
 * text and fits it again whenever the text, font or size changes.
 */
#include "path_static.h"

namespace {

constexpr wchar_t kEllipsis[] = L"...";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// Length of the part that names where the path starts: "C:\", "\\server\share\", "\" or nothing.
size_t RootLength(const std::wstring& path)
{
    // For a UNC path, two separators followed by the server and share names, each with its
    // separator: "\\server\share\x" gives 15.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !IsSeparator(path[at]))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    }
    // "C:\" gives 3, and a drive-relative "C:" gives 2.
    if (path.size() >= 2 && path[1] == L':')
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

// The longest count of leading characters of `text`, up to `most`, for which `fits` holds (it holds for
// fewer when it holds for more), never ending inside a surrogate pair; -1 when not even none fits.
int LongestFitting(const std::wstring& text, int most, const std::function<bool(size_t)>& fits)
{
    if (!fits(0))
        return -1;
    int low = 0;
    int high = most;
    while (low < high) {
        // Rounding up makes low = middle always move low forward, so the loop ends. For example,
        // low 0 and high 1 give middle 1.
        const int middle = (low + high + 1) / 2;
        if (fits(static_cast<size_t>(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    // Drops a lone high surrogate from the end. For "C:\" followed by three emoji at width 7, the
    // name fit finds 1 unit, which is a high surrogate, so it keeps 0 and the result is "C:\...".
    if (low > 0 && IsHighSurrogate(text[static_cast<size_t>(low) - 1]))
        --low;
    return low;
}

} // namespace

std::wstring FitPathText(const std::wstring& path, int width,
                         const std::function<int(const std::wstring&)>& measure)
{
    if (measure(path) <= width)
        return path;
    const size_t rootEnd = RootLength(path);
    size_t nameEnd = path.size();
    // Trailing separators stay with the name, so "C:/data/old machine/backup/" has the name
    // "backup/".
    while (nameEnd > rootEnd && IsSeparator(path[nameEnd - 1]))
        --nameEnd;
    size_t nameStart = nameEnd;
    while (nameStart > rootEnd && !IsSeparator(path[nameStart - 1]))
        --nameStart;
    const std::wstring root = path.substr(0, rootEnd);
    const std::wstring name = path.substr(nameStart);
    std::wstring head = root;
    if (nameStart > rootEnd) {
        // The folders between the root and the last name give way from their end.
        const std::wstring folders = path.substr(rootEnd, nameStart - 1 - rootEnd);
        // The tail reuses the path's own separator before the name, and `folders` leaves that
        // separator out. At width 25, "C:\Users\me\Documents\Recovered\Sizes" keeps 25 - 3 - 9 =
        // 13 folder units, which gives "C:\Users\me\Docu...\Sizes".
        const std::wstring tail = kEllipsis + std::wstring(1, path[nameStart - 1]) + name;
        const int kept = LongestFitting(folders, static_cast<int>(folders.size()), [&](size_t count) {
            return measure(root + folders.substr(0, count) + tail) <= width;
        });
        if (kept >= 0)
            return root + folders.substr(0, static_cast<size_t>(kept)) + tail;
        // When no folder prefix fits, the name is cut after "...\" instead: "C:\...\A very lon..."
        // is 3 + 4 + 10 + 3 = 20 units.
        head = root + kEllipsis + path[nameStart - 1];
    }
    const int kept = LongestFitting(name, static_cast<int>(name.size()), [&](size_t count) {
        return measure(head + name.substr(0, count) + kEllipsis) <= width;
    });
    if (kept >= 0)
        return head + name.substr(0, static_cast<size_t>(kept)) + kEllipsis;
    // Not even the root has room: the path's own start, as far as it goes.
    const int start = LongestFitting(path, static_cast<int>(path.size()), [&](size_t count) {
        return measure(path.substr(0, count) + kEllipsis) <= width;
    });
    // When even "..." alone is too wide, start is -1 and the result is "..." by itself.
    return path.substr(0, static_cast<size_t>(start < 0 ? 0 : start)) + kEllipsis;
}

IMPLEMENT_DYNAMIC(CPathStatic, CTransparentStatic)

// clang-format off
BEGIN_MESSAGE_MAP(CPathStatic, CTransparentStatic)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_WM_SIZE()
END_MESSAGE_MAP()
// clang-format on

LRESULT CPathStatic::OnSetText(WPARAM, LPARAM lParam)
{
    // The full text is kept, so later fits start from it and not from the shortened text on
    // screen; a null lParam counts as empty.
    m_fullText = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
    return ShowFitted();
}

LRESULT CPathStatic::OnSetFont(WPARAM, LPARAM)
{
    // Default runs first, so the control already holds the new font when ShowFitted asks for it
    // with WM_GETFONT.
    const LRESULT result = Default();
    ShowFitted();
    return result;
}

void CPathStatic::OnSize(UINT nType, int cx, int cy)
{
    CTransparentStatic::OnSize(nType, cx, cy);
    ShowFitted();
}

LRESULT CPathStatic::ShowFitted()
{
    CRect client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    const std::wstring shown = FitPathText(m_fullText, client.Width(), [dc](const std::wstring& text) {
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    });
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // DefWindowProc bypasses this class's message map, so OnSetText does not replace m_fullText
    // with the shortened text. Because CTransparentStatic::OnSetText is skipped too, RepaintBehind
    // is called here.
    const LRESULT result = DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    RepaintBehind();
    return result;
}
