/*
 * Keeps, for each window, the latest text or progress position that worker threads asked for, and
 * puts it on screen when the owner thread calls Draw. SetText and SetProgressPos first try
 * Replace, which overwrites a pending entry of the same kind in place. Otherwise Leave stores or
 * overwrites the window's single entry under m_lock, or applies the value at once when called on
 * the owner thread. RunOnWindowThread and AnswerRunOnWindowThread pass a std::function pointer
 * through a registered message that is sent, not posted, so the pointer stays valid until the call
 * returns.
 */
#include "latest_window_texts.h"

#include <commctrl.h>

#include <algorithm>

namespace {

UINT RunCallMessage()
{
    // A function-local static, so the message is registered once, on first use; every caller in
    // the process gets the same number for the same name.
    static const UINT message = ::RegisterWindowMessageW(L"CorvaneRunOnWindowThread");
    return message;
}

} // namespace

CLatestWindowTexts::CLatestWindowTexts() : m_ownerThread(::GetCurrentThreadId()) {}

void CLatestWindowTexts::Apply(const Entry& entry)
{
    // Entries for a null window are kept but never applied.
    if (entry.window == NULL)
        return;
    if (entry.isText)
        ::SetWindowTextW(entry.window, entry.text.c_str());
    else
        ::SendMessageW(entry.window, PBM_SETPOS, entry.percent, 0);
}

void CLatestWindowTexts::Forget(HWND window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [window](const Entry& entry) { return entry.window == window; }),
                    m_pending.end());
}

void CLatestWindowTexts::Leave(Entry entry)
{
    // Forget runs before Apply, so a value a worker left earlier is not drawn later over this
    // newer one.
    if (OnOwnerThread()) {
        Forget(entry.window);
        Apply(entry);
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // The match is on the window alone, so a progress set replaces a pending text for the same
    // window and the list keeps one entry per window.
    for (Entry& pending : m_pending) {
        if (pending.window == entry.window) {
            pending = std::move(entry);
            return;
        }
    }
    m_pending.push_back(std::move(entry));
}

bool CLatestWindowTexts::Replace(HWND window, LPCWSTR text, UINT percent)
{
    // False on the owner thread sends the caller on to Leave, which applies the value at once.
    if (OnOwnerThread())
        return false;
    // A worker that sets a window for every file it writes keeps one entry and its buffer: no allocation
    // until the next draw takes them.
    std::lock_guard<std::mutex> lock(m_lock);
    for (Entry& pending : m_pending) {
        if (pending.window == window && pending.isText == (text != NULL)) {
            if (text != NULL)
                pending.text.assign(text);
            else
                pending.percent = percent;
            return true;
        }
    }
    return false;
}

void CLatestWindowTexts::SetText(HWND window, LPCWSTR text)
{
    // An empty string instead of null also keeps the entry a text one, since Replace takes a null
    // text to mean a progress position.
    if (text == NULL)
        text = L"";
    if (Replace(window, text, 0))
        return;
    Entry entry;
    entry.window = window;
    entry.text = text;
    Leave(std::move(entry));
}

void CLatestWindowTexts::SetProgressPos(HWND window, UINT percent)
{
    if (Replace(window, NULL, percent))
        return;
    Entry entry;
    entry.window = window;
    entry.isText = false;
    entry.percent = percent;
    Leave(std::move(entry));
}

void CLatestWindowTexts::Draw()
{
    std::vector<Entry> pending;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The swap takes every pending entry and leaves the list empty, so the windows are set
        // after the lock is released and workers are not held up meanwhile.
        pending.swap(m_pending);
    }
    for (const Entry& entry : pending) {
        // Skips windows destroyed after a worker left their entry.
        if (::IsWindow(entry.window))
            Apply(entry);
    }
}

void CLatestWindowTexts::Drop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending.clear();
}

void RunOnWindowThread(HWND window, const std::function<void()>& call)
{
    // Calls directly for a null or destroyed window or on the window's own thread; otherwise the
    // SendMessageW below blocks until the window's procedure has run the call.
    if (window == NULL || !::IsWindow(window) ||
        ::GetWindowThreadProcessId(window, NULL) == ::GetCurrentThreadId()) {
        call();
        return;
    }
    ::SendMessageW(window, RunCallMessage(), 0, reinterpret_cast<LPARAM>(&call));
}

bool AnswerRunOnWindowThread(UINT message, LPARAM lParam)
{
    // A zero lParam is refused, so the pointer is never dereferenced when null.
    if (message != RunCallMessage() || lParam == 0)
        return false;
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return true;
}
