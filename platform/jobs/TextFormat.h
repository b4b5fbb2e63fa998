// Fills the numbered placeholders {0}, {1}, ... of a fixed message.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Each "{n}" with n below the argument count is replaced by argument n; anything else is copied.
std::string FillPlaceholders(std::string_view pattern, std::initializer_list<std::string> args);

}  // namespace engine
