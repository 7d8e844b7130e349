#pragma once

// The z-x-z rate classes live with the angles in one family header.
#include "numerics/EulerAngleszxz.h"
