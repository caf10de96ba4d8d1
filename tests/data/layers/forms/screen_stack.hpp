// A part that includes the facade back: a circle.
#include "forms/form_service.hpp"
