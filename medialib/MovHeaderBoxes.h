// The boxes written at the head of the file, before any sample: "ftyp", the
// PSP profile box and the KDDI boxes.
#pragma once

struct AVIOContext;

namespace mvx {

struct MuxContext;

void mov_write_ftyp_tag(AVIOContext* pb, int mode);
// Needs one video and one audio stream (the header checks that first).
void mov_write_psp_prof_tag(const MuxContext& s);
// The property box (only with metadata) and the "cpgd" box (always).
void mov_write_kddi_tags(const MuxContext& s);

} // namespace mvx
