// Whether a written file can be read back as media: it opens, names at least
// one stream and yields a first packet. A conversion cut off before its
// container was finished (an MP4 without its index) fails this.
//
// Threads: any.
#pragma once

#include <wx/string.h>

namespace mvx {

bool OpensAsMedia(const wxString& path);

} // namespace mvx
