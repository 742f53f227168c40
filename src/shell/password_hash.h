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

// A stored form of the password with a fresh random salt: "pbkdf2-sha256$ITERATIONS$SALTHEX$HASHHEX".
std::string hashpassword(std::string_view password);
// True when the password matches a stored form; false for a wrong password or a damaged record.
bool checkpassword(std::string_view password, std::string_view stored);

} // namespace shell
