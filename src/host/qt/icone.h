#pragma once
// The brand mark: its outline, and the window icon (the mark on the green
// rounded square).
#include <QIcon>
#include <QPainterPath>

namespace lareo::hostqt {

// The outline of a house open on its right side, in units of a 96-unit frame,
// drawn with a 10-unit round pen; the dot sits in the opening.
QPainterPath contornoDaMarca();
inline constexpr double kMarcaTraco = 10;
inline constexpr double kMarcaPontoX = 80, kMarcaPontoY = 62, kMarcaPontoRaio = 5.5;

QIcon iconeDoLareo();

}  // namespace lareo::hostqt
