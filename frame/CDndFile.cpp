/*
 * Hands the dropped paths to the owning queue panel's AddFiles and returns its answer.
 */
#include "frame/CDndFile.h"

#include "frame/CMediaListWnd.h"

bool CDndFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    return m_owner && m_owner->AddFiles(files);
}
