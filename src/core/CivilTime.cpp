#include "core/CivilTime.h"
