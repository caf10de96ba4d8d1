// store may use the value rules, not the form service.
#include "values/values.hpp"
#include "values/dates.hpp"
#include "forms/form_service.hpp"
