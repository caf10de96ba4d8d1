// A header of the folder itself and a library of another project.
#include "values.hpp"
#include "vterm/vterm.h"
