#pragma once
#include "frontend/WidgetDefs.h"

class QWidget;

namespace tessa {

// Stacked placement: children packed against the same side line up from that side in the order
// they are packed, each with its outer margins; "fill both" stretches, anything else is centred
// across the stacking direction. A parent stacks along one axis, set by its first packed child.
void packWidget(QWidget* parent, QWidget* child, const PackPlacement& pack);

// Cell placement with outer margins; "w" and "e" keep to the left or right edge of the cell.
void gridWidget(QWidget* parent, QWidget* child, const GridPlacement& grid);

} // namespace tessa
