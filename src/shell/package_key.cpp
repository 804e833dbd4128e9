/*
 * Lends the engineering package the shell's own state and takes the screen back when it ends. The
 * handler bundles the Workbench's parts with the values gathered by package_settings, adds the
 * curve and segment stores and the print settings, then calls run_package, which holds control
 * until the package is left.
 */
#include "shell/package_key.h"

#include "package/package_menu.h"
#include "package/screens/package_programs.h"
#include "screen/window_writer.h"
#include "shell/plot_screen_services.h"

namespace jcalc::shell {

package::PackageSettings package_settings(const Workbench& workbench) {
  package::PackageSettings s;
  s.digits = workbench.settings.digits;
  s.printer_type = workbench.settings.printer_type;
  s.graphics_code = workbench.state.graphics_code;
  // The setting is a character: '1' selects white and every other value black, so an unexpected
  // character still gives a usable background.
  s.plot.background =
      workbench.settings.background == '1' ? plot::Background::kWhite : plot::Background::kBlack;
  s.plot.line_thickness = workbench.settings.line_thickness;
  s.plot.graph_type = workbench.settings.graph_type;
  return s;
}

Outcome run_package_key(ShellContext& context) {
  Workbench& wb = context.workbench;
  package::PackageContext package{
      context.layer, context.keyboard, wb.windows.slots(),   wb.package,           wb.workspace,
      wb.plot,       wb.printer,       package_settings(wb), context.plot_display, context.graphics_kit};
  // A program's plot screen has the stores and the printer F9's has.
  package.curves = &wb.curves;
  package.segments = &wb.segments;
  package.print = print_settings_of(wb.settings);
  package::run_package(package, wb.state.package_menu_selection);
  screen::WindowWriter(context.layer, context.window(WindowSlot::kResultWindow)).open();
  return Outcome::wait();
}

void bind_package_key(HandlerTable& table) { bind_handler(table, Action::kPackage, run_package_key); }

}  // namespace jcalc::shell
