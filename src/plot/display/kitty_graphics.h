#pragma once
// The kitty graphics protocol, as far as the plot screen needs it: an image of
// PNG data sent in base64 chunks of APC sequences (ESC _ G ... ESC \), placed
// at the cursor without moving it, replaced in place by the next image of the
// same id, and deleted when the plot screen is left.

#include <cstdint>
#include <string>
#include <string_view>

namespace jcalc::plot {

// Standard base64 with padding.
std::string base64(std::string_view bytes);

// The sequences that transmit PNG data as image `image_id` and show it at the
// cursor (placement 1), replacing what that image showed; the terminal sends
// no reply (q=2) and leaves the cursor where it is (C=1). Chunks carry at most
// 4096 base64 characters.
std::string kitty_show_png(std::string_view png, std::uint32_t image_id);

// Deletes every image the program placed, and frees their data.
std::string kitty_delete_all();

}  // namespace jcalc::plot
