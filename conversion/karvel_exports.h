/*
 * karvel_exports.h: the 23 exports of the value conversion library Karvel
 * (libKarvel.so here, Karvel.dll on Windows). Parts 1.101 and 1.102.
 *
 * Conventions of every export:
 * - C linkage, exported by name only, names exactly as below (case counts;
 *   GetDecibalValue and deocde_aab16 are spelled so on purpose).
 * - Integers are 32-bit signed, doubles are passed and returned by value. The
 *   Windows calling convention of the original maps to the native C convention
 *   here (KARVEL_CALL is empty outside 32-bit Windows).
 * - Pan and volume come back through pointers to doubles owned by the caller;
 *   text goes in and out through byte buffers owned by the caller, 8-bit
 *   characters ended by a zero byte. The library keeps no pointer it was given
 *   and writes through no null pointer.
 * - No export fails with an error that crosses the boundary: each reports by
 *   its result only. The library has no state.
 *
 * Buffer sizes the caller provides (the library cannot check them):
 * - aab16_to_base64: out holds 4 * ceil(n / 3) + 1 bytes for the chosen block
 *   of n bytes; a buffer two bytes longer than the text always suffices.
 * - aabase16_encode: 2 * len + 1 bytes (2 for len 0).
 * - aabase16_decode: len / 2 bytes.
 * - uu_encode: 4 * floor(len / 3) characters, plus 2 or 3 for a remainder of 1
 *   or 2 bytes (4 for alphabet 0, with its padding), plus 1 for the zero byte.
 * - uu_decode: 3 * floor(L / 4) + (L mod 4) bytes, L being the length after
 *   the "=" padding is dropped (alphabet 0); at least 1 byte when dst is given.
 */
#ifndef KARVEL_CONVERSION_KARVEL_EXPORTS_H
#define KARVEL_CONVERSION_KARVEL_EXPORTS_H

#include <stdint.h>

#if defined(_WIN32) && defined(_M_IX86)
#define KARVEL_CALL __stdcall
#else
#define KARVEL_CALL
#endif

#if defined(KARVEL_BUILDING_LIBRARY) && defined(__GNUC__)
#define KARVEL_EXPORT __attribute__((visibility("default")))
#else
#define KARVEL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Level conversions ------------------------------------------------- */

/* Equaliser gain scale, position 0..1 for -48..+48 dB, no limit:
 * (dB + 48) / 96 and 96 * x - 48. */
KARVEL_EXPORT double KARVEL_CALL AA4_db_to_x(double dB);
KARVEL_EXPORT double KARVEL_CALL AA4_x_to_db(double x);

/* Linear gain to decibels: a gain that is not >= 0 (negative, NaN) counts as
 * 0, and 0 gives -144.0; otherwise 20 * log10(gain). */
KARVEL_EXPORT double KARVEL_CALL ConvertGain(double gain);
/* Decibels to linear gain: 0 and NaN give 1.0, exactly -144.0 gives 0.0,
 * otherwise 10^(0.05 * dB) (no floor below -144). */
KARVEL_EXPORT double KARVEL_CALL ConvertGainBack(double dB);

/* Normalised level (silence -200 dB): exactly -200 and NaN give 0.0, otherwise
 * 10^(0.05 * dB). */
KARVEL_EXPORT double KARVEL_CALL DecibelToNormalized(double dB);
/* x <= 0 and NaN give -200.0, otherwise 20 * log10(x). */
KARVEL_EXPORT double KARVEL_CALL NormalizedToDecibel(double x);

/* Fader position (0..1, 0 dB at 0.65) to decibels; 0 and below, NaN: -200. */
KARVEL_EXPORT double KARVEL_CALL GetDecibalValue(double position);
/* Decibels (limited to -300..+15, NaN counting as -300) to a fader position;
 * exactly -200 dB gives 0.0. */
KARVEL_EXPORT double KARVEL_CALL GetNormalizedValue(double dB);

/* Left and right linear levels to pan (-100 left .. +100 right) and volume in
 * dB. Each level is limited first: below 1e-90 (0, negative, -inf) becomes
 * 1e-90, above 65000 and NaN become 65000. Both always return 1; a null pan or
 * volume pointer is not written. */
KARVEL_EXPORT int32_t KARVEL_CALL LeftRightToPanVolA_Old(double left, double right, double* pan,
                                                         double* volume);
KARVEL_EXPORT int32_t KARVEL_CALL LeftRightToPanVolC(double left, double right, double* pan,
                                                     double* volume);
/* The pan and the volume of LeftRightToPanVolA_Old for the same two levels. */
KARVEL_EXPORT double KARVEL_CALL lr_to_pan(double left, double right);
KARVEL_EXPORT double KARVEL_CALL lr_to_vol(double left, double right);

