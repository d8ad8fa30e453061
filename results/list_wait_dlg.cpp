/*
 * Gives the folder-listing wait dialog its resource, its text control and its fixed please-wait
 * message.
 */
#include "list_wait_dlg.h"

#include "results_resource_ids.h"

CListWaitDlg::CListWaitDlg(CWnd* pParent)
    : CModalWaitDlg(IDD_LIST_WAIT_DLG, IDC_LIST_WAIT_TEXT,
                    L"Depending upon number of folders and files, it may take some time. Please wait...",
                    pParent)
{}
