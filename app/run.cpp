// The application's entry: national settings, the form service, then AGENDOR9.
#include "app/run.hpp"

#include "app/agendor9.hpp"
#include "forms/national.hpp"

namespace app {

int run(platform::Machine& machine, const forms::FormOptions& options) {
  const forms::NationalSettings settings = forms::load_national_settings(machine);
  forms::FormService forms(machine, settings, options);
  AGENDOR9(forms);
  return 0;
}

}  // namespace app
