// The credits the menus scroll ("UIData/credits.dok"): the project and its parts, no persons.
// Shipped enciphered, as the game's data files may be; the text below is its plain form.
#pragma once

#include <string>
#include <string_view>

namespace fontgen
{

std::string_view CreditsText();
// Writes root/content/UIData/credits.dok enciphered; false when it could not be written.
bool WriteCredits(const std::string& root);

} // namespace fontgen
