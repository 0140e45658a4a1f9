/*
 * Computes MD5 digests incrementally. MD5Init sets the state and the bit count, MD5Update buffers
 * input and runs MD5Transform on each full 64-byte block, and MD5Final pads the message, appends
 * its bit length and writes the 16-byte digest. The context carries the running state, the 64-bit
 * count and the partial block between calls, so the calls must come in that order. MD5Final zeroes
 * the context, which then needs MD5Init again.
 */
#include "app/MD5.h"

#include <cstring>

namespace mvx {
namespace {

constexpr int S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr int S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr int S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr int S41 = 6, S42 = 10, S43 = 15, S44 = 21;

const unsigned char kPadding[64] = {0x80};

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }
// Every shift used here lies between 4 and 23, so neither x << n nor x >> (32 - n) shifts by the
// full width.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac)
{
    // One operation: a becomes b + rotl(a + Fn(b, c, d) + x + ac, s), with every sum wrapping
    // modulo 2^32.
    a += Fn(b, c, d) + x + ac;
    a = Rotl(a, s) + b;
}

// Little-endian bytes <-> 32-bit words.
void Encode(unsigned char* out, const uint32_t* in, size_t len)
{
    // len counts bytes and is a multiple of 4; word i fills bytes 4i to 4i+3, lowest byte first,
    // and Decode reads them back the same way.
    for (size_t i = 0, j = 0; j < len; ++i, j += 4) {
        out[j] = static_cast<unsigned char>(in[i] & 0xff);
        out[j + 1] = static_cast<unsigned char>((in[i] >> 8) & 0xff);
        out[j + 2] = static_cast<unsigned char>((in[i] >> 16) & 0xff);
        out[j + 3] = static_cast<unsigned char>((in[i] >> 24) & 0xff);
    }
}

void Decode(uint32_t* out, const unsigned char* in, size_t len)
{
    for (size_t i = 0, j = 0; j < len; ++i, j += 4)
        out[i] = uint32_t(in[j]) | (uint32_t(in[j + 1]) << 8) | (uint32_t(in[j + 2]) << 16) |
                 (uint32_t(in[j + 3]) << 24);
}

void MD5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    // The block is read as sixteen little-endian words, and each round below uses all sixteen in
    // its own order.
    Decode(x, block, 64);

    // Four rounds of sixteen steps, one round each for F, G, H and I, with each step rotating
    // which of a, b, c, d it updates.
    Step<F>(a, b, c, d, x[0], S11, 0xd76aa478); Step<F>(d, a, b, c, x[1], S12, 0xe8c7b756);
    Step<F>(c, d, a, b, x[2], S13, 0x242070db); Step<F>(b, c, d, a, x[3], S14, 0xc1bdceee);
    Step<F>(a, b, c, d, x[4], S11, 0xf57c0faf); Step<F>(d, a, b, c, x[5], S12, 0x4787c62a);
    Step<F>(c, d, a, b, x[6], S13, 0xa8304613); Step<F>(b, c, d, a, x[7], S14, 0xfd469501);
    Step<F>(a, b, c, d, x[8], S11, 0x698098d8); Step<F>(d, a, b, c, x[9], S12, 0x8b44f7af);
    Step<F>(c, d, a, b, x[10], S13, 0xffff5bb1); Step<F>(b, c, d, a, x[11], S14, 0x895cd7be);
    Step<F>(a, b, c, d, x[12], S11, 0x6b901122); Step<F>(d, a, b, c, x[13], S12, 0xfd987193);
    Step<F>(c, d, a, b, x[14], S13, 0xa679438e); Step<F>(b, c, d, a, x[15], S14, 0x49b40821);

