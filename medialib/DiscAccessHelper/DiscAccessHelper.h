/* The C interface of libDiscAccessHelper, the DVD title-set back end.
 *
 * The library is loaded with dlopen from the folder of the executable. It
 * exports LoadDVDLibs and FreeDVDLibs; LoadDVDLibs fills the exported
 * operation pointers below, and the program-chain table of the open title set
 * is reached through the exported data pointer dvd_pgc_info.
 *
 * The records are plain C structures with named fields, so the same header
 * describes them on 32- and 64-bit builds; nothing reads them by byte offset.
 *
 * One title set is open per process at a time: LoadDVDLibs refuses (returns
 * 0) while the back end is loaded. dvd_current_time may be called from
 * another thread while the owning thread fetches; every other operation is
 * called by the thread that loaded the back end.
 */
#ifndef MVX_DISC_ACCESS_HELPER_H
#define MVX_DISC_ACCESS_HELPER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DAH_EXPORT __attribute__((visibility("default")))

/* The file name of the library, looked for beside the executable. */
#define DAH_LIBRARY_NAME "libDiscAccessHelper.so"

/* One cell of a program chain: its first and last sector in the title set's
 * VOB files and its playback time. */
typedef struct DAH_CELL {
    int32_t first_sector;
    int32_t last_sector;
    int32_t reserved[2];
    double duration; /* seconds */
} DAH_CELL;

/* One program chain: its cells in playback order. */
typedef struct DAH_PGC {
    int32_t number;     /* 1-based, as the title set counts them */
    int32_t cell_count;
    DAH_CELL* cells;
} DAH_PGC;

/* The program chains of the open title set. */
typedef struct DAH_PGC_INFO {
    int32_t pgc_count;
    DAH_PGC* pgcs;
} DAH_PGC_INFO;

/* A decoded picture: planar YUV 4:2:0, tightly packed (luma rows of width
 * bytes; chroma planes of half the width and half the height, each rounded
 * up, see PackedYuv420.h). `a` is always null. */
typedef struct FRAME {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    uint8_t* a;
    int32_t id;  /* the picture's number since the last (re)start */
    double pts;  /* its time in the title, seconds */
    int32_t sy;  /* first and last picture row (0 and height - 1) */
    int32_t ey;
} FRAME;

/* Loads the back end. `path` names where its parts live; this build carries
 * them inside the library and only logs the text. Nonzero when the back end
 * is ready and every operation pointer below is set; 0 when a title set is
 * already open or the decoders are missing. */
DAH_EXPORT int LoadDVDLibs(const char* path);
/* Ends any decoding still running, releases the back end and clears the
 * operation pointers. */
DAH_EXPORT void FreeDVDLibs(void);

/* The pass mode for the next title set (stored; every mode decodes sound
 * and picture in this build). */
DAH_EXPORT extern int (*dvd_set_pass)(int pass_mode);

/* Starts decoding a title set from its VOB parts (in order; their names
 * follow the DVD convention VTS_nn_k.VOB in any case, and the title set's
 * IFO file lies beside them). Of the options this build uses:
 *   track          the audio stream (0 = first),
 *   downsampling   2 or 4: sound at the title set's own rate; else 44100 Hz,
 *   out_frame_rate 0..4: 24000/1001, 24, 25, 30000/1001, 30; else 25000/1001,
 *   pgc            the program chain (index into dvd_pgc_info).
 * The others, volume included, are accepted and have no effect: the sound
 * keeps the level it has on the disc. `ac3_filename` is a buffer
 * of at least 260 bytes that the back end may fill with a note of its own.
 * On success it fills the input frame rate, the chroma format (420), width
 * and height, and returns nonzero; 0 when the title set cannot be read. */
DAH_EXPORT extern int (*dvd_init_decoding)(
    int part_count, const char* const* parts, int track, int audio_format, int subtitle,
    int sub_offset, int sub_color, int use_aspi, int downsampling, int out_frame_rate,
    int detect_24hz, int force_24hz, double volume, int pgc, int angle, int idct,
    int lum_filter, int lum_gain, int lum_offset, int av_synch, int deinterlace, int dolby,
    int save_buffer, int save_buffer_loc, char* ac3_filename, double* in_frame_rate,
    int* chroma_format, int* width, int* height);

/* The sample rate of the sound fetch delivers, in Hz. */
DAH_EXPORT extern int (*dvd_sample_frequency)(void);

/* The display aspect: 0 none given, 1 4:3, 2 16:9, 3 2.21:1. */
DAH_EXPORT extern int (*dvd_aspect)(void);

/* Fetches the next picture with the sound that plays during it (16-bit
 * stereo, interleaved; `sample_count` counts over both channels). Pictures
 * come at the output frame rate, timed by the cells' playback times. The
 * data stays valid until the next fetch. Nonzero on success; 0 at the end
 * of the chain or when nothing more can be read. */
DAH_EXPORT extern int (*dvd_fetch_frame)(FRAME* frame, int* width, int* height,
                                         int16_t** samples, int* sample_count);

/* The time of the last fetched picture (or of the last restart), seconds. */
DAH_EXPORT extern void (*dvd_current_time)(double* seconds);

/* Restarts decoding near `time_us` microseconds into the chain. Nonzero on
 * success. */
DAH_EXPORT extern int (*dvd_reinit)(int64_t time_us);

/* Moves decoding to `sector`, which must lie in a cell of the chain.
 * Nonzero on success. */
DAH_EXPORT extern int (*dvd_seek_sector)(int32_t sector);

/* Ends decoding of the title set. */
DAH_EXPORT extern void (*dvd_end_decoding)(void);

/* The volume (stored; the sound keeps its level in this build). */
DAH_EXPORT extern void (*dvd_set_volume)(double volume);

/* Preview mode (stored; it changes nothing in this build). */
DAH_EXPORT extern void (*dvd_set_preview)(int mode);

/* The program chains of the title set being decoded; null when none. */
DAH_EXPORT extern DAH_PGC_INFO* dvd_pgc_info;

#ifdef __cplusplus
}
#endif

#endif
