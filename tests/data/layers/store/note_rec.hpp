// store may use forms' values and dates, not the form service.
#include "forms/values.hpp"
#include "forms/dates.hpp"
#include "forms/form_service.hpp"
