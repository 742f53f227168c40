// The switch between the wide (AVX2) and the narrow (SSE2) forms of the kernels that have both.
#pragma once

namespace indicators::lanes {

// True where the kernels with a wide form run it: by default wherever the machine has AVX2. Both forms give the
// same values bit for bit; the switch lets the comparison tests and the benchmarks run each.
bool wide();

// Chooses the wide forms (only where the machine has them) or the narrow ones; gives what is in force after it.
bool usewide(bool on);

} // namespace indicators::lanes