    Step<G>(a, b, c, d, x[1], S21, 0xf61e2562); Step<G>(d, a, b, c, x[6], S22, 0xc040b340);
    Step<G>(c, d, a, b, x[11], S23, 0x265e5a51); Step<G>(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    Step<G>(a, b, c, d, x[5], S21, 0xd62f105d); Step<G>(d, a, b, c, x[10], S22, 0x02441453);
    Step<G>(c, d, a, b, x[15], S23, 0xd8a1e681); Step<G>(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    Step<G>(a, b, c, d, x[9], S21, 0x21e1cde6); Step<G>(d, a, b, c, x[14], S22, 0xc33707d6);
    Step<G>(c, d, a, b, x[3], S23, 0xf4d50d87); Step<G>(b, c, d, a, x[8], S24, 0x455a14ed);
    Step<G>(a, b, c, d, x[13], S21, 0xa9e3e905); Step<G>(d, a, b, c, x[2], S22, 0xfcefa3f8);
    Step<G>(c, d, a, b, x[7], S23, 0x676f02d9); Step<G>(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    Step<H>(a, b, c, d, x[5], S31, 0xfffa3942); Step<H>(d, a, b, c, x[8], S32, 0x8771f681);
    Step<H>(c, d, a, b, x[11], S33, 0x6d9d6122); Step<H>(b, c, d, a, x[14], S34, 0xfde5380c);
    Step<H>(a, b, c, d, x[1], S31, 0xa4beea44); Step<H>(d, a, b, c, x[4], S32, 0x4bdecfa9);
    Step<H>(c, d, a, b, x[7], S33, 0xf6bb4b60); Step<H>(b, c, d, a, x[10], S34, 0xbebfbc70);
    Step<H>(a, b, c, d, x[13], S31, 0x289b7ec6); Step<H>(d, a, b, c, x[0], S32, 0xeaa127fa);
    Step<H>(c, d, a, b, x[3], S33, 0xd4ef3085); Step<H>(b, c, d, a, x[6], S34, 0x04881d05);
    Step<H>(a, b, c, d, x[9], S31, 0xd9d4d039); Step<H>(d, a, b, c, x[12], S32, 0xe6db99e5);
    Step<H>(c, d, a, b, x[15], S33, 0x1fa27cf8); Step<H>(b, c, d, a, x[2], S34, 0xc4ac5665);

    Step<I>(a, b, c, d, x[0], S41, 0xf4292244); Step<I>(d, a, b, c, x[7], S42, 0x432aff97);
    Step<I>(c, d, a, b, x[14], S43, 0xab9423a7); Step<I>(b, c, d, a, x[5], S44, 0xfc93a039);
    Step<I>(a, b, c, d, x[12], S41, 0x655b59c3); Step<I>(d, a, b, c, x[3], S42, 0x8f0ccc92);
    Step<I>(c, d, a, b, x[10], S43, 0xffeff47d); Step<I>(b, c, d, a, x[1], S44, 0x85845dd1);
    Step<I>(a, b, c, d, x[8], S41, 0x6fa87e4f); Step<I>(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    Step<I>(c, d, a, b, x[6], S43, 0xa3014314); Step<I>(b, c, d, a, x[13], S44, 0x4e0811a1);
    Step<I>(a, b, c, d, x[4], S41, 0xf7537e82); Step<I>(d, a, b, c, x[11], S42, 0xbd3af235);
    Step<I>(c, d, a, b, x[2], S43, 0x2ad7d2bb); Step<I>(b, c, d, a, x[9], S44, 0xeb86d391);

    // The block's result is added to the state it started from, not written over it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Init(MD5_CTX* context)
{
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* context, const unsigned char* input, size_t length)
{
    // Bytes already held in buffer: the bit count divided by 8, modulo 64.
    size_t index = (context->count[0] >> 3) & 0x3F;
    // Counting in 64 bits lets a low-word overflow carry into count[1]; the total wraps modulo
    // 2^64.
    const uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) + uint64_t(length) * 8;
    context->count[0] = static_cast<uint32_t>(bits);
    context->count[1] = static_cast<uint32_t>(bits >> 32);

    const size_t partLen = 64 - index;
    size_t i = 0;
    // E.g. 10 bytes held and 100 new: 54 fill the buffer, which is then hashed. Since 54 + 63 is
    // not below 100, no whole block is hashed directly, and the last 46 bytes start the new
    // buffer.
    if (length >= partLen) {
        std::memcpy(&context->buffer[index], input, partLen);
        MD5Transform(context->state, context->buffer);
        for (i = partLen; i + 63 < length; i += 64)
            MD5Transform(context->state, &input[i]);
        index = 0;
    }
    std::memcpy(&context->buffer[index], &input[i], length - i);
}

void MD5Final(unsigned char digest[16], MD5_CTX* context)
{
    unsigned char bits[8];
    // The length is captured before padding, since padding through MD5Update changes the count.
    Encode(bits, context->count, 8);
    const size_t index = (context->count[0] >> 3) & 0x3f;
    // Padding (0x80 then zeros) ends at 56 modulo 64, leaving room for the 8 length bytes. E.g.
    // index 60 pads 60 bytes to reach 120, and the length then makes 128, two whole blocks.
    const size_t padLen = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLen);
    MD5Update(context, bits, 8);
    Encode(digest, context->state, 16);
    std::memset(context, 0, sizeof *context);
}

} // namespace mvx
