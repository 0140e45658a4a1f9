/*
 * Writes the metadata boxes of the movie and its tracks as raw big-endian fields, with sizes
 * either computed up front or patched once the content is known. mov_write_udta_tag writes "udta".
 * In MODE_IPOD, when any metadata field is set, it first writes a "meta"/"ilst" item list, which
 * sets priv.m_ident so that mov_write_moov_tag leaves "moov" with size 0. The two PSP writers
 * share one fixed USMT "uuid" header.
 */
#include "medialib/MovMetadataBoxes.h"

#include <cstdio>
#include <ctime>

#include "medialib/MovBoxIO.h"
#include "medialib/MuxContext.h"
#include "medialib/TextWiden.h"

namespace mvx {

const char* const kMovEncoderIdent = "kovex2.0.11.1110";

namespace {

constexpr int kWideUnits = 256;

// Twenty bytes: the "uuid" type, the "USMT" tag and three fixed words. With the size field that
// callers write before it, the header is 24 bytes.
void PutUsmtHeader(AVIOContext* pb)
{
    PutTag(pb, "uuid");
    PutTag(pb, "USMT");
    avio_wb32(pb, 0x21D24FCE);
    avio_wb32(pb, 0xBB88695C);
    avio_wb32(pb, 0xFAC9C740);
}

// One text entry of the PSP "MTDT" box; returns its data bytes.
int PutPspText(AVIOContext* pb, uint32_t type, int language, const std::string& text)
{
    uint16_t wide[kWideUnits] = {};
    // The length passed includes the terminating NUL, so a conversion that fits ends in a zero
    // unit. For example, "abc" gives 4 units, an entry size of 18 and a return of 8.
    int units = MultiByteToWideChar(0, 0, text.c_str(), static_cast<int>(text.size()) + 1,
                                    wide, kWideUnits);
    // When nothing converts, units becomes 1 and the entry holds just the zero unit. When all 256
    // units are filled without a terminator, the last one is overwritten, so the text is cut to
    // 255 units.
    if (units <= 0 || wide[units - 1] != 0) {
        // Always end in one zero unit, inside the buffer.
        units = units < kWideUnits ? units + 1 : kWideUnits;
        wide[units - 1] = 0;
    }
    // The entry size counts its 10 header bytes (size, type, language and the 1) plus the units.
    // The caller adds only the returned data bytes and accounts for the headers in its own
    // constant.
    avio_wb16(pb, 10 + 2 * units);
    avio_wb32(pb, type);
    avio_wb16(pb, language);
    avio_wb16(pb, 1);
    for (int i = 0; i < units; ++i)
        avio_wb16(pb, wide[i]);
    return 2 * units;
}

std::string PspDate(int64_t timestamp)
{
    const time_t t = static_cast<time_t>(timestamp);
    struct tm tmv {};
    localtime_r(&t, &tmv);
    char buf[64];
    // tm counts years from 1900 and months from 0, hence the additions. The result is local time
    // in the form YYYY/MM/DD hh:mm:ss.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", tmv.tm_year + 1900,
                  tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    return buf;
}

void PutUdtaItem(AVIOContext* pb, const char* type, const std::string& text)
{
    // The 12 covers size, type and the two 16-bit fields, so "abc" gives a 15-byte item.
    avio_wb32(pb, static_cast<uint32_t>(text.size() + 12));
    PutTag(pb, type);
    avio_wb16(pb, static_cast<int>(text.size()));
    avio_wb16(pb, 11);
    PutString(pb, text);
}

void PutIlstText(AVIOContext* pb, const char* type, const std::string& text)
{
    const int64_t item = BeginBox(pb, type);
    // The inner "data" box has 16 bytes of size, type and two words, then the text. BeginBox and
    // EndBox size the outer item around it.
    avio_wb32(pb, static_cast<uint32_t>(text.size() + 16));
    PutTag(pb, "data");
    avio_wb32(pb, 1);
    avio_wb32(pb, 0);
    PutString(pb, text);
    EndBox(pb, item);
}

bool HasIpodMetadata(const MuxContext& s)
{
    // Mirrors the conditions in PutIpodMetadata, so the item list is written only when at least
    // one optional item would go into it. The rights text is not considered.
    return !s.title.empty() || !s.author.empty() || !s.album.empty() || s.year != 0 ||
           !s.comment.empty() || !s.genre.empty() || s.track != 0;
}

void PutIpodMetadata(MuxContext& s)
{
    AVIOContext* pb = s.pb;
    const int64_t meta = BeginBox(pb, "meta");
    avio_wb32(pb, 0);

    // A fixed 34-byte handler: 8 header bytes, version, a zero word, "mdir", "appl" and ten zero
    // bytes.
    avio_wb32(pb, 34);
    PutTag(pb, "hdlr");
    avio_wb32(pb, 0);
    avio_wb32(pb, 0);
    PutTag(pb, "mdir");
    PutTag(pb, "appl");
    avio_wb32(pb, 0);
    avio_wb32(pb, 0);
    avio_wb16(pb, 0);

    const int64_t ilst = BeginBox(pb, "ilst");
    if (!s.title.empty())
        PutIlstText(pb, "\xA9nam", s.title);
    if (!s.author.empty()) {
        // The split literals keep the escape to one byte: in "\xA9ART" the hex escape would
        // swallow the following A, while "\xA9nam" needs no split. The author fills two items.
        PutIlstText(pb, "\xA9" "ART", s.author);
        PutIlstText(pb, "\xA9wrt", s.author);
    }
    if (!s.album.empty())
        PutIlstText(pb, "\xA9" "alb", s.album);
    if (s.year != 0) {
        char year[16];
        std::snprintf(year, sizeof year, "%04d", s.year);
        // %04d pads to four digits and substr keeps the first four, so 7 becomes "0007" and 12345
        // becomes "1234".
        PutIlstText(pb, "\xA9" "day", std::string(year).substr(0, 4));
    }
    // Written unconditionally, so a list reached here is never empty.
    PutIlstText(pb, "\xA9too", kMovEncoderIdent);
    if (!s.comment.empty())
        PutIlstText(pb, "\xA9" "cmt", s.comment);
    if (!s.genre.empty())
        PutIlstText(pb, "\xA9gen", s.genre);
    if (s.track != 0) {
        const int64_t item = BeginBox(pb, "trkn");
        // 24 = 8 header bytes, two zero words and four 16-bit fields, with the track number in the
        // second.
        avio_wb32(pb, 8 + 16);
        PutTag(pb, "data");
        avio_wb32(pb, 0);
        avio_wb32(pb, 0);
        avio_wb16(pb, 0);
        avio_wb16(pb, s.track);
        avio_wb16(pb, 0);
        avio_wb16(pb, 0);
        EndBox(pb, item);
    }
    EndBox(pb, ilst);
    EndBox(pb, meta);
    // Makes mov_write_moov_tag return 0 instead of patching the "moov" size.
    s.priv.m_ident = 1;
}

} // namespace

void mov_write_docomo_tag(AVIOContext* pb)
{
    // The outer 18 is its own 8 header bytes plus the 10-byte "dcmd" box inside it.
    avio_wb32(pb, 18);
    PutTag(pb, "drm ");
    avio_wb32(pb, 10);
    PutTag(pb, "dcmd");
    avio_wb16(pb, 0);
}

void mov_write_psp_udta_tag(const MuxContext& s)
{
    // With none of the four set, nothing is written. Otherwise all entries below are written, the
    // title even when it is empty.
    if (s.title.empty() && s.author.empty() && s.copyright.empty() && s.comment.empty())
        return;
    AVIOContext* pb = s.pb;
    // Both sizes start as zero and are patched at the end, once the text lengths are known.
    const int64_t uuid = avio_tell(pb);
    avio_wb32(pb, 0);
    PutUsmtHeader(pb);
    const int64_t mtdt = avio_tell(pb);
    avio_wb32(pb, 0);
    PutTag(pb, "MTDT");
    // The count of 4 covers the fixed 12-byte entry below and the three text entries.
    avio_wb16(pb, 4);

    avio_wb16(pb, 12);
    avio_wb32(pb, 11);
    avio_wb16(pb, 0x55C4);
    avio_wb16(pb, 0);
    avio_wb16(pb, 0x021C);

    int data = PutPspText(pb, 4, 0x15C7, kMovEncoderIdent);
    data += PutPspText(pb, 1, 0x2A0E, s.title);
    data += PutPspText(pb, 3, 0x55C4, PspDate(s.timestamp));

    // 76 = 24 bytes of uuid header, 10 of MTDT header and count, 12 of fixed entry and 3 × 10
    // bytes of entry headers. MTDT starts 24 bytes in, so its size is 24 less.
    PatchBE32(pb, uuid, 76 + data);
    PatchBE32(pb, mtdt, 76 + data - 24);
}

void mov_write_psp_trak_tag(AVIOContext* pb)
{
    // 52 = the 24-byte uuid header plus a 28-byte MTDT, made of 10 bytes of header and count and
    // one 18-byte entry.
    avio_wb32(pb, 52);
    PutUsmtHeader(pb);
    avio_wb32(pb, 28);
    PutTag(pb, "MTDT");
    avio_wb16(pb, 1);
    avio_wb16(pb, 18);
    avio_wb32(pb, 10);
    avio_wb16(pb, 0x55C4);
    avio_wb16(pb, 0);
    avio_wb32(pb, 1);
    avio_wb32(pb, 0);
}

void mov_write_udta_tag(MuxContext& s)
{
    AVIOContext* pb = s.pb;
    const int64_t udta = BeginBox(pb, "udta");
    if (s.priv.mode == MODE_IPOD && HasIpodMetadata(s))
        PutIpodMetadata(s);

    // The requirement item goes in at most once, on the first stream that is AAC or MPEG-4.
    for (const MuxStream& st : s.streams) {
        const AVCodecID id = st.par->codec_id;
        if (id == AV_CODEC_ID_AAC || id == AV_CODEC_ID_MPEG4) {
            PutUdtaItem(pb, "\xA9req", "QuickTime 6.0 or greater");
            break;
        }
    }
    // The encoder item is left out when the first stream is bitexact, and written when there are
    // no streams at all.
    if (s.streams.empty() || !s.streams[0].bitexact)
        PutUdtaItem(pb, "\xA9" "enc", kMovEncoderIdent);
    if (!s.title.empty())
        PutUdtaItem(pb, "\xA9nam", s.title);
    // The author goes under its own type; the date's type would mislabel it.
    if (!s.author.empty())
        PutUdtaItem(pb, "\xA9" "aut", s.author);
    if (!s.comment.empty())
        PutUdtaItem(pb, "\xA9" "des", s.comment);
    EndBox(pb, udta);
}

} // namespace mvx
