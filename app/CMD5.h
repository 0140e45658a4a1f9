// A small wrapper over the MD5 digest: the digest of a text as 32 lower-case
// hexadecimal characters.
#pragma once

class CMD5 {
public:
    CMD5() = default;
    explicit CMD5(const char* plainText);

    // Computes the digest of `plainText` at once; the pointer is remembered,
    // not owned.
    void setPlainText(const char* plainText);
    // The hexadecimal digest, or null before any text was set.
    const char* getMD5Digest() const { return m_valid ? m_hex : nullptr; }

private:
    bool m_valid = false;
    unsigned char m_digest[16] = {};
    char m_hex[33] = {};
    const char* m_plainText = nullptr;
};
