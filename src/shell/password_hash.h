// Salted password hashes (PBKDF2 with HMAC-SHA-256) for the per-user login, so no password is kept in the clear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// SHA-256 of the bytes, as 32 raw bytes.
std::string sha256(std::string_view bytes);
// PBKDF2-HMAC-SHA-256 (RFC 8018) of `length` bytes.
std::string pbkdf2sha256(
    std::string_view password, std::string_view salt, std::uint32_t iterations, std::size_t length);

// The rounds of every new hash. A stored form names its own count, so a hash made with fewer still verifies;
// the login stores it again with this many once the password has matched.
inline constexpr std::uint32_t kPasswordRounds = 600000;

// A stored form of the password with a fresh random salt: "pbkdf2-sha256$ROUNDS$SALTHEX$HASHHEX".
std::string hashpassword(std::string_view password);
// True when the password matches a stored form; false for a wrong password or a damaged record (not of that form,
// a hash of other than 32 bytes, 0 rounds or more than 10 × kPasswordRounds), which no password opens.
bool checkpassword(std::string_view password, std::string_view stored);
// The rounds that a stored form names; 0 for a damaged record.
std::uint32_t passwordrounds(std::string_view stored);

} // namespace shell
