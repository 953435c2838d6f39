#pragma once
#include <string>
#include <string_view>

namespace platform {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF), as the JSON writer demands.
bool IsValidUtf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD, one per maximal ill-formed part,
// as .NET's decoder does. Well-formed text comes back unchanged.
std::string MendUtf8(std::string_view text);

}  // namespace platform
