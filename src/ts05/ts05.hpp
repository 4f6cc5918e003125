// The 2005 model's interface inside the library: the public header.
#pragma once

#include "qeb2g/ts05.hpp"
