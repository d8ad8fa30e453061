#pragma once

#include "transparent_controls.h"

#include <functional>
#include <string>

// `path` as it fits in `width`, where `measure` gives a text's width: whole when it fits; else "..." in
// place of the end of the folders between the root (a drive, \\server\share or a leading separator) and
// the last name, so that the user still sees where the path starts and what it ends in; and when the
// last name alone is too wide, that name cut at its end. Both separators count, a trailing one stays
// with the last name, and a surrogate pair is never split.
std::wstring FitPathText(const std::wstring& path, int width,
                         const std::function<int(const std::wstring&)>& measure);

// A transparent label for a path or a file name: it keeps the text it is given and shows it fitted to its
// width in its own font, on one line. The system's own path ellipsis is not used: where a label's text
// also breaks at words, some systems break a path at its first spaces and show only its head.
class CPathStatic : public CTransparentStatic
{
    DECLARE_DYNAMIC(CPathStatic)
public:
    CPathStatic() = default;

protected:
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    LRESULT ShowFitted();
    std::wstring m_fullText;
};
