#pragma once
// The window icon: the brand mark on the green rounded square.
#include <QIcon>

namespace lareo::hostqt {

QIcon iconeDoLareo();

}  // namespace lareo::hostqt