/* Linear range mapping, no limit: (x - lo) / (hi - lo) and lo + (hi - lo) * t. */
KARVEL_EXPORT double KARVEL_CALL scaled_to_double(double lo, double hi, double x);
KARVEL_EXPORT double KARVEL_CALL double_to_scaled(double lo, double hi, double t);

/* Hue between 0..240 (old) and 0..360 (new), no wrap and no limit. */
KARVEL_EXPORT double KARVEL_CALL hue_aa3_to_aa4(double hue);
KARVEL_EXPORT double KARVEL_CALL hue_aa4_to_aa3(double hue);

/* ---- Plug-in state encodings -------------------------------------------- */

/* Converts a plug-in state text "count1 letters1 count2 letters2 n1 n2 n3"
 * (ended by its zero byte) into the standard Base64 of its preferred block
 * (block 2 when it has bytes, else block 1), followed by a zero byte; the bytes
 * of out after that zero byte are not touched. When the text cannot be parsed or
 * neither block has bytes, out is left exactly as passed. A null text or out
 * writes nothing. Always returns 1. */
KARVEL_EXPORT int32_t KARVEL_CALL aab16_to_base64(const char* text, char* out);

/* Parses a plug-in state text: its first len characters (len below 1: up to
 * its zero byte; a zero byte always ends it), commas counting as blanks. The
 * fields are read as "%d %s %d %s %d %d %d" reads them, except that a number
 * outside the 32-bit range fails the parse. Returns 0, or -1 when the text
 * cannot be parsed (null text, fewer than 7 fields, a number out of range,
 * memory not available); on -1 every given integer is 0 and every given block
 * address is null. Any of the nine pointers may be null; that output is then
 * not produced (a block that is not asked for is not decoded, and its count is
 * the parsed one).
 *
 * A block that is asked for: with a parsed count of 0 or less its address is
 * null and its count stays as parsed. Otherwise it is decoded from its letters
 * (at least 2 * count capitals "A" to "P"; further letters are ignored); letters
 * that run short or hold other characters give a count of 0 and a null address,
 * and nothing is allocated for them. A text-like block is cut after its first
 * zero byte.
 *
 * Ownership: a block address is non-null exactly when its count is above 0.
 * Such a block is allocated with malloc() and belongs to the caller, who
 * releases it with free(). */
KARVEL_EXPORT int32_t KARVEL_CALL deocde_aab16(const char* text, int32_t len, int32_t* count1,
                                               unsigned char** block1, int32_t* count2,
                                               unsigned char** block2, int32_t* num1, int32_t* num2,
                                               int32_t* num3);

/* Letter base16: each byte as two capitals "A" + high nibble, "A" + low
 * nibble, then a zero byte; returns 2 * len. len of 0 or less, a null src, or a
 * len whose 2 * len does not fit a 32-bit integer: dst = "0" and a zero byte,
 * result 0. A null dst receives nothing (result 0). */
KARVEL_EXPORT int32_t KARVEL_CALL aabase16_encode(char* dst, const unsigned char* src, int32_t len);
/* Reads len letters into len / 2 bytes; returns len / 2, or 0 for an odd len,
 * a len of 0 or less, a null pointer or a letter outside "A" to "P" (bytes
 * already written stay). Stops at the first bad letter, so a zero byte ends
 * the reading. */
KARVEL_EXPORT int32_t KARVEL_CALL aabase16_decode(unsigned char* dst, const char* src, int32_t len);

/* 6-bit text coder, alphabets: 0 standard Base64 ("=" padding), 1 uuencode
 * characters (backquote for 0, no padding), 2 xxencode characters (no
 * padding). */

/* Writes len bytes as 6-bit text ended by a zero byte, no line breaks. An
 * alphabet outside 0..2, len 0 or less or a null src: dst (when given) gets a
 * single zero byte. */
KARVEL_EXPORT void KARVEL_CALL uu_encode(int32_t alphabet, int32_t len, const unsigned char* src,
                                         char* dst);
/* 1 when the len characters are all valid in the alphabet, else 0 (also for an
 * alphabet outside 0..2, len 0 or less, a null text). */
KARVEL_EXPORT int32_t KARVEL_CALL uu_test(int32_t alphabet, int32_t len, const char* text);
/* Decodes len characters (alphabet 0: trailing "=" dropped, the first
 * character always staying); returns 1, or 0 when they are not valid (dst
 * untouched). A null src or dst, or len 0 or less: 0, and a given dst receives
 * a zero first byte. A remainder of 1, 2 or 3 characters gives as many bytes,
 * computed as if the missing characters had the value 0 (so a Base64 text of n
 * bytes decodes to its n bytes and, when n is not a multiple of 3, one zero
 * byte). */
KARVEL_EXPORT int32_t KARVEL_CALL uu_decode(int32_t alphabet, int32_t len, const char* src,
                                            unsigned char* dst);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KARVEL_CONVERSION_KARVEL_EXPORTS_H */
