#pragma once
// A window the package creates for one use (the prompt, the editor, the
// message box, the help screen): created closed with the single-line frame,
// its virtual screen cleared to its colours, and closed and deleted when the
// object goes, also when a key source runs dry or the system is ended from a
// field, so no window of the package outlives its use.

#include <string_view>

#include "package/package_context.h"
#include "screen/window_layer.h"
#include "screen/window_writer.h"

namespace jcalc::package {

class PackageWindow {
 public:
  // rows x columns text cells with the frame's top-left corner at column, row;
  // title and label are code page texts (empty: none).
  PackageWindow(screen::WindowLayer& layer, int rows, int columns, int column, int row, TextColours colours,
                std::string_view title = {}, std::string_view label = {})
      : m_layer(&layer), m_colours(colours) {
    m_handle = screen::create_window(
        layer,
        {.rows = rows, .columns = columns, .column = column, .row = row, .title = title, .label = label});
    if (m_handle >= 0) writer().clear();
  }
  ~PackageWindow() { remove(); }
  PackageWindow(const PackageWindow&) = delete;
  PackageWindow& operator=(const PackageWindow&) = delete;

  int handle() const { return m_handle; }
  bool exists() const { return m_handle >= 0; }
  TextColours colours() const { return m_colours; }
  // The window in its colours, for writing into it.
  screen::WindowWriter writer() const { return {*m_layer, m_handle, m_colours}; }

  void open() {
    if (m_handle >= 0) writer().open();
  }
  // Closes and deletes the window (once).
  void remove() {
    if (m_handle < 0) return;
    writer().remove();
    m_handle = -1;
  }

 private:
  screen::WindowLayer* m_layer;
  TextColours m_colours;
  int m_handle = -1;
};

}  // namespace jcalc::package
