#pragma once

// Work over many rows that a worker hands to the windows' thread: in slices, one call each, so that a
// please-wait box on that thread serves its Cancel between them.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <functional>

#include "latest_window_texts.h"

// On a worker, between two calls on the window's thread: waits, at most `mostMs`, until that thread has
// taken the input and the posted messages waiting in its queue. A message sent to a thread comes before
// them, so a worker that sent its next call at once could hold a press of Cancel off for as long as it
// has calls to make, whenever the two threads share a busy core.
inline void LetWindowThreadReachInput(HWND window, ULONGLONG mostMs = 250)
{
    if (window == NULL || ::GetWindowThreadProcessId(window, NULL) == ::GetCurrentThreadId())
        return;
    const ULONGLONG until = ::GetTickCount64() + mostMs;
    for (;;) {
        bool waiting = false;
        RunOnWindowThread(window,
                          [&] { waiting = HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) != 0; });
        if (!waiting || ::GetTickCount64() >= until)
            return;
        ::Sleep(2);
    }
}

// Runs `slice(first, count)` on the window's thread over [0, total) in slices of at most `perSlice`,
// until a set `stop` (null: none) ends it between two slices; returns how many were done. After each
// slice the window's thread reaches its input and posted messages.
inline std::size_t RunInSlices(HWND window, std::size_t total, std::size_t perSlice,
                               const std::atomic<bool>* stop,
                               const std::function<void(std::size_t, std::size_t)>& slice)
{
    std::size_t done = 0;
    while (done < total && !(stop != nullptr && stop->load())) {
        const std::size_t count = total - done < perSlice ? total - done : perSlice;
        RunOnWindowThread(window, [&] { slice(done, count); });
        done += count;
        if (done < total)
            LetWindowThreadReachInput(window);
    }
    return done;
}
