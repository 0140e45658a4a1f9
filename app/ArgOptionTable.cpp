// The encoder option table. The order of the rows matters: profiles are read
// and the property grid is filled in this order.
#include "app/CArgOption.h"

namespace {

// An empty list: its first entry is the ending null, so rows using it offer no allowed values, and
// rows such as crop and pad with default "0" take free text. Every value list must end with a null
// entry and hold at most ARGOPT_MAX_VALUES entries.
const char* const kNone[] = {nullptr};
// The single value "Auto". The b and r rows combine it with ARGOPT_CUSTOM (0x402000 is custom plus
// video), so a typed rate sits beside "Auto". aspect carries only the video bit, so it has the
// list without the choice or custom bits.
const char* const kAuto[] = {"Auto", nullptr};

// The ID3v1 genre names with their common extensions, numbered 0 to 125.
const char* const kGenre[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical",
    "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock",
    "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance",
    "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap",
    "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
    "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro",
    "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing",
    "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde",
    "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire",
    "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul",
    "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", nullptr
};
// Used by the vcodec row, whose flags 0x202000 are choice plus video. The codec is picked from
// this list, and with no default GetOptionDefVal returns "" for it.
const char* const kVcodec[] = {
    "mpeg4", "msmpeg4", "msmpeg4v1", "msmpeg4v2", "mpeg1video", "mpeg2video", "wmv1", "wmv2",
    "h263", "h263p", "rawvideo", "rv10", "dvvideo", "huffyuv", "ljpeg", "mjpeg", "svq1", "zlib", nullptr
};
// The standard row's flags 0x10202000 add ARGOPT_NOT_WRITTEN to choice and video, so the chosen
// value, "Auto" by default, never reaches the engine arguments.
const char* const kStandard[] = {
    "Auto", "NTSC", "PAL", nullptr
};
// The s row (0x402000, custom plus video) also takes sizes outside this list; its default "Auto"
// is the list's first entry.
const char* const kSize[] = {
    "Auto", "128x96 (sqcif)", "176x144 (qcif)", "352x288 (cif)", "704x576 (4cif)", "352x240",
    "640x480", "480x272", "320x240", nullptr
};
// acodec (0x204000) is choice plus audio and is chosen from this list without a default.
const char* const kAcodec[] = {
    "ac3", "mp2", "g726", "pcm_alaw", "pcm_mulaw", "pcm_s16be", "pcm_s16le", "pcm_s8",
    "pcm_u16be", "pcm_u16le", "pcm_u8", nullptr
};
// ab (0x404000) is custom plus audio with default "Auto"; these rates are offered in this order
// and other values may be typed.
const char* const kAudioBitrate[] = {
    "Auto", "32", "40", "48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256",
    "320", "448", nullptr
};
// ar shares ab's flags but has no default; the rates keep the listed order (8000 first, not
// sorted), which is the order they are offered in.
const char* const kSampleRate[] = {
    "8000", "48000", "44100", "32000", "22050", nullptr
};
// ac (0x204000) is choice plus audio; each entry is the full text shown, not a bare number.
const char* const kChannels[] = {
    "1 (Mono)", "2 (Stereo)", nullptr
};

} // namespace

