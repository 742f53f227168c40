// SHA-256, HMAC, PBKDF2 and the stored form of a login password.
#include "shell/password_hash.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <sys/random.h>
#include <vector>

namespace shell {

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// A stored record with more rounds than this is damaged, not a reason to hang the login: no hash this program
// makes has more, and each wrong attempt would otherwise cost seconds.
constexpr std::uint32_t kMostIterations = 10 * kPasswordRounds;

constexpr std::uint32_t kRound[64] = {
    0x428a2f98,
    0x71374491,
    0xb5c0fbcf,
    0xe9b5dba5,
    0x3956c25b,
    0x59f111f1,
    0x923f82a4,
    0xab1c5ed5,
    0xd807aa98,
    0x12835b01,
    0x243185be,
    0x550c7dc3,
    0x72be5d74,
    0x80deb1fe,
    0x9bdc06a7,
    0xc19bf174,
    0xe49b69c1,
    0xefbe4786,
    0x0fc19dc6,
    0x240ca1cc,
    0x2de92c6f,
    0x4a7484aa,
    0x5cb0a9dc,
    0x76f988da,
    0x983e5152,
    0xa831c66d,
    0xb00327c8,
    0xbf597fc7,
    0xc6e00bf3,
    0xd5a79147,
    0x06ca6351,
    0x14292967,
    0x27b70a85,
    0x2e1b2138,
    0x4d2c6dfc,
    0x53380d13,
    0x650a7354,
    0x766a0abb,
    0x81c2c92e,
    0x92722c85,
    0xa2bfe8a1,
    0xa81a664b,
    0xc24b8b70,
    0xc76c51a3,
    0xd192e819,
    0xd6990624,
    0xf40e3585,
    0x106aa070,
    0x19a4c116,
    0x1e376c08,
    0x2748774c,
    0x34b0bcb5,
    0x391c0cb3,
    0x4ed8aa4a,
    0x5b9cca4f,
    0x682e6ff3,
    0x748f82ee,
    0x78a5636f,
    0x84c87814,
    0x8cc70208,
    0x90befffa,
    0xa4506ceb,
    0xbef9a3f7,
    0xc67178f2,
};

// The rounds of PBKDF2 run the block function 1.2 million times per login hash: under the sanitizers' checks each
// hash took seconds, and the login tests hash again and again. These functions touch only their fixed-size
// blocks and states, at fixed indices; what hands them their bytes keeps every check. (A checked function is not
// inlined into an unchecked one, so they call nothing else.)
#define PORUKANA_ROUNDS_UNCHECKED __attribute__((no_sanitize("address", "undefined")))

PORUKANA_ROUNDS_UNCHECKED std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block into the eight words of the state `h`.
PORUKANA_ROUNDS_UNCHECKED void compress(std::uint32_t* h, const unsigned char* block)
{
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(block[4 * i]) << 24) | (std::uint32_t(block[4 * i + 1]) << 16)
            | (std::uint32_t(block[4 * i + 2]) << 8) | std::uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

// The digest of one block holding a 32-byte digest after a 64-byte pad whose state is `start`: the digest, 0x80,
// zeros, and 768 bits.
PORUKANA_ROUNDS_UNCHECKED void digestof(const std::uint32_t* start, const unsigned char* digest, unsigned char* out)
{
    std::uint32_t h[8];
    for (int i = 0; i < 8; ++i)
        h[i] = start[i];
    unsigned char block[64] = {};
    for (int i = 0; i < 32; ++i)
        block[i] = digest[i];
    block[32] = 0x80;
    block[62] = 0x03;
    compress(h, block);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<unsigned char>(h[i] >> (24 - 8 * j));
}

// PBKDF2's rounds after the first: `cur` holds the first round's digest and `t` their running exclusive or.
PORUKANA_ROUNDS_UNCHECKED void laterrounds(const std::uint32_t* inner, const std::uint32_t* outer,
    std::uint32_t iterations, unsigned char* t, unsigned char* cur)
{
    unsigned char mid[32];
    for (std::uint32_t i = 1; i < iterations; ++i) {
        digestof(inner, cur, mid);
        digestof(outer, mid, cur);
        for (int j = 0; j < 32; ++j)
            t[j] ^= cur[j];
    }
}

#undef PORUKANA_ROUNDS_UNCHECKED

std::string hmac(std::string_view key, std::string_view message)
{
    std::string k = key.size() > 64 ? sha256(key) : std::string(key);
    k.resize(64, '\0');
    std::string inner(64, '\0'), outer(64, '\0');
    for (std::size_t i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(k[i] ^ 0x36);
        outer[i] = static_cast<char>(k[i] ^ 0x5c);
    }
    return sha256(outer + sha256(inner + std::string(message)));
}

std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool unhex(std::string_view text, std::string& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2)
            return false;
        out += static_cast<char>(value);
    }
    return true;
}

} // namespace

