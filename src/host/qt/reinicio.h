#pragma once
// Restart: a new run of this same executable, then the end of this one. The
// caller closes every database first.
namespace lareo::hostqt {

// Throws std::runtime_error when the new run cannot be started; this run then goes on.
void reiniciarAplicacao();

}  // namespace lareo::hostqt
