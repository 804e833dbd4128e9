#include "plot/picture_engine.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <string>

// Defined by the engine's own sources; a program without them linked in has
// a null address here and loads the module instead.
extern "C" jcalc::plot::PictureEngine* jcalc_picture_engine_entry() __attribute__((weak));

#ifndef JCALC_PICTURE_MODULE_DIR
#define JCALC_PICTURE_MODULE_DIR "."
#endif

namespace jcalc::plot {
namespace {

// Makes nothing: the stand-in when the module is missing.
class NoEngine final : public PictureEngine {
 public:
  FontMetrics font_metrics() override { return {}; }
  std::unique_ptr<PictureCanvas> canvas(int, int, Antialias) override { return nullptr; }
  void render(std::span<const Command>, const RenderTarget&, const FontMetrics&, const TextCell&,
              IndexedRaster&) override {}
  std::string png(std::span<const Command>, const RenderTarget&, const FontMetrics&, const TextCell&, int,
                  int) override {
    return {};
  }
  std::string pdf(std::span<const Command>, const RenderTarget&, const FontMetrics&, const TextCell&, double,
                  double) override {
    return {};
  }
  std::string page_pdf(const IndexedRaster&, const std::array<Rgb, kColourCount>&,
                       const PagePlacement&) override {
    return {};
  }
  std::string palette_png(const IndexedRaster&) override { return {}; }
  std::string rgb_png(std::span<const std::uint8_t>, int, int) override { return {}; }
  std::unique_ptr<BrailleCanvas> braille_canvas() override { return nullptr; }
};

struct Loaded {
  PictureEngine* engine = nullptr;
  std::string problem;
};

// The folder of the running program, from the kernel's own link: the module
// is looked for only beside it, never along a search path the environment
// could change.
std::string program_folder() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Loaded load() {
  Loaded loaded;
  if (jcalc_picture_engine_entry != nullptr) {
    loaded.engine = jcalc_picture_engine_entry();
    return loaded;
  }
  const std::string folder = program_folder();
  if (folder.empty()) {
    loaded.problem = "cannot find the program's own folder";
    return loaded;
  }
  // Beside the program in the build tree; in the library folder of an
  // installed (or staged) tree, found by the same relative path.
  const std::string name(kPictureModuleName);
  const std::array<std::string, 2> candidates = {folder + "/" + name,
                                                 folder + "/" JCALC_PICTURE_MODULE_DIR "/" + name};
  std::string reasons;
  for (const std::string& path : candidates) {
    if (access(path.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      reasons = why != nullptr ? why : path;
      continue;
    }
    void* entry = dlsym(handle, "jcalc_picture_engine_entry");
    if (entry == nullptr) {
      reasons = path + ": no picture engine in it";
      continue;
    }
    using Entry = PictureEngine* (*)();
    PictureEngine* engine = reinterpret_cast<Entry>(entry)();
    if (engine != nullptr) {
      loaded.engine = engine;  // the module stays loaded for the life of the process
      return loaded;
    }
  }
  loaded.problem = reasons.empty() ? "the picture module " + name + " is not installed" : reasons;
  return loaded;
}

const Loaded& loaded_engine() {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  return loaded;
}

}  // namespace

PictureEngine& picture_engine() {
  static NoEngine none;
  PictureEngine* engine = loaded_engine().engine;
  return engine != nullptr ? *engine : none;
}

std::string picture_engine_problem() { return loaded_engine().problem; }

}  // namespace jcalc::plot
