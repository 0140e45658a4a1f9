/*
 * Computes the MD5 digest of a C string as soon as it is set, and keeps it both as raw bytes and
 * as hex text.
 */
#include "app/CMD5.h"

#include "app/MD5.h"

#include <cstdio>
#include <cstring>

CMD5::CMD5(const char* plainText)
{
    setPlainText(plainText);
}

void CMD5::setPlainText(const char* plainText)
{
    m_plainText = plainText;
    m_valid = false;
    // A null text leaves the digest invalid, so getMD5Digest returns null.
    if (!plainText)
        return;
    mvx::MD5_CTX context;
    mvx::MD5Init(&context);
    mvx::MD5Update(&context, reinterpret_cast<const unsigned char*>(plainText), std::strlen(plainText));
    mvx::MD5Final(m_digest, &context);
    // Each byte becomes two digits, and size 3 leaves room for snprintf's terminating zero.
    for (int i = 0; i < 16; ++i)
        std::snprintf(m_hex + 2 * i, 3, "%02x", m_digest[i]);
    m_valid = true;
}
