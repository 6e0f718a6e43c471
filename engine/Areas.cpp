// Placeholder until the screen catalogue lands.
#include "engine/Areas.h"
#include <stdexcept>
namespace tessa {
std::string_view styleName(Style) { return {}; }
std::string_view specialName(Special) { return {}; }
const ScreenDef* AreaDef::screen(int number) const {
    for (const auto& s : screens) if (s.number == number) return &s;
    return nullptr;
}
const std::vector<AreaDef>& areaDefs() { static std::vector<AreaDef> defs; return defs; }
const AreaDef& getAreaDef(std::string_view) { throw std::logic_error("catalogue missing"); }
} // namespace tessa
