#include "plot/display/sixel_encoder.h"

#include "plot/picture_engine.h"

namespace jcalc::plot {

// The engine's encoder, made with the first frame: a display set up at the
// start of a session loads no picture library before it shows a picture.
struct SixelEncoder::Handles {
  std::unique_ptr<FrameEncoder> encoder;
};

SixelEncoder::SixelEncoder() : m_handles(std::make_unique<Handles>()) {}
SixelEncoder::~SixelEncoder() = default;

std::string SixelEncoder::encode(const IndexedRaster& frame) {
  if (m_handles->encoder == nullptr) m_handles->encoder = picture_engine().sixel_encoder();
  if (m_handles->encoder == nullptr) return {};
  return m_handles->encoder->encode(frame);
}

}  // namespace jcalc::plot
