#include "core/drive/filters.h"

namespace tarvix {

// Every member of the forms in use compiles here, once.
template class LowPassFilter<double>;
template class OneEuroFilter<double>;
template class MovingAvgFilter<double>;
template class OneEuroFilter<std::array<double, 3>>;
template class MovingAvgFilter<std::array<double, 3>>;

}  // namespace tarvix
