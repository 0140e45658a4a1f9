/* The preview player's interface: one process-wide player that plays one
 * media file into an off-screen 24-bit picture, with sound through SDL.
 *
 * Calling order (the preview window and the trim panel):
 *   player thread:  s = avp_init(w, h); avp_open(path); avp_run(cb, arg);
 *                   (avp_run blocks until the run ends and closes the file;
 *                    cb(arg) is called on this thread after every refresh and
 *                    may call only avp_get_cur_pos and avp_get_length)
 *   GUI thread:     avp_toggle_pause, avp_set_cur_pos, avp_get_cur_pos,
 *                   avp_get_length, avp_lock/avp_unlock (copy the picture),
 *                   avp_capture (snapshot)
 *   GUI thread:     avp_stop(); join the player thread; avp_deinit();
 *
 * The off-screen picture `s` has the size given to avp_init, 24 bits per
 * pixel stored as the bytes blue, green, red (masks red 0xFF0000, green
 * 0x00FF00, blue 0x0000FF), rows top to bottom, each s->pitch bytes long
 * (width * 3 rounded up to a multiple of 4). Copy it only between avp_lock and
 * avp_unlock. Every function is safe to call with no picture or no open file.
 */
#ifndef MVX_PLAYER_AVP_H
#define MVX_PLAYER_AVP_H

#ifdef __cplusplus
extern "C" {
#endif

struct SDL_Surface;

/* Starts SDL (timer, audio, events) and creates the black off-screen picture;
 * null (with a message on stderr) when SDL cannot start. */
struct SDL_Surface* avp_init(int width, int height);

/* Sets up the file for playing and starts reading it in the background.
 * 1 when the player was set up, 0 otherwise. A file that cannot be read
 * ends the run later (avp_run then returns 0). */
int avp_open(const char* path);

/* Runs the player loop on the calling thread until avp_stop, the end of a
 * failed run, or SDL's quit; then closes the file. 1 when the run ended
 * normally, 0 when the file could not be played or a read error ended it. */
int avp_run(void (*callback)(void*), void* argument);

/* Asks the running loop to end; returns at once. Safe from any thread. */
int avp_stop(void);

/* Pauses a playing file or resumes a paused one. */
int avp_toggle_pause(void);

/* After the player thread has ended: closes what is still open, releases
 * the picture and shuts SDL down. avp_init may follow for the next preview. */
int avp_deinit(void);

/* Position in seconds from the start of the file (0 when nothing is open or
 * the position is not known yet). */
double avp_get_cur_pos(void);

/* Asks for a seek to `seconds`; a later request replaces a pending one. */
int avp_set_cur_pos(double seconds);

/* The file's length in whole seconds (0 while nothing is open). */
double avp_get_length(void);

/* Takes the picture's lock and returns its pixels; null, taking nothing, when
 * there is no picture. avp_unlock releases it. */
void* avp_lock(void);
int avp_unlock(void);

/* Saves the last shown picture, upright as shown, as a 24-bit BMP: 1
 * written, 0 no picture yet, -1 no name, -2 name shorter than 4 characters,
 * -3 file cannot be created, -4 the write failed (the partial file is
 * removed), -5 the picture's shape asks for no bitmap or a huge one. */
int avp_capture(const char* filename);

/* Sound on (non-zero) or silent (0); the clocks run either way. */
int avp_volumon(int on);

/* DVD switch: while on, a video stream's aspect field is its display aspect. */
int avp_set_ifo_enable(int enable);

/* Options handed to the DVD title-set input at every open. The text, when
 * given, is stored behind "ffplay" (cut to 1,023 bytes); a text that does not
 * fit the input's 259-character field is not handed on. */
void avp_set_ifo_args(int pgc, int angle, int track, int subtitle, int audio_format,
                      int sub_offset, int sub_color, int use_aspi, int downsampling,
                      int out_frame_rate, int detect_24hz, int force_24hz, double volume,
                      int idct, int lum_filter, int lum_gain, int lum_offset, int av_synch,
                      int deinterlace, int dolby, int save_buffer, int save_buffer_loc,
                      const char* ac3_filename);

/* Forwarded to the DVD input (which acts only while a title set is open); 1. */
int avp_set_ifo_volume(double volume);
int avp_set_pass_mode(int pass_mode);

#ifdef __cplusplus
}
#endif

#endif /* MVX_PLAYER_AVP_H */
