#pragma once
// Lareo never uses the network: the household's data stays on this computer.
// Text the screens show (a note, a statement's description) may hold markup
// such as <img src="http://…">, which Qt Quick would fetch. The engine's
// network is closed, so nothing shown can reach outside; local files and the
// app's own resources load as before (they never go through the network).
#include <QQmlEngine>

namespace lareo::hostqt {

void fecharRede(QQmlEngine& engine);

}  // namespace lareo::hostqt
