#include "frontend/Placement.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QVariant>
#include <QWidget>

namespace tessa {

namespace {

// How many children are packed from the leading side (top or left); later ones go after them,
// and children packed from the trailing side go before the earlier trailing ones.
constexpr const char* leadingCountProperty = "tessaPackLeading";

QBoxLayout* makeCell(QWidget* child, int padx, int pady, Qt::Alignment alignment) {
    auto* cell = new QVBoxLayout;
    cell->setContentsMargins(padx, pady, padx, pady);
    cell->setSpacing(0);
    cell->addWidget(child, 0, alignment);
    return cell;
}

} // namespace

void packWidget(QWidget* parent, QWidget* child, const PackPlacement& pack) {
    const std::string side = pack.side.value_or("top");
    const bool horizontal = side == "left" || side == "right";
    auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
    if (!layout) {
        layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Room the content does not need stays between the two sides, as in an unfilled cavity.
        layout->addStretch(1);
        parent->setLayout(layout);
    }
    const bool acrossIsHorizontal = layout->direction() == QBoxLayout::TopToBottom;
    Qt::Alignment alignment;
    if (pack.fill != "both") alignment = acrossIsHorizontal ? Qt::AlignHCenter : Qt::AlignVCenter;

    const int leading = parent->property(leadingCountProperty).toInt();
    QBoxLayout* cell = makeCell(child, pack.padx.value_or(0), pack.pady.value_or(0), alignment);
    if (side == "top" || side == "left") {
        layout->insertLayout(leading, cell);
        parent->setProperty(leadingCountProperty, leading + 1);
    } else {
        // After the stretch, before the trailing children packed earlier.
        layout->insertLayout(leading + 1, cell);
    }
}

void gridWidget(QWidget* parent, QWidget* child, const GridPlacement& grid) {
    auto* layout = qobject_cast<QGridLayout*>(parent->layout());
    if (!layout) {
        layout = new QGridLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        parent->setLayout(layout);
    }
    Qt::Alignment alignment = Qt::AlignCenter;
    if (grid.sticky == "w") alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (grid.sticky == "e") alignment = Qt::AlignRight | Qt::AlignVCenter;
    layout->addLayout(makeCell(child, grid.padx.value_or(0), grid.pady.value_or(0), alignment),
                      grid.row.value_or(0), grid.column.value_or(0), 1, grid.columnspan.value_or(1));
}

} // namespace tessa