std::string sha256(std::string_view bytes)
{
    std::array<std::uint32_t, 8> h
        = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    std::string data(bytes);
    std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    data += static_cast<char>(0x80);
    while (data.size() % 64 != 56)
        data += '\0';
    for (int i = 7; i >= 0; --i)
        data += static_cast<char>((bits >> (8 * i)) & 0xff);
    for (std::size_t at = 0; at < data.size(); at += 64)
        compress(h.data(), reinterpret_cast<const unsigned char*>(data.data() + at));
    std::string out;
    for (std::uint32_t word : h)
        for (int i = 3; i >= 0; --i)
            out += static_cast<char>((word >> (8 * i)) & 0xff);
    return out;
}

std::string pbkdf2sha256(std::string_view password, std::string_view salt, std::uint32_t iterations, std::size_t length)
{
    // The HMAC key pads are hashed once; each round then costs two compressions of one block each.
    std::string key = password.size() > 64 ? sha256(password) : std::string(password);
    key.resize(64, '\0');
    unsigned char ipad[64], opad[64];
    for (std::size_t i = 0; i < 64; ++i) {
        ipad[i] = static_cast<unsigned char>(key[i] ^ 0x36);
        opad[i] = static_cast<unsigned char>(key[i] ^ 0x5c);
    }
    const std::array<std::uint32_t, 8> start
        = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    std::array<std::uint32_t, 8> inner = start, outer = start;
    compress(inner.data(), ipad);
    compress(outer.data(), opad);

    std::string out;
    for (std::uint32_t block = 1; out.size() < length; ++block) {
        std::string first(salt);
        for (int i = 3; i >= 0; --i)
            first += static_cast<char>((block >> (8 * i)) & 0xff);
        std::string u = hmac(password, first);
        unsigned char t[32], cur[32];
        std::copy(u.begin(), u.end(), cur);
        std::copy(u.begin(), u.end(), t);
        laterrounds(inner.data(), outer.data(), iterations, t, cur);
        out.append(reinterpret_cast<const char*>(t), 32);
    }
    out.resize(length);
    return out;
}

std::string hashpassword(std::string_view password)
{
    std::string salt(kSaltBytes, '\0');
    std::size_t got = 0;
    while (got < salt.size()) {
        ssize_t n = ::getrandom(salt.data() + got, salt.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("no random bytes for a password salt");
        }
        got += static_cast<std::size_t>(n);
    }
    return "pbkdf2-sha256$" + std::to_string(kPasswordRounds) + "$" + hex(salt) + "$"
        + hex(pbkdf2sha256(password, salt, kPasswordRounds, kHashBytes));
}

namespace {

struct StoredForm {
    std::uint32_t rounds = 0;
    std::string salt;
    std::string hash;
};

// The parts of "pbkdf2-sha256$ROUNDS$SALTHEX$HASHHEX" (a line end after it allowed); nothing when damaged: a
// hash of any length but 32 bytes (a shorter one would let a wrong password match by chance), no rounds or more
// than kMostIterations.
std::optional<StoredForm> parsestored(std::string_view stored)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= stored.size(); ++i)
        if (i == stored.size() || stored[i] == '$') {
            parts.push_back(stored.substr(start, i - start));
            start = i + 1;
        }
    while (!parts.empty() && !parts.back().empty() && (parts.back().back() == '\n' || parts.back().back() == '\r'))
        parts.back().remove_suffix(1);
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return std::nullopt;
    StoredForm form;
    auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), form.rounds);
    if (ec != std::errc() || end != parts[1].data() + parts[1].size() || form.rounds == 0
        || form.rounds > kMostIterations)
        return std::nullopt;
    if (!unhex(parts[2], form.salt) || !unhex(parts[3], form.hash) || form.hash.size() != kHashBytes)
        return std::nullopt;
    return form;
}

} // namespace

bool checkpassword(std::string_view password, std::string_view stored)
{
    std::optional<StoredForm> form = parsestored(stored);
    if (!form)
        return false;
    std::string computed = pbkdf2sha256(password, form->salt, form->rounds, form->hash.size());
    // Compared in full whatever differs first, so the time taken says nothing about the stored hash.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < form->hash.size(); ++i)
        diff |= static_cast<unsigned char>(computed[i] ^ form->hash[i]);
    return diff == 0;
}

std::uint32_t passwordrounds(std::string_view stored)
{
    std::optional<StoredForm> form = parsestored(stored);
    return form ? form->rounds : 0;
}

} // namespace shell
