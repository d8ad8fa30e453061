/*
 * Lets labels and buttons show the parent's skin through them. Their reflected WM_CTLCOLOR sets a
 * transparent text background and returns the null stock brush. A label repaints the parent under
 * itself whenever its text changes, and the button never erases its background.
 */
#include "transparent_controls.h"

namespace {

HBRUSH TransparentBackground(CDC* pDC)
{
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

} // namespace

IMPLEMENT_DYNAMIC(CTransparentStatic, CStatic)

// clang-format off
BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()
// clang-format on

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT)
{
    return TransparentBackground(pDC);
}

LRESULT CTransparentStatic::OnSetText(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // Default comes first so the new text is stored before the parent repaints under the label.
    RepaintBehind();
    return result;
}

void CTransparentStatic::RepaintBehind()
{
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->GetSafeHwnd() != NULL) {
        CRect rect;
        GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        pParent->InvalidateRect(&rect, TRUE);
        // UpdateWindow makes the parent paint the skin under the label at once instead of on some
        // later paint.
        pParent->UpdateWindow();
    }
}

IMPLEMENT_DYNAMIC(CTransparentButtonCtrl, CButton)

// clang-format off
BEGIN_MESSAGE_MAP(CTransparentButtonCtrl, CButton)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
// clang-format on

HBRUSH CTransparentButtonCtrl::CtlColor(CDC* pDC, UINT)
{
    return TransparentBackground(pDC);
}

BOOL CTransparentButtonCtrl::OnEraseBkgnd(CDC*)
{
    // TRUE reports the background as erased without drawing anything, so the parent's skin stays
    // visible.
    return TRUE;
}
