// Picture decoding and PNG encoding through SDL_image, installed into the engine's texture
// module (setImageDecoder / setImageEncoder). Safe to call more than once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

void installSdlImageCodec();

bool sdlDecodeImage(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h);
bool sdlEncodePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace qm
