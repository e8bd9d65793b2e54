#pragma once
// The bounce curve: four arcs rising from 0 to 1. Comparisons are made in
// double precision, the arithmetic in single precision.

namespace marmot {

float bounceTime(float time);

} // namespace marmot