// Columns: name, flags, title id, comment id, default, allowed values. A row's position is its
// index for GetOptionID and GetArgOption(int), so inserting a row shifts every later index, and a
// repeated name is found only at its first row. Flags decode by the enum: 0x1001 is hidden plus
// switch; 0x3000 is hidden plus video, and video does not lift the hidden flag, so those rows stay
// out of the grid; 0x20010080 is case-sensitive plus tag plus 0x80, a bit the enum does not name.
// "v" has flags 0, so HasFlag is false for it whatever the bits.
const _ArgOption arg_opt[] = {
    {"t", 0x8000, 300, 500, "Full", kNone},
    {"ss", 0x8000, 301, 501, "00:00:00", kNone},
    {"copyts", 0x1, 302, 502, nullptr, kNone},
    {"v", 0x0, 303, 503, nullptr, kNone},
    {"target", 0x400000, 304, 504, nullptr, kNone},
    {"hq", 0x1, 305, 505, nullptr, kNone},
    {"bitexact", 0x1001, 306, 506, nullptr, kNone},
    {"title", 0x20010080, 310, 510, nullptr, kNone},
    {"author", 0x20010080, 311, 511, nullptr, kNone},
    {"copyright", 0x20010080, 312, 512, nullptr, kNone},
    {"comment", 0x20010080, 313, 513, nullptr, kNone},
    {"timestamp", 0x8080, 314, 514, nullptr, kNone},
    {"album", 0x20010080, 185, 186, nullptr, kNone},
    {"genre", 0x20210000, 187, 188, nullptr, kGenre},
    {"composer", 0x20010080, 189, 190, nullptr, kNone},
    {"origaritist", 0x20010080, 191, 192, nullptr, kNone},
    {"url", 0x20010080, 193, 194, nullptr, kNone},
    {"encodedby", 0x20010080, 195, 196, nullptr, kNone},
    {"year", 0x10002, 197, 198, nullptr, kNone},
    {"id3v1", 0x10001, 199, 200, nullptr, kNone},
    {"id3v2", 0x10001, 201, 202, nullptr, kNone},
    {"itsoffset", 0x8000, 315, 515, nullptr, kNone},
    {"vismv", 0x1000, 316, 516, nullptr, kNone},
    {"benchmark", 0x1001, 317, 517, nullptr, kNone},
    {"dump", 0x1001, 318, 518, nullptr, kNone},
    {"hex", 0x1001, 319, 519, nullptr, kNone},
    {"re", 0x1001, 320, 520, nullptr, kNone},
    {"loop", 0x1001, 321, 521, nullptr, kNone},
    {"threads", 0x1000, 322, 522, "1", kNone},
    {"vsync", 0x1002, 323, 523, nullptr, kNone},
    {"async", 0x1002, 324, 524, nullptr, kNone},
    {"vcodec", 0x202000, 325, 525, nullptr, kVcodec},
    {"standard", 0x10202000, 326, 526, "Auto", kStandard},
    {"s", 0x402000, 327, 527, "Auto", kSize},
    {"b", 0x402000, 328, 528, "Auto", kAuto},
    {"maxrate", 0x2000, 329, 529, "Auto", kNone},
    {"minrate", 0x2000, 330, 530, "Auto", kNone},
    {"bufsize", 0x2000, 331, 531, "Auto", kNone},
    {"r", 0x402000, 332, 532, "Auto", kAuto},
    {"aspect", 0x2000, 333, 533, "Auto", kAuto},
    {"pix_fmt", 0x203000, 334, 534, "Auto", kNone},
    {"croptop", 0x2000, 335, 535, "0", kNone},
    {"cropbottom", 0x2000, 336, 536, "0", kNone},
    {"cropleft", 0x2000, 337, 537, "0", kNone},
    {"cropright", 0x2000, 338, 538, "0", kNone},
    {"padtop", 0x2000, 339, 539, "0", kNone},
    {"padbottom", 0x2000, 340, 540, "0", kNone},
    {"padleft", 0x2000, 341, 541, "0", kNone},
    {"padright", 0x2000, 342, 542, "0", kNone},
    {"padcolor", 0x2000, 343, 543, "000000", kNone},
    {"bt", 0x2000, 344, 544, "Auto", kNone},
    {"sameq", 0x2001, 345, 545, nullptr, kNone},
    {"pass", 0x2000, 346, 546, "1", kNone},
    {"passlogfile", 0x2080, 347, 547, nullptr, kNone},
    {"deinterlace", 0x3001, 348, 548, nullptr, kNone},
    {"acodec", 0x204000, 349, 549, nullptr, kAcodec},
    {"ab", 0x404000, 350, 550, "Auto", kAudioBitrate},
    {"ar", 0x404000, 351, 551, nullptr, kSampleRate},
    {"ac", 0x204000, 352, 552, nullptr, kChannels},
    {"an", 0x4001, 353, 553, nullptr, kNone},
    {"g", 0x3000, 354, 554, nullptr, kNone},
    {"intra", 0x3001, 355, 555, nullptr, kNone},
    {"vn", 0x2001, 356, 556, nullptr, kNone},
    {"qscale", 0x3000, 357, 557, nullptr, kNone},
    {"qmin", 0x3000, 358, 558, nullptr, kNone},
    {"qmax", 0x3000, 359, 559, nullptr, kNone},
    {"lmin", 0x3000, 360, 560, nullptr, kNone},
    {"lmax", 0x3000, 361, 561, nullptr, kNone},
    {"mbqmin", 0x3000, 362, 562, nullptr, kNone},
    {"mbqmax", 0x3000, 363, 563, nullptr, kNone},
    {"qdiff", 0x3000, 364, 564, nullptr, kNone},
    {"qblur", 0x3000, 365, 565, nullptr, kNone},
    {"qcomp", 0x3000, 366, 566, nullptr, kNone},
    {"rc_init_cplx", 0x3000, 367, 567, nullptr, kNone},
    {"b_qfactor", 0x3000, 368, 568, nullptr, kNone},
    {"i_qfactor", 0x3000, 369, 569, nullptr, kNone},
    {"b_qoffset", 0x3000, 370, 570, nullptr, kNone},
    {"i_qoffset", 0x3000, 371, 571, nullptr, kNone},
    {"ibias", 0x3000, 372, 572, nullptr, kNone},
    {"pbias", 0x3000, 373, 573, nullptr, kNone},
    {"rc_eq", 0x3000, 374, 574, nullptr, kNone},
    {"rc_override", 0x3000, 375, 575, nullptr, kNone},
    {"me", 0x3000, 376, 576, nullptr, kNone},
    {"dct_algo", 0x3000, 377, 577, nullptr, kNone},
    {"idct_algo", 0x3000, 378, 578, nullptr, kNone},
    {"me_threshold", 0x3000, 379, 579, nullptr, kNone},
    {"mb_threshold", 0x3000, 380, 580, nullptr, kNone},
    {"er", 0x3000, 381, 581, nullptr, kNone},
    {"ec", 0x3000, 382, 582, nullptr, kNone},
    {"bf", 0x3000, 383, 583, nullptr, kNone},
    {"mbd", 0x3000, 384, 584, nullptr, kNone},
    {"mbcmp", 0x3000, 385, 585, nullptr, kNone},
    {"ildctcmp", 0x3000, 386, 586, nullptr, kNone},
    {"subcmp", 0x3000, 387, 587, nullptr, kNone},
    {"cmp", 0x3000, 388, 588, nullptr, kNone},
    {"precmp", 0x3000, 389, 589, nullptr, kNone},
    {"preme", 0x3000, 390, 590, nullptr, kNone},
    {"lumi_mask", 0x3000, 391, 591, nullptr, kNone},
    {"dark_mask", 0x3000, 392, 592, nullptr, kNone},
    {"scplx_mask", 0x3000, 393, 593, nullptr, kNone},
    {"tcplx_mask", 0x3000, 394, 594, nullptr, kNone},
    {"p_mask", 0x3000, 395, 595, nullptr, kNone},
    {"4mv", 0x3001, 396, 596, nullptr, kNone},
    {"obmc", 0x3001, 397, 597, nullptr, kNone},
    {"lf", 0x3001, 398, 598, nullptr, kNone},
    {"part", 0x3001, 399, 599, nullptr, kNone},
    {"bug", 0x3000, 400, 600, nullptr, kNone},
    {"ps", 0x1000, 401, 601, nullptr, kNone},
    {"error", 0x1000, 402, 602, nullptr, kNone},
    {"strict", 0x3000, 403, 603, nullptr, kNone},
    {"ildct", 0x3001, 404, 604, nullptr, kNone},
    {"ilme", 0x3001, 405, 605, nullptr, kNone},
    {"psnr", 0x3001, 406, 606, nullptr, kNone},
    {"vstats", 0x3001, 407, 607, nullptr, kNone},
    {"vhook", 0x3000, 408, 608, nullptr, kNone},
    {"aic", 0x3001, 409, 609, nullptr, kNone},
    {"aiv", 0x3001, 410, 610, nullptr, kNone},
    {"umv", 0x3001, 411, 611, nullptr, kNone},
    {"ssm", 0x3001, 412, 612, nullptr, kNone},
    {"alt", 0x3001, 413, 613, nullptr, kNone},
    {"qprd", 0x3001, 614, 0, nullptr, kNone},
    {"cbp", 0x3001, 615, 0, nullptr, kNone},
    {"trell", 0x3001, 416, 616, nullptr, kNone},
    {"cgop", 0x3001, 417, 617, nullptr, kNone},
    {"scan_offset", 0x3001, 418, 618, nullptr, kNone},
    {"qpel", 0x3001, 419, 619, nullptr, kNone},
    {"intra_matrix", 0x3000, 420, 620, nullptr, kNone},
    {"inter_matrix", 0x3000, 421, 621, nullptr, kNone},
    {"top", 0x3000, 422, 622, nullptr, kNone},
    {"nr", 0x3000, 423, 623, nullptr, kNone},
    {"qns", 0x3000, 424, 624, nullptr, kNone},
    {"sc_threshold", 0x3000, 425, 625, nullptr, kNone},
    {"me_range", 0x3000, 426, 626, nullptr, kNone},
    {"dc", 0x3002, 427, 627, nullptr, kNone},
    {"coder", 0x3002, 428, 628, nullptr, kNone},
    {"context", 0x3002, 429, 629, nullptr, kNone},
    {"pred", 0x3002, 430, 630, nullptr, kNone},
    {nullptr, 0, 0, 0, nullptr, kNone},
};

// Adding or removing a row fails the build until ARGOPT_COUNT in CArgOption.h is changed to match.
// GetArgOption(int) rejects indexes from ARGOPT_COUNT on, so the end row, whose null name stops
// the name lookup, is never handed out by index.
static_assert(sizeof(arg_opt) / sizeof(arg_opt[0]) == ARGOPT_COUNT + 1, "137 rows and the end row");
