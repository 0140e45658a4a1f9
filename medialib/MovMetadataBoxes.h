// The metadata boxes inside "moov" and "trak": the DoCoMo box, the PSP
// metadata boxes and "udta" with the iPod item list.
#pragma once

struct AVIOContext;

namespace mvx {

struct MuxContext;

// The identification the writer puts into its files.
extern const char* const kMovEncoderIdent;

void mov_write_docomo_tag(AVIOContext* pb);
// Movie level; writes nothing when title, author, rights text and comment are empty.
void mov_write_psp_udta_tag(const MuxContext& s);
// Track level, at the end of every "trak" in mode psp.
void mov_write_psp_trak_tag(AVIOContext* pb);
// "udta"; in mode ipod it starts with the iPod metadata and sets m_ident when
// that is written.
void mov_write_udta_tag(MuxContext& s);

} // namespace mvx
