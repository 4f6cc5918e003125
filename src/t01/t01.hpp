// The 2001 model's interface inside the library: the public header.
#pragma once

#include "qeb2g/t01.hpp"
