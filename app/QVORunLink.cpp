/*
 * Forwards a run's end to its driver while still attached.
 */
#include "app/QVORunLink.h"

#include "app/QVORedirect.h"

void QVORunLink::ReportEnd(int status)
{
    if (QVORedirect* owner = GetOwner())
        owner->OnProcessEnded(*this, status);
}
